#include "Foundation/ISO8601DateFormatter.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform::foundation {
namespace {

// Reads `count` decimal digits at `position`.
std::optional<int> digits(std::string_view text, std::size_t position, std::size_t count) {
  if (position + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = position; i < position + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool literal(std::string_view text, std::size_t position, char expected) {
  return position < text.size() && text[position] == expected;
}

}  // namespace

std::string ISO8601DateFormatter::string(Date date) const {
  using namespace std::chrono;
  double seconds = date.timeIntervalSince1970();
  const double nearest = std::round(seconds);
  seconds = std::abs(seconds - nearest) < 1e-6 ? nearest : std::floor(seconds);
  const int offset = timeZone_.secondsFromGMT(date);
  const auto local = static_cast<std::int64_t>(seconds) + offset;
  const sys_days day{floor<days>(sys_seconds{std::chrono::seconds{local}})};
  const year_month_day ymd{day};
  const auto timeOfDay = local - duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(timeOfDay / 3600), static_cast<int>(timeOfDay % 3600 / 60),
                static_cast<int>(timeOfDay % 60));
  std::string out = buffer;
  if (offset == 0) {
    out += 'Z';
  } else {
    const int magnitude = std::abs(offset);
    std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                  magnitude % 3600 / 60);
    out += buffer;
  }
  return out;
}

std::optional<Date> ISO8601DateFormatter::date(std::string_view text) const {
  using namespace std::chrono;
  // yyyy-MM-ddTHH:mm:ss
  const auto y = digits(text, 0, 4);
  const auto mo = digits(text, 5, 2);
  const auto d = digits(text, 8, 2);
  const auto h = digits(text, 11, 2);
  const auto mi = digits(text, 14, 2);
  const auto s = digits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
  if (!literal(text, 4, '-') || !literal(text, 7, '-') || !literal(text, 10, 'T') || !literal(text, 13, ':') ||
      !literal(text, 16, ':')) {
    return std::nullopt;
  }
  const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
  if (!ymd.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;

  int offset = 0;
  const std::string_view zone = text.substr(19);
  if (zone == "Z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    const auto oh = digits(zone, 1, 2);
    const auto om = digits(zone, 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    offset = (*oh * 3600 + *om * 60) * (zone[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  const auto daysSinceEpoch = sys_days{ymd}.time_since_epoch().count();
  const auto seconds = static_cast<std::int64_t>(daysSinceEpoch) * 86400 + *h * 3600 + *mi * 60 + *s - offset;
  return Date::fromTimeIntervalSince1970(static_cast<double>(seconds));
}

}  // namespace platform::foundation
