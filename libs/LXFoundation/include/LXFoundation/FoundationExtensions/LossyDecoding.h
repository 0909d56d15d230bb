#pragma once

// Decoding of UTF-8, UTF-16 and UTF-32 code units that may be ill-formed, and a builder of
// short fixed texts.
//
// Guarantees:
// - Well-formed input decodes to exactly the scalars it encodes.
// - Ill-formed input never fails: each maximal subpart of an ill-formed sequence becomes one
//   U+FFFD (Unicode Standard, chapter 3, "U+FFFD substitution of maximal subparts"): in UTF-8
//   an invalid byte, a lone continuation byte or a truncated sequence each give one U+FFFD;
//   in UTF-16 each unpaired surrogate; in UTF-32 each surrogate or unit above U+10FFFF.
// - A sequence does not copy its input: the code units must outlive the sequence and its
//   iterators. Every pass over a sequence gives the same scalars.
//
//   lossyString(std::u16string_view(u"a\xD83D"));   // "a\uFFFD"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace lx::foundation {

// The encodings a lossy decoding sequence reads.
struct UTF8 {
  using CodeUnit = std::uint8_t;
};
struct UTF16 {
  using CodeUnit = char16_t;
};
struct UTF32 {
  using CodeUnit = char32_t;
};

namespace detail {
// Decodes one scalar starting at `units[position]` (position < units.size()) and moves
// `position` past the code units it used; ill-formed input gives U+FFFD.
char32_t decodeScalar(std::span<const std::uint8_t> units, std::size_t& position) noexcept;
char32_t decodeScalar(std::span<const char16_t> units, std::size_t& position) noexcept;
char32_t decodeScalar(std::span<const char32_t> units, std::size_t& position) noexcept;
}  // namespace detail

// The Unicode scalars of a run of code units, with U+FFFD for every ill-formed piece.
template <class Encoding>
class LossyDecodingSequence {
 public:
  using CodeUnit = typename Encoding::CodeUnit;

  class Iterator {
   public:
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(std::span<const CodeUnit> units) : units_(units) { advance(); }

    // The next scalar, or none at the end of the input (and on every later call).
    [[nodiscard]] std::optional<char32_t> next() {
      if (!current_) return std::nullopt;
      const char32_t scalar = *current_;
      advance();
      return scalar;
    }

    char32_t operator*() const { return *current_; }
    Iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return !it.current_.has_value(); }

   private:
    void advance() {
      if (position_ < units_.size()) {
        current_ = detail::decodeScalar(units_, position_);
      } else {
        current_.reset();
      }
    }

    std::span<const CodeUnit> units_;
    std::size_t position_ = 0;
    std::optional<char32_t> current_;
  };

  explicit LossyDecodingSequence(std::span<const CodeUnit> codeUnits) : codeUnits_(codeUnits) {}

  // A new iterator over a fresh pass of the code units.
  [[nodiscard]] Iterator makeIterator() const { return Iterator(codeUnits_); }
  [[nodiscard]] Iterator begin() const { return makeIterator(); }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

  [[nodiscard]] std::span<const CodeUnit> codeUnits() const { return codeUnits_; }

 private:
  std::span<const CodeUnit> codeUnits_;
};

// A UTF-8 string of the decoded scalars (String(lossy:)).
[[nodiscard]] std::string lossyString(std::span<const std::uint8_t> utf8);
[[nodiscard]] std::string lossyString(std::string_view utf8);
[[nodiscard]] std::string lossyString(std::span<const char16_t> utf16);
[[nodiscard]] std::string lossyString(std::span<const char32_t> utf32);
// The same, as UTF-16.
[[nodiscard]] std::u16string lossyU16String(std::span<const std::uint8_t> utf8);
[[nodiscard]] std::u16string lossyU16String(std::string_view utf8);
[[nodiscard]] std::u16string lossyU16String(std::span<const char16_t> utf16);
[[nodiscard]] std::u16string lossyU16String(std::span<const char32_t> utf32);

