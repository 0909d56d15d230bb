#include "LXFoundation/FoundationExtensions/TagRules.h"

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/AttributedStringExtensions.h"

namespace lx::foundation {
namespace {

// A stand-in for a font: the tests only need a value type with ==.
struct Font {
  std::string name;
  friend bool operator==(const Font&, const Font&) = default;
};

const AttributedStringKey kFont = "NSFont";

Range<UTF16Offset> units(std::int64_t lower, std::int64_t upper) { return {UTF16Offset(lower), UTF16Offset(upper)}; }

Attributes baseWithRules(TagRules rules) { return {{kFont, Font{"regular"}}, {lxXMLRules(), std::move(rules)}}; }

TEST(TagRulesTests, styledAppliesTheRuleOfEachTagPair) {
  const TagRules rules{{"b", {{kFont, Font{"bold"}}}}};
  const AttributedString result = styled("Hello <b>World</b>", baseWithRules(rules));
  EXPECT_EQ(result.string(), u"Hello World");
  EXPECT_EQ(valuesForAttribute<Font>(result, kFont),
            (std::vector<AttributeRun<Font>>{{Font{"regular"}, units(0, 6)}, {Font{"bold"}, units(6, 11)}}));
  EXPECT_EQ(valuesForAttribute<std::string>(result, lxXMLRules()),
            (std::vector<AttributeRun<std::string>>{{"b", units(6, 11)}}));
  EXPECT_EQ(valuesForAttribute<TagRules>(result, lxXMLRules()),
            (std::vector<AttributeRun<TagRules>>{{rules, units(0, 6)}}));
}

TEST(TagRulesTests, unmatchedAndMismatchedTagsStayAsTyped) {
  const Attributes attributes = baseWithRules({{"b", {{kFont, Font{"bold"}}}}});
  struct Case {
    std::string input;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a <b>b", u"a <b>b"},                      // no closing tag
      {"a </b>b", u"a </b>b"},                    // a closing tag alone
      {"<b>x</b> and <b>y</b>", u"x and y"},      // two pairs
      {"<b>1<b>2</b>3</b>", u"1<b>23</b>"},       // no nesting: first opening, first closing
      {"a<b></b>c", u"ac"},                       // an empty pair disappears
      {"<B>up</B>", u"<B>up</B>"},                // case-sensitive
  };
  for (const Case& c : cases) EXPECT_EQ(styled(c.input, attributes).string(), c.expected) << c.input;

  const AttributedString empty = styled("a<b></b>c", attributes);
  EXPECT_TRUE(valuesForAttribute<std::string>(empty, lxXMLRules()).empty());

  EXPECT_EQ(styled("<b>x</b>", Attributes{}).string(), u"<b>x</b>");
  EXPECT_EQ(styled("<b>x</b>", Attributes{{lxXMLRules(), std::string("not rules")}}).string(), u"<b>x</b>");
}

TEST(TagRulesTests, tagRangesPairsEachOpeningWithTheNextClosing) {
  EXPECT_EQ(tagRanges(u"<i>a</i><i>b</i>", "i"),
            (std::vector<TagRange>{{units(0, 3), units(4, 8)}, {units(8, 11), units(12, 16)}}));
  EXPECT_TRUE(tagRanges(u"</i><i>", "i").empty());
}

class Logo final : public StaticTextAttachmentName {
 public:
  explicit Logo(std::string raw) : raw_(std::move(raw)) {}
  static std::vector<Logo> allCases() { return {Logo("logo"), Logo("star")}; }
  std::string rawValue() const override { return raw_; }
  std::shared_ptr<const TextAttachment> textAttachment() const override {
    static const auto logo = std::make_shared<const TextAttachment>(platform::foundation::Data{1}, "public.png");
    static const auto star = std::make_shared<const TextAttachment>(platform::foundation::Data{2}, "public.png");
    return raw_ == "logo" ? logo : star;
  }

 private:
  std::string raw_;
};

class Clashing final : public StaticTextAttachmentName {
 public:
  static std::vector<Clashing> allCases() { return {Clashing(), Clashing()}; }
  std::string rawValue() const override { return "same"; }
  std::shared_ptr<const TextAttachment> textAttachment() const override { return nullptr; }
};

TEST(TagRulesTests, attachmentAnchorsBecomeOnePlaceholderWithTheAttachment) {
  const Logo logo("logo");
  EXPECT_EQ(logo.name(), "attachment-logo");
  EXPECT_EQ(logo.anchor(), "<attachment-logo>\uFFFC</attachment-logo>");
  EXPECT_EQ(textAttachmentAnchor("x"), "<x>\uFFFC</x>");

  const AttributedString result = styled("Made by " + logo.anchor(), {{lxXMLRules(), xmlRules<Logo>()}});
  EXPECT_EQ(result.string(), u"Made by \uFFFC");
  const auto attachments = valuesForAttribute<std::shared_ptr<const TextAttachment>>(result, platform::foundation::attachmentAttributeName());
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0].value, logo.textAttachment());
  EXPECT_EQ(attachments[0].range, units(8, 9));
}

using TagRulesDeathTest = ::testing::Test;

TEST_F(TagRulesDeathTest, duplicateAttachmentNamesStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)xmlRules<Clashing>(), "Duplicate values for key: 'attachment-same'");
}

}  // namespace
}  // namespace lx::foundation
