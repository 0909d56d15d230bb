#include "DiffCharacterSets.h"

#include <cstdint>

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::diff::detail {

namespace {

foundation::CharacterSet fromPattern(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeSet set(icu::UnicodeString(pattern, -1, US_INV), status);
  if (U_FAILURE(status)) foundation::fatalError("ICU property data is missing");
  foundation::CharacterSet out;
  for (std::int32_t i = 0; i < set.getRangeCount(); ++i) {
    out.insert(static_cast<char32_t>(set.getRangeStart(i)), static_cast<char32_t>(set.getRangeEnd(i)));
  }
  return out;
}

}  // namespace

const foundation::CharacterSet& whitespacesAndNewlines() {
  static const foundation::CharacterSet set = [] {
    foundation::CharacterSet made = fromPattern("[:Z:]");
    made.insert(U'\u000A', U'\u000D');
    made.insert(U'\u0085');
    return made;
  }();
  return set;
}

const foundation::CharacterSet& renderWordDelimiters() {
  static const foundation::CharacterSet set = [] {
    foundation::CharacterSet made = whitespacesAndNewlines();
    made.formUnion(fromPattern("[[:P:]-[\\u0027\\u2019]]"));
    return made;
  }();
  return set;
}

const foundation::CharacterSet& renderWordCharacters() {
  static const foundation::CharacterSet set = renderWordDelimiters().inverted();
  return set;
}

}  // namespace lx::diff::detail
