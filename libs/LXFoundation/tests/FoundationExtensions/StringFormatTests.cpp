#include "LXFoundation/FoundationExtensions/StringFormat.h"

#include <gtest/gtest.h>

namespace lx::foundation {
namespace {

std::string format(std::string_view pattern, std::initializer_list<FormatArgument> arguments) {
  return formatString(pattern, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

TEST(StringFormatTests, fillsPlaceholdersByThePlatformRules) {
  struct Case {
    std::string pattern;
    std::vector<FormatArgument> arguments;
    std::string expected;
  };
  const Case cases[] = {
      {"%@ has %d items", {"Inbox", 3}, "Inbox has 3 items"},
      {"%2$@ %1$@", {"world", "hello"}, "hello world"},
      {"%ld%%", {42L}, "42%"},
      {"%.2f", {3.14159}, "3.14"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%x %X %o", {255u, 255u, 8u}, "ff FF 10"},
      {"%s", {"\u00E9t\u00E9"}, "\u00E9t\u00E9"},
      {"%*d", {4, 7}, "   7"},
      {"%.3@", {"abcdef"}, "abc"},
      {"%c", {0x1F600}, "\U0001F600"},
      {"%@", {2.5}, "2.5"},
      {"%@ and %@", {"one"}, "one and %@"},   // a missing argument stays visible
      {"%d", {"text"}, "text"},                 // a mismatched argument is converted
      {"100% sure", {}, "100% sure"},
      {"%", {}, "%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatString(c.pattern, c.arguments), c.expected) << c.pattern;
  }
}

TEST(StringFormatTests, appendFormatAndLocalizedFallback) {
  std::string text = "Count: ";
  appendFormat(text, "%d/%d", 1, 2);
  EXPECT_EQ(text, "Count: 1/2");
  // Without a table entry the key is the format.
  EXPECT_EQ(NSLocalizedStringFormat("No entry %@ %d", "test", std::string("x"), 5), "No entry x 5");
  EXPECT_EQ(format("%u", {std::uint64_t{18446744073709551615u}}), "18446744073709551615");
}

}  // namespace
}  // namespace lx::foundation
