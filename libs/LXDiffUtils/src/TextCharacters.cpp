#include "TextCharacters.h"

#include <cstdint>
#include <limits>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::diff::detail {

namespace {

// No grapheme rule joins a unit below U+0300 to a following unit below U+0300, except CR LF.
bool isSimple(char16_t unit) { return unit < 0x300; }

// Break iterators are costly to make and not thread-safe: one per thread.
icu::BreakIterator& characterIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !made) foundation::fatalError("ICU break iterator data is missing");
    return made;
  }();
  return *iterator;
}

}  // namespace

std::vector<std::size_t> characterBoundaries(std::u16string_view text) {
  std::vector<std::size_t> boundaries;
  boundaries.reserve(text.size() + 1);
  const std::size_t size = text.size();
  std::size_t position = 0;
  // Runs of simple units break between every pair; only the rest goes to ICU.
  while (position < size && position + 1 < size && isSimple(text[position]) && isSimple(text[position + 1])) {
    boundaries.push_back(position);
    position += (text[position] == u'\r' && text[position + 1] == u'\n') ? 2 : 1;
  }
  if (position + 1 == size) {
    boundaries.push_back(position);
    boundaries.push_back(size);
    return boundaries;
  }
  if (position >= size) {
    boundaries.push_back(size);
    return boundaries;
  }
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    foundation::fatalError("Character boundaries support texts of up to 2^31 code units");
  }
  icu::BreakIterator& iterator = characterIterator();
  UErrorCode status = U_ZERO_ERROR;
  UText ut = UTEXT_INITIALIZER;
  utext_openUChars(&ut, text.data(), static_cast<int64_t>(size), &status);
  iterator.setText(&ut, status);
  utext_close(&ut);
  if (U_FAILURE(status)) foundation::fatalError("ICU could not take a text");
  boundaries.push_back(position);
  for (int32_t next = iterator.following(static_cast<int32_t>(position)); next != icu::BreakIterator::DONE;
       next = iterator.next()) {
    boundaries.push_back(static_cast<std::size_t>(next));
  }
  if (boundaries.back() != size) boundaries.push_back(size);
  return boundaries;
}

std::vector<std::u16string_view> characterViews(std::u16string_view text) {
  const std::vector<std::size_t> boundaries = characterBoundaries(text);
  std::vector<std::u16string_view> views;
  views.reserve(boundaries.size() - 1);
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    views.push_back(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
  }
  return views;
}

std::size_t characterCount(std::u16string_view text) { return characterBoundaries(text).size() - 1; }

std::u16string lowercased(std::u16string_view text) {
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4)) {
    foundation::fatalError("Lower-casing supports texts of up to 2^29 code units");
  }
  std::u16string result(text.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(result.data(), static_cast<int32_t>(result.size()), text.data(),
                                        static_cast<int32_t>(text.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      result.assign(static_cast<std::size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status)) break;
    result.resize(static_cast<std::size_t>(length));
    return result;
  }
  return std::u16string(text);
}

bool isLetter(std::u16string_view character) {
  if (character.empty()) return false;
  UChar32 scalar = 0;
  std::size_t offset = 0;
  U16_NEXT(character.data(), offset, character.size(), scalar);
  return (U_GET_GC_MASK(scalar) & U_GC_L_MASK) != 0;
}

}  // namespace lx::diff::detail
