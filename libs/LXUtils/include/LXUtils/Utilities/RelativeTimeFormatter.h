#pragma once

// RelativeTimeFormatter: a time interval as a US-English relative phrase, whatever the
// user's language: -3600 gives "1 hour ago", 90 gives "in 1 minute". The largest unit the
// interval reaches is used, counted in whole units. Not locked.

#include <memory>
#include <string>

#include "Foundation/Clock.h"

namespace lx::utils {

class RelativeTimeFormatter {
 public:
  RelativeTimeFormatter();
  ~RelativeTimeFormatter();
  RelativeTimeFormatter(RelativeTimeFormatter&&) noexcept;
  RelativeTimeFormatter& operator=(RelativeTimeFormatter&&) noexcept;

  // The phrase for `seconds` from now (negative: in the past).
  [[nodiscard]] std::string localizedString(platform::foundation::TimeInterval seconds) const;

 private:
  struct Formatter;
  std::unique_ptr<Formatter> formatter_;
};

}  // namespace lx::utils
