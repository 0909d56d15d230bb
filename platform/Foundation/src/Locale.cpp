#include "Foundation/Locale.h"

#include <unicode/locid.h>

namespace platform::foundation {

Locale Locale::current() { return Locale(icu::Locale::getDefault().getName()); }

std::optional<std::string> Locale::regionCode() const {
  const icu::Locale locale(identifier_.c_str());
  if (locale.isBogus()) return std::nullopt;
  std::string country = locale.getCountry();
  if (country.empty()) return std::nullopt;
  return country;
}

}  // namespace platform::foundation
