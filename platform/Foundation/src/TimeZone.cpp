#include "Foundation/TimeZone.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>

#include <unicode/simpletz.h>
#include <unicode/unistr.h>

#include "TimeZoneICU.h"

namespace platform::foundation {
namespace {

std::string toUTF8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

TimeZone::Rules* makeRules(std::unique_ptr<icu::TimeZone> zone, std::string identifier) {
  return new TimeZone::Rules{std::move(identifier), std::move(zone)};
}

}  // namespace

double icuDateFromDate(Date date) {
  const double milliseconds = date.timeIntervalSince1970() * 1000.0;
  const double nearest = std::round(milliseconds);
  if (std::abs(milliseconds - nearest) < 1e-3) return nearest;
  return std::floor(milliseconds);
}

Date dateFromIcuDate(double milliseconds) { return Date::fromTimeIntervalSince1970(milliseconds / 1000.0); }

std::optional<TimeZone> TimeZone::withIdentifier(std::string_view identifier) {
  if (identifier.empty()) return std::nullopt;
  const auto id = icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  if (!zone) return std::nullopt;
  icu::UnicodeString resolved;
  zone->getID(resolved);
  if (resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
  return TimeZone(std::shared_ptr<const Rules>(makeRules(std::move(zone), std::string(identifier))));
}

std::optional<TimeZone> TimeZone::withSecondsFromGMT(int seconds) {
  constexpr int limit = 18 * 3600;
  if (seconds < -limit || seconds > limit) return std::nullopt;
  std::string identifier = "GMT";
  if (seconds != 0) {
    const int magnitude = std::abs(seconds);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600, (magnitude % 3600) / 60);
    identifier += suffix;
  }
  auto zone = std::make_unique<icu::SimpleTimeZone>(seconds * 1000, icu::UnicodeString::fromUTF8(identifier));
  return TimeZone(std::shared_ptr<const Rules>(makeRules(std::move(zone), identifier)));
}

TimeZone TimeZone::gmt() {
  static const TimeZone zone = *withSecondsFromGMT(0);
  return zone;
}

TimeZone TimeZone::current() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  if (!zone) return gmt();
  icu::UnicodeString id;
  zone->getID(id);
  std::string identifier = toUTF8(id);
  if (identifier.empty() || id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return gmt();
  return TimeZone(std::shared_ptr<const Rules>(makeRules(std::move(zone), std::move(identifier))));
}

const std::string& TimeZone::identifier() const { return rules_->identifier; }

int TimeZone::secondsFromGMT(Date date) const {
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  rules_->zone->getOffset(icuDateFromDate(date), false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

}  // namespace platform::foundation
