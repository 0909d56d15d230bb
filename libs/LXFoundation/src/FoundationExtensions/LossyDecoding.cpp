#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isScalar(char32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

template <class Units, class Append>
void decodeAll(Units units, Append&& append) {
  std::size_t position = 0;
  while (position < units.size()) append(detail::decodeScalar(units, position));
}

template <class Out, class Units>
Out decodeInto(Units units) {
  Out out;
  out.reserve(units.size());
  decodeAll(units, [&](char32_t scalar) { appendScalar(out, scalar); });
  return out;
}

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

namespace detail {

char32_t decodeScalar(std::span<const std::uint8_t> units, std::size_t& position) noexcept {
  const std::uint8_t lead = units[position++];
  if (lead < 0x80) return lead;

  // The allowed range of the first continuation byte depends on the lead byte (Unicode
  // Standard, table 3-7); later continuation bytes are always 80..BF.
  int continuations = 0;
  std::uint8_t firstLow = 0x80;
  std::uint8_t firstHigh = 0xBF;
  char32_t scalar = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
    scalar = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    scalar = lead & 0x0F;
    if (lead == 0xE0) firstLow = 0xA0;
    if (lead == 0xED) firstHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    scalar = lead & 0x07;
    if (lead == 0xF0) firstLow = 0x90;
    if (lead == 0xF4) firstHigh = 0x8F;
  } else {
    return kReplacement;  // a continuation byte, C0, C1 or F5..FF
  }

  for (int i = 0; i < continuations; ++i) {
    if (position >= units.size()) return kReplacement;  // truncated at the end
    const std::uint8_t byte = units[position];
    const std::uint8_t low = i == 0 ? firstLow : std::uint8_t{0x80};
    const std::uint8_t high = i == 0 ? firstHigh : std::uint8_t{0xBF};
    if (byte < low || byte > high) return kReplacement;  // the offending byte starts anew
    scalar = (scalar << 6) | (byte & 0x3F);
    ++position;
  }
  return scalar;
}

char32_t decodeScalar(std::span<const char16_t> units, std::size_t& position) noexcept {
  const char16_t unit = units[position++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && position < units.size()) {
    const char16_t low = units[position];
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++position;
      return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
    }
  }
  return kReplacement;
}

char32_t decodeScalar(std::span<const char32_t> units, std::size_t& position) noexcept {
  const char32_t unit = units[position++];
  return isScalar(unit) ? unit : kReplacement;
}

}  // namespace detail

void appendScalar(std::string& utf8, char32_t scalar) {
  if (!isScalar(scalar)) scalar = kReplacement;
  if (scalar < 0x80) {
    utf8.push_back(static_cast<char>(scalar));
  } else if (scalar < 0x800) {
    utf8.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
    utf8.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else if (scalar < 0x10000) {
    utf8.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
    utf8.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else {
    utf8.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
    utf8.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    utf8.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  }
}

void appendScalar(std::u16string& utf16, char32_t scalar) {
  if (!isScalar(scalar)) scalar = kReplacement;
  if (scalar < 0x10000) {
    utf16.push_back(static_cast<char16_t>(scalar));
  } else {
    const char32_t value = scalar - 0x10000;
    utf16.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    utf16.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
  }
}

std::string lossyString(std::span<const std::uint8_t> utf8) { return decodeInto<std::string>(utf8); }
std::string lossyString(std::string_view utf8) { return decodeInto<std::string>(bytes(utf8)); }
std::string lossyString(std::span<const char16_t> utf16) { return decodeInto<std::string>(utf16); }
std::string lossyString(std::span<const char32_t> utf32) { return decodeInto<std::string>(utf32); }
std::u16string lossyU16String(std::span<const std::uint8_t> utf8) { return decodeInto<std::u16string>(utf8); }
std::u16string lossyU16String(std::string_view utf8) { return decodeInto<std::u16string>(bytes(utf8)); }
std::u16string lossyU16String(std::span<const char16_t> utf16) { return decodeInto<std::u16string>(utf16); }
std::u16string lossyU16String(std::span<const char32_t> utf32) { return decodeInto<std::u16string>(utf32); }

std::string stringFromScalars(std::span<const char32_t> scalars) { return decodeInto<std::string>(scalars); }
std::u16string u16StringFromScalars(std::span<const char32_t> scalars) { return decodeInto<std::u16string>(scalars); }

}  // namespace lx::foundation
