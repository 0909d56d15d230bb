#pragma once

// The spoken form of punctuation and whitespace: each such character replaced by its English
// name, as a screen reader or a voice would say it.
//
// Guarantees: the tables hold 68 punctuation characters and 16 whitespace characters (line
// breaks have no name); characters match by canonical equivalence. Pure functions: any
// thread may call them.
//
//   replacingPunctuationWithNames("Hi, you!", true) == "Hi comma  you exclamation mark "
//   spelledOut("a, b") == "a comma space b"

#include <optional>
#include <string>
#include <string_view>

namespace lx::foundation {

// Every character of the punctuation table replaced by its name, with a space on each side
// when `addSpaces`; every other character kept.
[[nodiscard]] std::string replacingPunctuationWithNames(std::string_view text, bool addSpaces);
// The same with the whitespace table: "a b" gives "aspaceb" without spaces.
[[nodiscard]] std::string replacingWhitespacesWithNames(std::string_view text, bool addSpaces);
// Each character replaced by its punctuation name, else its whitespace name, else kept; the
// results joined with single spaces.
[[nodiscard]] std::string spelledOut(std::string_view text);

// The names of one character, when the tables hold it.
[[nodiscard]] std::optional<std::string_view> punctuationName(std::string_view character);
[[nodiscard]] std::optional<std::string_view> whitespaceName(std::string_view character);

}  // namespace lx::foundation
