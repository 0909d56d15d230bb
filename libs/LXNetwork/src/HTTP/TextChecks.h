#pragma once

#include <string_view>

namespace lx::network::detail {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
[[nodiscard]] bool isValidUTF8(std::string_view text);

}  // namespace lx::network::detail
