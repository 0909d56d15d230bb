#pragma once

// A time zone: the rules of a named region (from ICU's time-zone data) or a fixed offset
// from GMT.
//
// Guarantees:
// - A TimeZone is a cheap, immutable value; copies share the loaded rules and may be used
//   from any thread.
// - Only known identifiers make a zone: withIdentifier() gives none for anything else.
// - Two zones are equal when their identifiers are equal.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace platform::foundation {

class TimeZone {
 public:
  struct Rules;

  // The zone with this identifier ("Europe/Paris", "UTC", "GMT", "GMT+02:00"), if known.
  [[nodiscard]] static std::optional<TimeZone> withIdentifier(std::string_view identifier);
  // A fixed offset, east of GMT positive, within 18 hours. Its identifier is "GMT" for 0 and
  // "GMT+hhmm" / "GMT-hhmm" otherwise.
  [[nodiscard]] static std::optional<TimeZone> withSecondsFromGMT(int seconds);
  // The fixed zone "GMT".
  [[nodiscard]] static TimeZone gmt();
  // The system's zone (the TZ variable, else /etc/localtime).
  [[nodiscard]] static TimeZone current();

  [[nodiscard]] const std::string& identifier() const;
  // The offset from GMT in seconds at `date`, daylight saving time included.
  [[nodiscard]] int secondsFromGMT(Date date = Date()) const;

  [[nodiscard]] const Rules& rules() const { return *rules_; }

  friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.identifier() == b.identifier(); }

 private:
  explicit TimeZone(std::shared_ptr<const Rules> rules) : rules_(std::move(rules)) {}
  std::shared_ptr<const Rules> rules_;
};

}  // namespace platform::foundation
