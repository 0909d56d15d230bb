#include "FoundationExtensions/StringUnicode.h"

#include <cstdint>
#include <span>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation::detail {

namespace {

std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const icu::Normalizer2& nfcNormalizer() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || normalizer == nullptr) fatalError("ICU normalization data is missing");
  return *normalizer;
}

std::string toUTF8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString fromUTF8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

}  // namespace

bool isASCII(std::string_view text) noexcept {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool isValidUTF8(std::string_view text) noexcept {
  const auto units = bytes(text);
  std::size_t position = 0;
  while (position < units.size()) {
    if (units[position] < 0x80) {
      ++position;
      continue;
    }
    const std::size_t start = position;
    const char32_t scalar = decodeScalar(units, position);
    // A real U+FFFD is the three bytes EF BF BD; anything else that decoded to it was
    // ill-formed.
    if (scalar == 0xFFFD && !(position - start == 3 && units[start] == 0xEF)) return false;
  }
  return true;
}

std::string validUTF8(std::string_view text) {
  if (isValidUTF8(text)) return std::string(text);
  return lossyString(text);
}

std::string composedIfChanged(std::string_view text) {
  if (isASCII(text)) return {};
  const icu::Normalizer2& normalizer = nfcNormalizer();
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece(text.data(), static_cast<std::int32_t>(text.size()));
  if (normalizer.isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return {};
  status = U_ZERO_ERROR;
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  normalizer.normalizeUTF8(0, piece, sink, nullptr, status);
  if (U_FAILURE(status)) return {};
  return out;
}

std::string uppercased(std::string_view text) {
  if (isASCII(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  icu::UnicodeString unicode = fromUTF8(text);
  unicode.toUpper(icu::Locale::getRoot());
  return toUTF8(unicode);
}

std::string lowercased(std::string_view text) {
  if (isASCII(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  icu::UnicodeString unicode = fromUTF8(text);
  unicode.toLower(icu::Locale::getRoot());
  return toUTF8(unicode);
}

std::string capitalized(std::string_view text) {
  icu::UnicodeString unicode = fromUTF8(text);
  // A null iterator makes ICU use a word break iterator of the given locale.
  unicode.toTitle(nullptr, icu::Locale::getRoot());
  return toUTF8(unicode);
}

std::size_t scalarCount(std::string_view text) noexcept {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

char32_t firstScalar(std::string_view text) noexcept {
  std::size_t position = 0;
  return decodeScalar(bytes(text), position);
}

}  // namespace lx::foundation::detail
