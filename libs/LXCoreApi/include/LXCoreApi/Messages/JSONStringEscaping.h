#pragma once

// Text inserted into hand-assembled JSON messages.
//
// - The result is the contents of a JSON string, without the surrounding quotation marks:
//   quotation mark, reverse solidus and every control character (U+0000 to U+001F) are
//   escaped as RFC 8259 requires ("\"", "\\", "\n", "\t", "\u0001", ...); every other character
//   is copied as it is.
// - Bytes that are not well-formed UTF-8 become U+FFFD, so the message stays valid JSON.
//
//   jsonStringContents("a\"b\n")   // a\"b\n  (as the six characters a \ " b \ n)

#include <string>
#include <string_view>

namespace lx::coreapi {

void appendJSONStringContents(std::string& out, std::string_view text);
[[nodiscard]] std::string jsonStringContents(std::string_view text);

}  // namespace lx::coreapi
