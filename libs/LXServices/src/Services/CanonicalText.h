#pragma once

// Text equality as the service records use it: two texts are equal when they are canonically
// equivalent ("é" as one scalar equals "e" followed by a combining acute accent); case always
// matters. Ill-formed UTF-8 compares by its bytes.

#include <string>
#include <string_view>

namespace lx::services::detail {

[[nodiscard]] bool canonicallyEqual(std::string_view a, std::string_view b);
// The canonically composed (NFC) form, for keys and hashes that must agree with
// canonicallyEqual; ASCII and ill-formed text come back unchanged.
[[nodiscard]] std::string canonicalForm(std::string_view text);

}  // namespace lx::services::detail
