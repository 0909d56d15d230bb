#pragma once

// A universally unique identifier: 16 bytes, written as 8-4-4-4-12 hexadecimal digits.
//
// Guarantees: UUID() draws a random (version 4) identifier from the system's secure random
// source; fromString() reads either case; uuidString() writes upper case. A plain value.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

class UUID {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // A new random identifier.
  UUID();
  explicit constexpr UUID(const Bytes& bytes) : bytes_(bytes) {}
  [[nodiscard]] static std::optional<UUID> fromString(std::string_view text);

  [[nodiscard]] const Bytes& bytes() const { return bytes_; }
  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
  [[nodiscard]] std::string uuidString() const;

  friend constexpr bool operator==(const UUID&, const UUID&) = default;
  friend constexpr auto operator<=>(const UUID&, const UUID&) = default;

 private:
  Bytes bytes_;
};

}  // namespace platform::foundation

template <>
struct std::hash<platform::foundation::UUID> {
  std::size_t operator()(const platform::foundation::UUID& uuid) const noexcept {
    std::size_t hash = 1469598103934665603ull;
    for (auto byte : uuid.bytes()) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
  }
};
