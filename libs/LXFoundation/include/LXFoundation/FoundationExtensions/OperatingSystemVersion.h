#pragma once

// Comparisons and text forms of the operating system's version triple.
//
// Guarantees:
// - Versions order lexicographically: major first, then minor, then patch.
// - versionString() always writes the patch number: (10, 15, 7) gives "10.15.7";
//   majorAndMinor() gives "10.15".

#include <compare>
#include <string>

#include "Foundation/ProcessInfo.h"

namespace platform::foundation {

// Declared beside the type so that they are found wherever versions are compared.
[[nodiscard]] constexpr std::strong_ordering operator<=>(const OperatingSystemVersion& a,
                                                         const OperatingSystemVersion& b) {
  if (auto order = a.majorVersion <=> b.majorVersion; order != 0) return order;
  if (auto order = a.minorVersion <=> b.minorVersion; order != 0) return order;
  return a.patchVersion <=> b.patchVersion;
}

}  // namespace platform::foundation

namespace lx::foundation {

using platform::foundation::OperatingSystemVersion;

inline constexpr OperatingSystemVersion iOS_11{11, 0, 0};
inline constexpr OperatingSystemVersion iOS_12{12, 0, 0};
inline constexpr OperatingSystemVersion iOS_13{13, 0, 0};

// "major.minor.patch" in decimal.
[[nodiscard]] std::string versionString(const OperatingSystemVersion& version);
// "major.minor" in decimal.
[[nodiscard]] std::string majorAndMinor(const OperatingSystemVersion& version);

}  // namespace lx::foundation
