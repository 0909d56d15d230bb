#pragma once

// Unicode helpers over UTF-8 text shared by the text operations: validity, canonical
// composition and the full case mappings of the root locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace lx::foundation::detail {

// Whether `text` is well-formed UTF-8.
[[nodiscard]] bool isValidUTF8(std::string_view text) noexcept;
// `text` itself when well-formed, otherwise its lossy decoding.
[[nodiscard]] std::string validUTF8(std::string_view text);
[[nodiscard]] bool isASCII(std::string_view text) noexcept;

// The NFC form of well-formed UTF-8; empty when `text` already is in NFC.
[[nodiscard]] std::string composedIfChanged(std::string_view text);

// Full case mappings ("ß" upper-cases to "SS") of the root locale.
[[nodiscard]] std::string uppercased(std::string_view text);
[[nodiscard]] std::string lowercased(std::string_view text);
// Every word's first letter upper case, the rest lower case.
[[nodiscard]] std::string capitalized(std::string_view text);

// The number of scalars of well-formed UTF-8.
[[nodiscard]] std::size_t scalarCount(std::string_view text) noexcept;
// The first scalar of non-empty well-formed UTF-8.
[[nodiscard]] char32_t firstScalar(std::string_view text) noexcept;

}  // namespace lx::foundation::detail
