#pragma once

// The client version announced when a checking session starts.
//
// - The main bundle's short version; "" when it has none.
// - With the mobile-spell component loaded (the runtime knows a class "MobileSpell") and its
//   version in the bundle ("lx-mobile-spell-version" under "Lexivolta"): "<short>+<mobile>",
//   such as "2.3+1.7".
// - Nothing is cached: every call reads the bundle and asks the runtime again.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Bundle.h"

namespace lx::coreapi {

// The text under "lx-mobile-spell-version" of the "Lexivolta" dictionary of the bundle's
// information dictionary; none when either is missing or not of its kind.
[[nodiscard]] std::optional<std::string> mobileSpellVersion(const platform::foundation::Bundle& bundle);

// From the main bundle and the runtime's class look-up by name (which finds no class on Linux).
[[nodiscard]] std::string clientVersionString();
// The same from the given bundle and class lookup.
[[nodiscard]] std::string clientVersionString(const platform::foundation::Bundle& mainBundle,
                                              const std::function<bool(std::string_view)>& isClassLoaded);

}  // namespace lx::coreapi
