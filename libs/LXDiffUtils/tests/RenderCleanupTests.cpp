#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/Logging/MemoryLogSender.h"
#include "PieceNotation.h"
#include "RenderCleanup.h"
#include "ReplacementMeasures.h"
#include "TextCharacters.h"

namespace lx::diff::detail {
namespace {

using testing::pieces;
using testing::written;
using Written = std::vector<std::string>;

struct RefineCase {
  std::string name;
  std::vector<std::u16string> input;
  Written expected;
};

void PrintTo(const RefineCase& row, std::ostream* out) { *out << row.name; }

class RefineWordPairsTest : public ::testing::TestWithParam<RefineCase> {};

TEST_P(RefineWordPairsTest, ShowsEachReplacementAndEdgeSpaceAsTheRulesSay) {
  const DiffList input = pieces(GetParam().input);
  const DiffList output = refineWordPairs(input);
  EXPECT_EQ(written(output), GetParam().expected);
  // Only the cut and the flags change: the old and the new text stay the same.
  EXPECT_EQ(oldText(output), oldText(input));
  EXPECT_EQ(newText(output), newText(input));
}

// Medium mode needs 10% to 40% of the old text deleted; the equal texts set the share.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefineWordPairsTest,
    ::testing::Values(
        RefineCase{"LightReplacementPassesUnchanged",
                   {u"=A long sentence that changes very little ", u"-abc", u"+abd"},
                   {"=A long sentence that changes very little ", "-abc", "+abd"}},
        RefineCase{"HeavyReplacementHidesItsDelete", {u"-go", u"+goes"}, {"-~go", "+goes"}},
        RefineCase{"InsertAfterDeleteIsAReplacementNotASpaceEdge", {u"-x", u"+word "}, {"-~x", "+word "}},
        RefineCase{"RecasedSentenceStartShowsTheWholeWord",
                   {u"=I went home. ", u"-the", u"+The"},
                   {"=I went home. ", "-~the", "+The"}},
        RefineCase{"RecasedSentenceStartShowsOnlyTheNewWords",
                   {u"=I went home. ", u"-the", u"+Then the"},
                   {"=I went home. ", "-~the", "+Then ", "+~the"}},
        RefineCase{"RecasedFirstLetterInsideASentence",
                   {u"=I saw ", u"-the", u"+The"},
                   {"=I saw ", "-~the", "+T", "+~he"}},
        RefineCase{"RecasedFirstLetterWithACombiningMark",
                   {u"=We went to the ", u"-e\u0301cole", u"+E\u0301cole"},
                   {"=We went to the ", "-~e\xCC\x81" "cole", "+E\xCC\x81", "+~cole"}},
        RefineCase{"SingleInsertedLetterIsTheOnlyMark",
                   {u"=We keep them ", u"-seperate", u"+separate"},
                   {"=We keep them ", "-~seperate", "+~sep", "+a", "+~rate"}},
        RefineCase{"SingleRemovedLetterIsTheOnlyMark",
                   {u"=They said ", u"-helllo", u"+hello"},
                   {"=They said ", "-~hell", "+~hell", "-l", "-~o", "+~o"}},
        RefineCase{"ShortCommonRunKeepsTheWholeReplacement",
                   {u"=I will gladly ", u"-recieve", u"+receive"},
                   {"=I will gladly ", "-recieve", "+receive"}},
        RefineCase{"CountsFourApartKeepTheWholeReplacement",
                   {u"=The children love ", u"-play", u"+playgrounds"},
                   {"=The children love ", "-play", "+playgrounds"}},
        RefineCase{"TrailingSpaceOfAnInsertedWordIsHidden",
                   {u"=Hello ", u"+word "},
                   {"=Hello ", "+word", "+~ "}},
        RefineCase{"LeadingSpaceOfAnInsertedWordIsHidden",
                   {u"=Hello", u"+ word"},
                   {"=Hello", "+~ ", "+word"}},
        RefineCase{"SpaceAloneDigitAfterSpaceAndSpacesAtBothEndsPass",
                   {u"=a", u"+ ", u"=b", u"+ 1", u"=c", u"+ x "},
                   {"=a", "+ ", "=b", "+ 1", "=c", "+ x "}},
        RefineCase{"SpaceNextToAnEmojiIsKept",
                   {u"=Hi ", u"+\U0001F600 "},
                   {"=Hi ", "+\xF0\x9F\x98\x80 "}},
        RefineCase{"FirstPieceIsAlwaysPassedOn", {u"+word "}, {"+word "}}),
    [](const auto& info) { return info.param.name; });

// Records each entry's rendering with private values hidden.
class RedactingLogSender final : public foundation::LogSender {
 public:
  struct Entry {
    std::string name;
    foundation::LogLevel level;
    std::string redacted;
    std::string function;
  };
  [[nodiscard]] bool isEnabled(foundation::LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const foundation::Logger::Name& name, foundation::LogLevel level, const foundation::Logger::Message& message,
            const foundation::Logger::Extra&, std::string_view, std::uint32_t, std::string_view function) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({name.rawValue, level, message.description(), std::string(function)});
  }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

TEST(HideLastEmptySpaceTest, LogsInsertionsItCannotSplitWithoutShowingTheirText) {
  auto memory = std::make_shared<foundation::MemoryLogSender>();
  auto redacting = std::make_shared<RedactingLogSender>();
  {
    foundation::ScopedLogSender installed(memory);
    DiffList out;
    hideLastEmptySpace(pieces({u"+ secret "})[0], pieces({u"=a"})[0], out);
    hideLastEmptySpace(pieces({u"+plain"})[0], pieces({u"=b"})[0], out);
    EXPECT_EQ(written(out), (Written{"=a", "+ secret ", "=b", "+plain"}));
  }
  {
    foundation::ScopedLogSender installed(redacting);
    DiffList out;
    hideLastEmptySpace(pieces({u"+ secret "})[0], pieces({u"=a"})[0], out);
  }
  const auto entries = memory->entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].level, foundation::LogLevel::info);
  EXPECT_EQ(entries[0].text(),
            "Memory: Insertion contains spaces from both ends. Needs to cover this scenario. Word:  secret ");
  EXPECT_EQ(entries[0].function, "hideLastEmptySpace(_:_:)");
  EXPECT_EQ(entries[1].level, foundation::LogLevel::error);
  EXPECT_EQ(entries[1].text(), "Memory: No spaces around insertion are detected.");
  EXPECT_EQ(entries[1].function, "hideLastEmptySpace(_:_:)");

  const auto redacted = redacting->entries();
  ASSERT_EQ(redacted.size(), 1u);
  EXPECT_EQ(redacted[0].redacted.find("secret"), std::string::npos) << redacted[0].redacted;
  EXPECT_TRUE(redacted[0].redacted.starts_with("Insertion contains spaces from both ends."));
}

