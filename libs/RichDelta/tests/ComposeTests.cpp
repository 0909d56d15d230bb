#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using Attribute = Attributes::Attribute;

const Attributes kBold{Attribute::bold(true)};
const Attributes kBoldNil{Attribute::bold(std::nullopt)};
const Attributes kItalic{Attribute::italic(true)};
IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
Operation ret(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::retain(n(count), std::move(attributes));
}
Operation del(std::int64_t count) { return Operation::delete_(n(count)); }
Delta ops(std::vector<Operation> operations) { return Delta(std::move(operations)); }
Content image(const char* url) {
  return Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString(url)));
}
Operation ins(Content content, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(std::move(content), std::move(attributes));
}

class ComposeTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(expectLogs_ || recorder_->texts().empty()); }

  std::shared_ptr<foundation::MemoryLogSender> recorder_ = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  foundation::ScopedLogSender installed_{recorder_};
  bool expectLogs_ = false;
};

struct Case {
  const char* name;
  Delta a;
  Delta b;
  Delta expected;
};

TEST_F(ComposeTest, Table) {
  const std::vector<Case> cases = {
      {"delete inside an insert", ops({ins(u"abc")}), ops({ret(1), del(1)}), ops({ins(u"ac")})},
      {"shortcut copies, then the insert merges with the rest", ops({ins(u"ab", kBold), ins(u"cd")}),
       ops({ret(2), ins(u"X")}), ops({ins(u"ab", kBold), ins(u"Xcd")})},
      {"shortcut copies without merging", ops({ins(u"a"), ins(u"b")}), ops({ret(2)}), ops({ins(u"a"), ins(u"b")})},
      {"formatting retain merges", ops({ins(u"a"), ins(u"b")}), ops({ret(2, kBold)}), ops({ins(u"ab", kBold)})},
      {"an empty map takes the shortcut", ops({ins(u"a"), ins(u"b")}), ops({ret(2, Attributes())}),
       ops({ins(u"a"), ins(u"b")})},
      {"empty change keeps the insert", ops({ins(u"abc", kBold)}), Delta(), ops({ins(u"abc", kBold)})},
      {"empty change chops a trailing retain", ops({ins(u"a"), ret(5)}), Delta(), ops({ins(u"a")})},
      {"nil kept over a retain", ops({ret(3, kBold)}), ops({ret(3, kBoldNil)}), ops({ret(3, kBoldNil)})},
      {"nil dropped over an insert", ops({ins(u"abc", kBold)}), ops({ret(3, kBoldNil)}), ops({ins(u"abc")})},
      {"delete over retain loses its attributes; deleted insert cancels", ops({ret(2), ins(u"x")}),
       ops({Operation::delete_(n(3), kBold)}), ops({del(2)})},
      {"insert goes before an earlier delete", ops({del(2)}), ops({ins(u"y")}), ops({ins(u"y"), del(2)})},
      {"other longer than the receiver: retain", ops({ins(u"a")}), ops({ret(1), ret(4, kItalic)}),
       ops({ins(u"a"), ret(4, kItalic)})},
      {"other longer than the receiver: delete", ops({ins(u"a")}), ops({ret(1), del(3)}), ops({ins(u"a"), del(3)})},
      {"an earlier nil is not carried", ops({ret(3, kBoldNil)}), Delta(), Delta()},
      // Cuts on code point boundaries of astral characters, combining marks, CR LF and flags.
      {"astral and combining text", ops({ins(u"a\U0001F600e\u0301\r\n\U0001F1EB\U0001F1F7")}),
       ops({ret(1), del(2), ret(1), ins(u"|"), ret(2), del(1)}), ops({ins(u"ae|\u0301\r\U0001F1EB\U0001F1F7")})},
      {"embeds count one unit", ops({ins(image("https://example.com/a.png")), ins(u"xy")}),
       ops({ret(1, kBold), del(1)}), ops({Operation::insert(image("https://example.com/a.png"), kBold), ins(u"y")})},
  };
  for (const auto& c : cases) {
    const auto result = c.a.compose(c.b);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(*result, c.expected) << c.name << "\n  got " << result->debugDescription();
  }
}

