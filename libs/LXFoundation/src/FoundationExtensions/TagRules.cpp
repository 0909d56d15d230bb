#include "LXFoundation/FoundationExtensions/TagRules.h"

#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::foundation {

std::string_view LXAttachmentCharacterString() { return "\xEF\xBF\xBC"; }

const AttributedStringKey& lxXMLRules() {
  static const AttributedStringKey key = "LXXmlRulesAttributeName";
  return key;
}

std::vector<TagRange> tagRanges(std::u16string_view text, std::string_view name) {
  const std::u16string tagName = toUTF16(name);
  const std::u16string opening = u"<" + tagName + u">";
  const std::u16string closing = u"</" + tagName + u">";
  std::vector<TagRange> pairs;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find(opening, from);
    if (open == std::u16string_view::npos) break;
    const std::size_t close = text.find(closing, open + opening.size());
    if (close == std::u16string_view::npos) break;
    const auto range = [](std::size_t start, std::size_t length) {
      return Range(UTF16Offset(static_cast<std::int64_t>(start)), UTF16Offset(static_cast<std::int64_t>(start + length)));
    };
    pairs.push_back({range(open, opening.size()), range(close, closing.size())});
    from = close + closing.size();
  }
  return pairs;
}

std::string textAttachmentAnchor(std::string_view name) {
  return "<" + std::string(name) + ">" + std::string(LXAttachmentCharacterString()) + "</" + std::string(name) + ">";
}

void applyXMLRules(AttributedString& text, const TagRules& rules) {
  for (const auto& [name, attributes] : rules) {
    const std::vector<TagRange> pairs = tagRanges(text.string(), name);
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      const auto openingStart = static_cast<std::size_t>(it->openingTagRange.lowerBound.rawValue());
      const auto openingEnd = static_cast<std::size_t>(it->openingTagRange.upperBound.rawValue());
      const auto closingStart = static_cast<std::size_t>(it->closingTagRange.lowerBound.rawValue());
      const auto closingEnd = static_cast<std::size_t>(it->closingTagRange.upperBound.rawValue());
      text.addAttributes(attributes, openingEnd, closingStart - openingEnd);
      text.addAttribute(lxXMLRules(), AttributeValue(name), openingEnd, closingStart - openingEnd);
      text.deleteCharacters(closingStart, closingEnd - closingStart);
      text.deleteCharacters(openingStart, openingEnd - openingStart);
    }
  }
}

AttributedString styled(std::u16string_view text, const Attributes& attributes) {
  AttributedString result{std::u16string(text), attributes};
  const auto rules = attributes.find(lxXMLRules());
  if (rules == attributes.end()) return result;
  const auto* tagRules = rules->second.as<TagRules>();
  if (tagRules == nullptr) return result;
  applyXMLRules(result, *tagRules);
  return result;
}

AttributedString styled(std::string_view text, const Attributes& attributes) { return styled(toUTF16(text), attributes); }

}  // namespace lx::foundation
