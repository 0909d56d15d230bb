#pragma once

// Styling texts that carry simple markup: pairs of tags ("<b>" ... "</b>") around the words
// to style, and tag rules that give the attributes of each tag's words. The tags disappear.
// Inline attachments are placed the same way: an anchor is a tag pair around U+FFFC, and the
// rule of its name gives that character the attachment attribute.
//
// Guarantees:
// - Tags match literally (case-sensitive code units, no attributes inside tags). A tag
//   without its partner stays in the text as typed; pairs of one name do not nest.
// - The words between a pair carry the rule's attributes and lxXMLRules() = the tag's name;
//   the rest of the text carries the rules themselves as its lxXMLRules() value.
// - Where pairs of different names overlap, the attributes both set end up with the value of
//   whichever name is handled later; the order of names is not defined.
//
//   styled("Hello <b>World</b>", {{font, regular}, {lxXMLRules(), TagRules{{"b", {{font, bold}}}}}})
//   // "Hello World", "World" bold

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/AttributedString.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::foundation {

using platform::foundation::AttributedString;
using platform::foundation::AttributedStringKey;
using platform::foundation::Attributes;
using platform::foundation::AttributeValue;
using platform::foundation::TextAttachment;

// Tag name to the attributes of the words between that tag pair.
using TagRules = std::map<std::string, Attributes>;

// U+FFFC, the placeholder character of an attachment.
[[nodiscard]] std::string_view LXAttachmentCharacterString();

// "LXXmlRulesAttributeName": given to styled(), its value is the TagRules; in the result,
// the tagged words carry their tag's name and the rest the rules.
[[nodiscard]] const AttributedStringKey& lxXMLRules();

// One tag pair found in a text: the UTF-16 ranges of the opening and the closing tag.
struct TagRange {
  Range<UTF16Offset> openingTagRange;
  Range<UTF16Offset> closingTagRange;
  friend bool operator==(const TagRange&, const TagRange&) = default;
};

// The pairs of tag `name` in text order: each opening tag pairs with the first closing tag
// after it, and the search goes on after that closing tag.
[[nodiscard]] std::vector<TagRange> tagRanges(std::u16string_view text, std::string_view name);

// "<" name ">" U+FFFC "</" name ">".
[[nodiscard]] std::string textAttachmentAnchor(std::string_view name);

// The text with `attributes`; when they hold lxXMLRules() with TagRules, the tags are
// applied (applyXMLRules). Otherwise tags stay as plain characters.
[[nodiscard]] AttributedString styled(std::string_view text, const Attributes& attributes);
[[nodiscard]] AttributedString styled(std::u16string_view text, const Attributes& attributes);

// Applies the rules to the text in place, one tag name after another.
void applyXMLRules(AttributedString& text, const TagRules& rules);

// Values that name attachments, with a text raw value.
class TextAttachmentName {
 public:
  virtual ~TextAttachmentName() = default;
  [[nodiscard]] virtual std::string rawValue() const = 0;
  // "attachment-" followed by the raw value, unless a type gives its own.
  [[nodiscard]] virtual std::string name() const { return "attachment-" + rawValue(); }
  // The anchor text of name().
  [[nodiscard]] std::string anchor() const { return textAttachmentAnchor(name()); }
};

// Attachment names of a fixed set; the type lists its values with a static allCases().
class StaticTextAttachmentName : public TextAttachmentName {
 public:
  [[nodiscard]] virtual std::shared_ptr<const TextAttachment> textAttachment() const = 0;
  // The attachment attribute mapped to textAttachment().
  [[nodiscard]] Attributes attributes() const {
    return Attributes{{platform::foundation::attachmentAttributeName(), AttributeValue(textAttachment())}};
  }
};

// The tag rules of every value of T: its name mapped to its attributes. Two values with one
// name stop the process: "Duplicate values for key: '<name>'".
template <class T>
  requires std::derived_from<T, StaticTextAttachmentName> && requires { T::allCases(); }
[[nodiscard]] TagRules xmlRules() {
  TagRules rules;
  for (const T& value : T::allCases()) {
    const std::string name = value.name();
    if (!rules.emplace(name, value.attributes()).second) fatalError("Duplicate values for key: '" + name + "'");
  }
  return rules;
}

}  // namespace lx::foundation