TEST_F(ComposeTest, EarlyFinishAppendsTheRestUnchanged) {
  // Once the change has run out, the receiver's remaining operations are appended as stored:
  // the two plain inserts behind the edit stay apart, as decoded.
  const Delta a = ops({ins(u"ab", kBold), ins(u"c"), ins(u"d"), ins(u"e")});
  const auto result = a.compose(ops({ret(1), ret(1, kItalic)}));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, ops({ins(u"a", kBold), ins(u"b", Attributes{Attribute::bold(true), Attribute::italic(true)}),
                          ins(u"c"), ins(u"d"), ins(u"e")}));

  // When the built operation merges into its predecessor, the walk goes on (and merges).
  const auto merged = ops({ins(u"ab"), ins(u"c"), ins(u"d")}).compose(ops({ret(1, kBold), ret(1, kBold)}));
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, ops({ins(u"ab", kBold), ins(u"cd")}));
}

TEST_F(ComposeTest, ComposesAListInOrder) {
  const Delta document = ops({ins(u"hello")});
  const std::vector<Delta> none;
  EXPECT_EQ(document.compose(std::span<const Delta>(none)), document);
  const std::vector<Delta> changes = {ops({ret(5), ins(u" world")}), ops({del(1), ins(u"J")})};
  EXPECT_EQ(document.compose(changes), ops({ins(u"Jello world")}));
}

TEST_F(ComposeTest, DocumentAppliedChangeByChangeMatchesTheComposedChange) {
  const Delta document = ops({ins(u"one \U0001F600 two", kBold), ins(u"\n"), ins(u"three\r\n", kItalic)});
  const Delta first = ops({ret(4), del(3), ins(u"1"), ret(3, kItalic)});
  const Delta second = ops({ret(2, kBoldNil), ins(u"\u0301"), ret(6), del(2)});
  const auto stepwise = document.compose(first)->compose(second);
  const auto together = document.compose(*first.compose(second));
  ASSERT_TRUE(stepwise && together);
  EXPECT_EQ(*stepwise, *together) << stepwise->debugDescription() << "\n" << together->debugDescription();
  EXPECT_EQ(stepwise->text(), u"on\u0301e 1twohree\r\n");
}

TEST_F(ComposeTest, CutInsideASurrogatePairGivesNothing) {
  expectLogs_ = true;
  const Delta document = ops({ins(u"a\U0001F600b")});
  // A stale change whose retain ends between the two halves of the emoji.
  EXPECT_EQ(document.compose(ops({ret(2), del(1)})), std::nullopt);
  EXPECT_EQ(document.compose(ops({ret(2, kBold)})), std::nullopt);
  EXPECT_EQ(document.compose(ops({ret(1), del(1)})), std::nullopt);
  const std::vector<Delta> changes = {ops({ret(4), ins(u"!")}), ops({ret(2), del(1)})};
  EXPECT_EQ(document.compose(std::span<const Delta>(changes)), std::nullopt);
  const auto entries = recorder_->texts();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(),
            "System: Failed to convert sliced text to string due to invalid indexes passed to Delta operation");
  // A cut on the pair's boundary is fine.
  EXPECT_EQ(document.compose(ops({ret(3), del(1)})), ops({ins(u"a\U0001F600")}));
}

TEST_F(ComposeTest, OddCountsNeitherCrashNorDuplicate) {
  // Operations of length 0 (only possible when decoded) change nothing; an embed is never
  // handed out twice.
  const Delta withImage = ops({ins(image("https://example.com/a.png")), ins(u"x")});
  EXPECT_EQ(withImage.compose(ops({ret(0, kBold), ret(1, kItalic)})),
            ops({Operation::insert(image("https://example.com/a.png"), kItalic), ins(u"x")}));
  EXPECT_EQ(ops({ins(u"ab"), ret(0), del(0)}).compose(ops({ret(1), del(0), del(1)})), ops({ins(u"a")}));
  // A negative count cannot be walked.
  expectLogs_ = true;
  EXPECT_EQ(ops({ins(u"ab")}).compose(ops({ret(1, kBold), Operation::retain(n(-3), kBold)})), std::nullopt);
  // Huge retains stay separate instead of overflowing. (A count of IndexOffset::max() itself
  // reads as the endless retain past the end.)
  const IndexOffset big = IndexOffset::max() - n(10);
  Delta huge;
  huge.retain(big, kBold);
  huge.retain(big, kBold);
  ASSERT_EQ(huge.operations().size(), 2u);
  const Attributes both{Attribute::bold(true), Attribute::italic(true)};
  const auto composed = huge.compose(ops({Operation::retain(big, kItalic), ret(20, kItalic)}));
  ASSERT_TRUE(composed);
  EXPECT_EQ(*composed, ops({Operation::retain(big, both), ret(20, both), Operation::retain(big - n(20), kBold)}))
      << composed->debugDescription();
}

}  // namespace
}  // namespace lx::delta
