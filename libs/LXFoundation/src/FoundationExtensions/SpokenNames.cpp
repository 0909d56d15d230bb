#include "LXFoundation/FoundationExtensions/SpokenNames.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "FoundationExtensions/StringSegmentation.h"
#include "FoundationExtensions/StringUnicode.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {

namespace {

using Entry = std::pair<char32_t, std::string_view>;

constexpr std::array<Entry, 68> kPunctuation = {{
    {0x002E, "dot"},
    {0x002C, "comma"},
    {0x003A, "colon"},
    {0x003B, "semi-colon"},
    {0x2026, "ellipsis"},
    {0x0021, "exclamation mark"},
    {0x003F, "question mark"},
    {0x0027, "apostrophe"},
    {0x0022, "quotation mark"},
    {0x201C, "left double quotation mark"},
    {0x201D, "right double quotation mark"},
    {0x2018, "left single quotation mark"},
    {0x2019, "right single quotation mark"},
    {0x002D, "dash"},
    {0x2013, "en-dash"},
    {0x2014, "em-dash"},
    {0x0028, "open parenthesis"},
    {0x0029, "close parenthesis"},
    {0x005B, "open bracket"},
    {0x005D, "close bracket"},
    {0x007B, "open brace"},
    {0x007D, "close brace"},
    {0x002F, "slash"},
    {0x005C, "backslash"},
    {0x0026, "ampersand"},
    {0x0023, "hash"},
    {0x0040, "at symbol"},
    {0x00A9, "copyright"},
    {0x00AE, "registered trademark"},
    {0x2122, "trademark"},
    {0x002A, "asterisk"},
    {0x0025, "percent"},
    {0x0024, "dollar sign"},
    {0x20AC, "euro sign"},
    {0x00A3, "pound sign"},
    {0x00A5, "yen sign"},
    {0x20B9, "rupee sign"},
    {0x005E, "caret"},
    {0x007E, "tilde"},
    {0x0060, "accent"},
    {0x007C, "pipe"},
    {0x005F, "underscore"},
    {0x003D, "equals"},
    {0x002B, "plus"},
    {0x003C, "angle bracket open"},
    {0x003E, "angle bracket close"},
    {0x00A7, "section sign"},
    {0x00B6, "paragraph sign"},
    {0x2227, "logical and"},
    {0x2228, "logical or"},
    {0x2282, "subset"},
    {0x2283, "superset"},
    {0x00B0, "degree"},
    {0x00BC, "fraction one-quarter"},
    {0x00BD, "fraction one-half"},
    {0x00BE, "fraction three-quarters"},
    {0x2022, "bullet"},
    {0x2023, "triangle bullet"},
    {0x2192, "right arrow"},
    {0x2190, "left arrow"},
    {0x2191, "up arrow"},
    {0x2193, "down arrow"},
    {0x00D7, "multiplication sign"},
    {0x00F7, "division sign"},
    {0x00B1, "plus-minus sign"},
    {0x221E, "infinity"},
    {0x221A, "square root"},
    {0x2211, "summation symbol"},
}};

constexpr std::array<Entry, 16> kWhitespace = {{
    {0x0020, "space"},
    {0x0009, "tab"},
    {0x00A0, "non-breaking space"},
    {0x2002, "en space"},
    {0x2003, "em space"},
    {0x2004, "three-per-em space"},
    {0x2005, "four-per-em space"},
    {0x2006, "six-per-em space"},
    {0x2007, "figure space"},
    {0x2008, "punctuation space"},
    {0x2009, "thin space"},
    {0x200A, "hair space"},
    {0x200B, "zero width space"},
    {0x202F, "narrow no-break space"},
    {0x205F, "medium mathematical space"},
    {0x3000, "ideographic space"},
}};

// The composed (NFC) text of a character, which the table keys use too.
std::string composed(std::string_view character) {
  std::string valid = detail::validUTF8(character);
  std::string nfc = detail::composedIfChanged(valid);
  return nfc.empty() ? valid : nfc;
}

using Table = std::unordered_map<std::string, std::string_view>;

template <std::size_t N>
Table makeTable(const std::array<Entry, N>& entries) {
  Table table;
  for (const auto& [scalar, name] : entries) {
    std::string key;
    appendScalar(key, scalar);
    table.emplace(composed(key), name);
  }
  return table;
}

const Table& punctuationTable() {
  static const Table table = makeTable(kPunctuation);
  return table;
}

const Table& whitespaceTable() {
  static const Table table = makeTable(kWhitespace);
  return table;
}

std::optional<std::string_view> lookUp(const Table& table, std::string_view character) {
  const auto it = table.find(composed(character));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

template <class Body>
void forEachCharacter(std::string_view text, Body&& body) {
  detail::TextBreaks<char> breaks(detail::BreakKind::character, text);
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t next = breaks.following(position);
    body(text.substr(position, next - position));
    position = next;
  }
}

std::string replacingWithNames(std::string_view text, const Table& table, bool addSpaces) {
  std::string out;
  out.reserve(text.size());
  forEachCharacter(text, [&](std::string_view character) {
    if (const auto name = lookUp(table, character)) {
      if (addSpaces) out.push_back(' ');
      out.append(*name);
      if (addSpaces) out.push_back(' ');
    } else {
      out.append(character);
    }
  });
  return out;
}

}  // namespace

std::string replacingPunctuationWithNames(std::string_view text, bool addSpaces) {
  return replacingWithNames(text, punctuationTable(), addSpaces);
}

std::string replacingWhitespacesWithNames(std::string_view text, bool addSpaces) {
  return replacingWithNames(text, whitespaceTable(), addSpaces);
}

std::string spelledOut(std::string_view text) {
  std::string out;
  forEachCharacter(text, [&](std::string_view character) {
    if (!out.empty()) out.push_back(' ');
    if (const auto name = punctuationName(character)) {
      out.append(*name);
    } else if (const auto spaceName = whitespaceName(character)) {
      out.append(*spaceName);
    } else {
      out.append(character);
    }
  });
  return out;
}

std::optional<std::string_view> punctuationName(std::string_view character) { return lookUp(punctuationTable(), character); }
std::optional<std::string_view> whitespaceName(std::string_view character) { return lookUp(whitespaceTable(), character); }

}  // namespace lx::foundation
