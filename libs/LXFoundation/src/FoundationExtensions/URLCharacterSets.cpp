#include "LXFoundation/FoundationExtensions/URLCharacterSets.h"

#include "StringSegmentation.h"

namespace lx::foundation {

const CharacterSet& urlHostAllowedCharacterSet() {
  static const CharacterSet set = [] {
    CharacterSet made = CharacterSet::asciiAlphaNumeric();
    made.formUnion(CharacterSet::charactersIn("-._~!$&'()*+,;=:[]"));
    return made;
  }();
  return set;
}

bool allCharactersContained(std::string_view utf8, const CharacterSet& set) {
  detail::TextBreaks<char> breaks(detail::BreakKind::character, utf8);
  std::size_t position = 0;
  while (position < utf8.size()) {
    const std::size_t next = breaks.following(position);
    if (!set.contains(Character(utf8.substr(position, next - position)))) return false;
    position = next;
  }
  return true;
}

}  // namespace lx::foundation
