#include "LXCoreApi/Messages/JSONStringEscaping.h"

#include <cstdint>

namespace lx::coreapi {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence starting at `index`, or 0.
std::size_t wellFormedSequenceLength(std::string_view text, std::size_t index) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
  const std::uint8_t lead = byte(index);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (index + length > text.size()) return 0;
  if (byte(index + 1) < low || byte(index + 1) > high) return 0;
  for (std::size_t offset = 2; offset < length; ++offset) {
    if (byte(index + offset) < 0x80 || byte(index + offset) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

void appendJSONStringContents(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size());
  std::size_t index = 0;
  while (index < text.size()) {
    const auto c = static_cast<std::uint8_t>(text[index]);
    if (c >= 0x80) {
      const std::size_t length = wellFormedSequenceLength(text, index);
      if (length == 0) {
        out += replacementCharacter;
        ++index;
      } else {
        out.append(text.substr(index, length));
        index += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++index;
  }
}

std::string jsonStringContents(std::string_view text) {
  std::string out;
  appendJSONStringContents(out, text);
  return out;
}

}  // namespace lx::coreapi