TEST(SentenceStartTest, SentenceStartNeedsAFullStopBeforeTrailingWhiteSpace) {
  EXPECT_TRUE(isAtSentenceStart({}));
  EXPECT_TRUE(isAtSentenceStart(pieces({u"=Done. \n "})));
  EXPECT_TRUE(isAtSentenceStart(pieces({u"+Done."})));
  EXPECT_FALSE(isAtSentenceStart(pieces({u"-Done."})));
  EXPECT_FALSE(isAtSentenceStart(pieces({u"=Done, "})));
  EXPECT_FALSE(isAtSentenceStart(pieces({u"=Done.\u0301"})));

  EXPECT_TRUE(isSentenceStartRecase({}, u"at the", u"The"));
  EXPECT_TRUE(isSentenceStartRecase({}, u"\u00C9t\u00C9 ", u"  \u00E9t\u00E9"));
  EXPECT_FALSE(isSentenceStartRecase({}, u"the", u"they"));
  EXPECT_FALSE(isSentenceStartRecase({}, u"   ", u"The"));
  EXPECT_FALSE(isSentenceStartRecase(pieces({u"=no stop "}), u"the", u"The"));
}

TEST(ReplacementMeasuresTest, SingleEditRunsCommonRunsAndChangedRangesOnCharacters) {
  struct Row {
    std::u16string a;
    std::u16string b;
    bool singleEditRun;
    std::size_t longestCommon;
  };
  const std::vector<Row> rows = {
      {u"seperate", u"separate", true, 4},
      {u"helllo", u"hello", true, 4},
      {u"recieve", u"receive", true, 3},
      {u"abcd", u"xbcy", false, 2},
      {u"colour", u"color", true, 4},
      {u"ab", u"xyz", true, 0},  // fewer than 3 characters
      {u"play", u"playgrounds", true, 4},
      // One character each: a flag, an emoji with a skin tone, CR LF, e with a combining mark.
      {u"\U0001F1EB\U0001F1F7abc", u"\U0001F1E9\U0001F1EAabc", true, 3},
      {u"x\U0001F44D\U0001F3FDyz", u"x\U0001F44Dyz", true, 2},
      {u"ab\r\ncd", u"ab\ncd", true, 2},
      {u"caf\u00E9s", u"cafe\u0301s", true, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(foundation::toUTF8(row.a) + " / " + foundation::toUTF8(row.b));
    EXPECT_EQ(isSingleEditRun(row.a, row.b), row.singleEditRun);
    EXPECT_EQ(longestCommonSubstringLength(row.a, row.b), row.longestCommon);
  }

  using Range = std::optional<std::pair<std::size_t, std::size_t>>;
  auto changed = [](std::u16string_view a, std::u16string_view b) { return changedRange(characterViews(a), characterViews(b)); };
  EXPECT_EQ(changed(u"seperate", u"separate"), (Range{{3, 4}}));
  EXPECT_EQ(changed(u"helllo", u"hello"), Range{});
  EXPECT_EQ(changed(u"hello", u"helllo"), (Range{{4, 5}}));
  EXPECT_EQ(changed(u"ab", u"abcd"), (Range{{2, 4}}));
  EXPECT_EQ(changed(u"ab", u"ab"), (Range{{2, 2}}));
  EXPECT_EQ(changed(u"", u""), (Range{{0, 0}}));
  EXPECT_EQ(changed(u"abc", u""), Range{});
  EXPECT_EQ(changed(u"a\U0001F600b", u"a\U0001F44Db"), (Range{{1, 2}}));
}

TEST(ReplacementMeasuresTest, OverlongWordsAreNotMeasured) {
  const std::u16string longWord(kMaximumMeasuredCharacters + 1, u'a');
  const std::u16string longWordChanged = longWord.substr(1) + u"b";
  EXPECT_FALSE(isSingleEditRun(longWord, longWordChanged));
  EXPECT_EQ(longestCommonSubstringLength(longWord, longWordChanged), 0u);
  const std::u16string longest(kMaximumMeasuredCharacters, u'a');
  EXPECT_TRUE(isSingleEditRun(longest, longest.substr(1) + u"b"));
  // The long replacement is passed on whole.
  const DiffList input{makePiece(Operation::equal, std::u16string(3 * longWord.size(), u'x')),
                       makePiece(Operation::delete_, longWord), makePiece(Operation::insert, longWordChanged)};
  EXPECT_EQ(refineWordPairs(input), input);
}

}  // namespace
}  // namespace lx::diff::detail