// A string of the given scalars, in order (String(scalars:)). Values that are not scalars
// (surrogates, above U+10FFFF) become U+FFFD.
[[nodiscard]] std::string stringFromScalars(std::span<const char32_t> scalars);
[[nodiscard]] std::u16string u16StringFromScalars(std::span<const char32_t> scalars);

// Appends the encoding of one scalar (U+FFFD for a value that is not a scalar).
void appendScalar(std::string& utf8, char32_t scalar);
void appendScalar(std::u16string& utf16, char32_t scalar);

// Builds a short fixed text one named character at a time; each property gives a new
// builder and leaves the receiver unchanged:
//
//   CharacterBuilder().H().i().exclamationPoint().string();   // "Hi!"
class CharacterBuilder {
 public:
  CharacterBuilder() = default;
  explicit CharacterBuilder(std::string text) : text_(std::move(text)) {}

  [[nodiscard]] const std::string& string() const& { return text_; }
  [[nodiscard]] std::string string() && { return std::move(text_); }
  operator std::string() const { return text_; }  // NOLINT(google-explicit-constructor)

  // clang-format off
  [[nodiscard]] CharacterBuilder a() const { return appending('a'); }
  [[nodiscard]] CharacterBuilder b() const { return appending('b'); }
  [[nodiscard]] CharacterBuilder c() const { return appending('c'); }
  [[nodiscard]] CharacterBuilder d() const { return appending('d'); }
  [[nodiscard]] CharacterBuilder e() const { return appending('e'); }
  [[nodiscard]] CharacterBuilder f() const { return appending('f'); }
  [[nodiscard]] CharacterBuilder g() const { return appending('g'); }
  [[nodiscard]] CharacterBuilder h() const { return appending('h'); }
  [[nodiscard]] CharacterBuilder i() const { return appending('i'); }
  [[nodiscard]] CharacterBuilder j() const { return appending('j'); }
  [[nodiscard]] CharacterBuilder k() const { return appending('k'); }
  [[nodiscard]] CharacterBuilder l() const { return appending('l'); }
  [[nodiscard]] CharacterBuilder m() const { return appending('m'); }
  [[nodiscard]] CharacterBuilder n() const { return appending('n'); }
  [[nodiscard]] CharacterBuilder o() const { return appending('o'); }
  [[nodiscard]] CharacterBuilder p() const { return appending('p'); }
  [[nodiscard]] CharacterBuilder q() const { return appending('q'); }
  [[nodiscard]] CharacterBuilder r() const { return appending('r'); }
  [[nodiscard]] CharacterBuilder s() const { return appending('s'); }
  [[nodiscard]] CharacterBuilder t() const { return appending('t'); }
  [[nodiscard]] CharacterBuilder u() const { return appending('u'); }
  [[nodiscard]] CharacterBuilder v() const { return appending('v'); }
  [[nodiscard]] CharacterBuilder w() const { return appending('w'); }
  [[nodiscard]] CharacterBuilder x() const { return appending('x'); }
  [[nodiscard]] CharacterBuilder y() const { return appending('y'); }
  [[nodiscard]] CharacterBuilder z() const { return appending('z'); }
  [[nodiscard]] CharacterBuilder A() const { return appending('A'); }
  [[nodiscard]] CharacterBuilder B() const { return appending('B'); }
  [[nodiscard]] CharacterBuilder C() const { return appending('C'); }
  [[nodiscard]] CharacterBuilder D() const { return appending('D'); }
  [[nodiscard]] CharacterBuilder E() const { return appending('E'); }
  [[nodiscard]] CharacterBuilder F() const { return appending('F'); }
  [[nodiscard]] CharacterBuilder G() const { return appending('G'); }
  [[nodiscard]] CharacterBuilder H() const { return appending('H'); }
  [[nodiscard]] CharacterBuilder I() const { return appending('I'); }
  [[nodiscard]] CharacterBuilder J() const { return appending('J'); }
  [[nodiscard]] CharacterBuilder K() const { return appending('K'); }
  [[nodiscard]] CharacterBuilder L() const { return appending('L'); }
  [[nodiscard]] CharacterBuilder M() const { return appending('M'); }
  [[nodiscard]] CharacterBuilder N() const { return appending('N'); }
  [[nodiscard]] CharacterBuilder O() const { return appending('O'); }
  [[nodiscard]] CharacterBuilder P() const { return appending('P'); }
  [[nodiscard]] CharacterBuilder Q() const { return appending('Q'); }
  [[nodiscard]] CharacterBuilder R() const { return appending('R'); }
  [[nodiscard]] CharacterBuilder S() const { return appending('S'); }
  [[nodiscard]] CharacterBuilder T() const { return appending('T'); }
  [[nodiscard]] CharacterBuilder U() const { return appending('U'); }
  [[nodiscard]] CharacterBuilder V() const { return appending('V'); }
  [[nodiscard]] CharacterBuilder W() const { return appending('W'); }
  [[nodiscard]] CharacterBuilder X() const { return appending('X'); }
  [[nodiscard]] CharacterBuilder Y() const { return appending('Y'); }
  [[nodiscard]] CharacterBuilder Z() const { return appending('Z'); }
  [[nodiscard]] CharacterBuilder _0() const { return appending('0'); }
  [[nodiscard]] CharacterBuilder _1() const { return appending('1'); }
  [[nodiscard]] CharacterBuilder _2() const { return appending('2'); }
  [[nodiscard]] CharacterBuilder _3() const { return appending('3'); }
  [[nodiscard]] CharacterBuilder _4() const { return appending('4'); }
  [[nodiscard]] CharacterBuilder _5() const { return appending('5'); }
  [[nodiscard]] CharacterBuilder _6() const { return appending('6'); }
  [[nodiscard]] CharacterBuilder _7() const { return appending('7'); }
  [[nodiscard]] CharacterBuilder _8() const { return appending('8'); }
  [[nodiscard]] CharacterBuilder _9() const { return appending('9'); }
  [[nodiscard]] CharacterBuilder space() const { return appending(' '); }
  [[nodiscard]] CharacterBuilder period() const { return appending('.'); }
  [[nodiscard]] CharacterBuilder questionMark() const { return appending('?'); }
  [[nodiscard]] CharacterBuilder exclamationPoint() const { return appending('!'); }
  [[nodiscard]] CharacterBuilder comma() const { return appending(','); }
  [[nodiscard]] CharacterBuilder colon() const { return appending(':'); }
  [[nodiscard]] CharacterBuilder semiColon() const { return appending(';'); }
  [[nodiscard]] CharacterBuilder dash() const { return appending('-'); }
  [[nodiscard]] CharacterBuilder underscore() const { return appending('_'); }
  [[nodiscard]] CharacterBuilder slash() const { return appending('/'); }
  [[nodiscard]] CharacterBuilder backslash() const { return appending('\\'); }
  [[nodiscard]] CharacterBuilder apostrophe() const { return appending('\''); }
  [[nodiscard]] CharacterBuilder quotationMark() const { return appending('"'); }
  [[nodiscard]] CharacterBuilder openParenthesis() const { return appending('('); }
  [[nodiscard]] CharacterBuilder closeParenthesis() const { return appending(')'); }
  [[nodiscard]] CharacterBuilder openBracket() const { return appending('['); }
  [[nodiscard]] CharacterBuilder closeBracket() const { return appending(']'); }
  [[nodiscard]] CharacterBuilder openBrace() const { return appending('{'); }
  [[nodiscard]] CharacterBuilder closeBrace() const { return appending('}'); }
  [[nodiscard]] CharacterBuilder openAngleBracket() const { return appending('<'); }
  [[nodiscard]] CharacterBuilder closeAngleBracket() const { return appending('>'); }
  // clang-format on

 private:
  [[nodiscard]] CharacterBuilder appending(char character) const { return CharacterBuilder(text_ + character); }

  std::string text_;
};

}  // namespace lx::foundation
