#include "AlertSupport.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::coremodel::detail {

foundation::Result<std::u16string> decodeUTF16Text(const nlohmann::json& json) {
  return foundation::toUTF16(LX_TRY(decodeValue<std::string>(json)));
}

bool groupContains(std::string_view group, std::string_view word) {
  // ASCII lower-casing gives the same answer as full Unicode lower-casing for the words
  // looked for: the only other characters that lower-case to ASCII letters are U+212A
  // (to "k", in none of the words) and U+0130 (to "i" followed by U+0307, which no word
  // ends with).
  std::string lower(group);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower.find(word) != std::string::npos;
}

bool hasComponent(const AlertPname& pname, std::string_view text) {
  return std::any_of(pname.components.begin(), pname.components.end(),
                     [&](const AlertPname::Component& component) { return component.value == text; });
}

bool isParagraphRewrite(std::optional<bool> fullSentenceRewrite, const AlertPname& pname) {
  if (fullSentenceRewrite != true) return false;
  return hasComponent(pname, "UnclearParagraph") || pname.starts(AlertPname::melporaImproveItPush());
}

bool isMuted(const std::optional<MuteType>& muted) { return muted && *muted != MuteType::notMuted(); }

}  // namespace lx::coremodel::detail
