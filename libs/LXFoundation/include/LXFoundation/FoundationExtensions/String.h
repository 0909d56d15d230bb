#pragma once

// Shared values of the text type: one-character texts and the encodings that represent
// every character.
//
// Guarantees: all are constants made once (the encodings on first use, safely from any
// thread) and never change.

#include <string_view>

namespace lx::foundation {

struct String {
  // One-character texts (UTF-8).
  static constexpr std::string_view unicodeByteOrderMark = "\xEF\xBB\xBF";         // U+FEFF
  static constexpr std::string_view unicodeObjectReplacement = "\xEF\xBF\xBC";     // U+FFFC
  static constexpr std::string_view unicodeReplacementChar = "\xEF\xBF\xBD";       // U+FFFD
  static constexpr std::string_view unicodeSwappedByteOrderMark = "\xEF\xBF\xBE";  // U+FFFE
  static constexpr std::string_view unicodeNotAChar = "\xEF\xBF\xBF";              // U+FFFF

  // An encoding that represents every character, so a conversion to bytes cannot lose one.
  // Its only values are the seven shared constants.
  class LosslessEncoding {
   public:
    enum class Encoding {
      utf8,               // no byte order mark
      utf16,              // a byte order mark, then the machine's byte order
      utf16BigEndian,     // no byte order mark
      utf16LittleEndian,  // no byte order mark
      utf32,              // a byte order mark, then the machine's byte order
      utf32BigEndian,
      utf32LittleEndian,
    };

    [[nodiscard]] static const LosslessEncoding& utf8();
    [[nodiscard]] static const LosslessEncoding& utf16();
    [[nodiscard]] static const LosslessEncoding& utf16BigEndian();
    [[nodiscard]] static const LosslessEncoding& utf16LittleEndian();
    [[nodiscard]] static const LosslessEncoding& utf32();
    [[nodiscard]] static const LosslessEncoding& utf32BigEndian();
    [[nodiscard]] static const LosslessEncoding& utf32LittleEndian();

    [[nodiscard]] Encoding encoding() const { return encoding_; }
    friend bool operator==(const LosslessEncoding&, const LosslessEncoding&) = default;

   private:
    explicit LosslessEncoding(Encoding encoding) : encoding_(encoding) {}
    Encoding encoding_;
  };
};

}  // namespace lx::foundation
