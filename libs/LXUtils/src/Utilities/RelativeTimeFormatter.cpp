#include "LXUtils/Utilities/RelativeTimeFormatter.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>

namespace lx::utils {

struct RelativeTimeFormatter::Formatter {
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter icu{icu::Locale("en_US"), status};
};

RelativeTimeFormatter::RelativeTimeFormatter() : formatter_(std::make_unique<Formatter>()) {}
RelativeTimeFormatter::~RelativeTimeFormatter() = default;
RelativeTimeFormatter::RelativeTimeFormatter(RelativeTimeFormatter&&) noexcept = default;
RelativeTimeFormatter& RelativeTimeFormatter::operator=(RelativeTimeFormatter&&) noexcept = default;

std::string RelativeTimeFormatter::localizedString(platform::foundation::TimeInterval seconds) const {
  if (!formatter_ || U_FAILURE(formatter_->status) || !std::isfinite(seconds)) return {};
  struct Unit {
    double seconds;
    URelativeDateTimeUnit unit;
  };
  static constexpr Unit kUnits[] = {
      {365.25 * 86400, UDAT_REL_UNIT_YEAR}, {365.25 * 86400 / 12, UDAT_REL_UNIT_MONTH}, {7 * 86400, UDAT_REL_UNIT_WEEK},
      {86400, UDAT_REL_UNIT_DAY},           {3600, UDAT_REL_UNIT_HOUR},                {60, UDAT_REL_UNIT_MINUTE},
      {1, UDAT_REL_UNIT_SECOND},
  };
  const double magnitude = std::fabs(seconds);
  Unit chosen = kUnits[6];
  for (const auto& unit : kUnits) {
    if (magnitude >= unit.seconds) {
      chosen = unit;
      break;
    }
  }
  const double count = std::floor(magnitude / chosen.seconds);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString phrase;
  formatter_->icu.formatNumeric(seconds < 0 ? -count : count, chosen.unit, phrase, status);
  if (U_FAILURE(status)) return {};
  std::string text;
  phrase.toUTF8String(text);
  return text;
}

}  // namespace lx::utils
