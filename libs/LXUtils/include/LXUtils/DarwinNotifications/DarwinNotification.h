#pragma once

// DarwinNotification: the name of a notification between the system's processes. A value;
// equal and hashed by its text.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace lx::utils {

struct DarwinNotification {
  explicit DarwinNotification(std::string rawValue) : rawValue(std::move(rawValue)) {}

  // The same text as rawValue.
  [[nodiscard]] const std::string& name() const { return rawValue; }

  std::string rawValue;

  friend bool operator==(const DarwinNotification&, const DarwinNotification&) = default;
};

}  // namespace lx::utils

template <>
struct std::hash<lx::utils::DarwinNotification> {
  std::size_t operator()(const lx::utils::DarwinNotification& notification) const noexcept {
    return std::hash<std::string>()(notification.rawValue);
  }
};
