#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/StringViews.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "RichDelta/Typed/DeltaTextScanner.h"
#include "RichDelta/Utility/ChunkSplittingStrategy.h"

namespace lx::delta {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using SplitError = SplitByUTF16CodeUnits::SplitError;
using Parts = std::pair<std::u16string, std::u16string>;
using TextChunk = DeltaText::Chunk;
using ChunkSplit = detail::SplitChunkByUTF16CodeUnits<DeltaTraitsStandard>;

IndexOffset n(std::int64_t value) { return IndexOffset(value); }
const Attributes kBold{Attributes::Attribute::bold(true)};

// The error case of a failed result, or none for a success.
template <class T>
std::optional<SplitError::Case> failure(const foundation::Result<T>& result) {
  if (result.isSuccess()) return std::nullopt;
  const auto* error = result.error()->template as<SplitError>();
  if (!error) {
    ADD_FAILURE() << "not a SplitError: " << result.error()->sanitizedDescription();
    return std::nullopt;
  }
  return error->value();
}

std::int64_t characters(std::u16string_view text) { return foundation::CharacterView(text).count(); }

class ChunkSplittingTest : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::MemoryLogSender> recorder_ = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  foundation::ScopedLogSender installed_{recorder_};
};

// --- SplitByUTF16CodeUnits ---------------------------------------------------------------

TEST_F(ChunkSplittingTest, CutsOnlyBetweenWholeCharacters) {
  const std::u16string flag = u"\U0001F1EB\U0001F1F7";  // two regional indicators, one character
  const std::u16string threeIndicators = flag + u"\U0001F1E9";
  struct Case {
    const char* name;
    std::u16string text;
    std::int64_t prefixSize;
    std::optional<Parts> parts;
    std::optional<SplitError::Case> error;
  };
  const std::vector<Case> cases = {
      {"plain", u"abcdef", 2, Parts{u"ab", u"cdef"}, {}},
      {"zero", u"abcdef", 0, {}, SplitError::impossible},
      {"negative", u"abcdef", -1, {}, SplitError::impossible},
      {"whole length", u"abcdef", 6, {}, SplitError::impossible},
      {"past the end", u"abcdef", 7, {}, SplitError::impossible},
      {"empty text", u"", 0, {}, SplitError::impossible},
      {"empty text, 1", u"", 1, {}, SplitError::impossible},
      {"inside a surrogate pair", u"a\U0001F600b", 2, {}, SplitError::stringConversionFailure},
      {"before an astral character", u"a\U0001F600b", 1, Parts{u"a", u"\U0001F600b"}, {}},
      {"after an astral character", u"a\U0001F600b", 3, Parts{u"a\U0001F600", u"b"}, {}},
      {"before a combining mark", u"e\u0301x", 1, {}, SplitError::charactersCountInconsistency},
      {"after a combining mark", u"e\u0301x", 2, Parts{u"e\u0301", u"x"}, {}},
      {"inside CR LF", u"\r\n", 1, {}, SplitError::charactersCountInconsistency},
      {"inside CR LF in text", u"a\r\nb", 2, {}, SplitError::charactersCountInconsistency},
      {"inside a flag", flag, 2, {}, SplitError::charactersCountInconsistency},
      // One indicator and a pair: one character each side, two in all; the counts balance.
      {"three indicators after the first", threeIndicators, 2, Parts{u"\U0001F1EB", u"\U0001F1F7\U0001F1E9"}, {}},
      {"three indicators after the flag", threeIndicators, 4, Parts{flag, u"\U0001F1E9"}, {}},
      {"inside a joined emoji", u"\U0001F469\u200D\U0001F4BB!", 2, {}, SplitError::charactersCountInconsistency},
      {"after a joined emoji", u"\U0001F469\u200D\U0001F4BB!", 5, Parts{u"\U0001F469\u200D\U0001F4BB", u"!"}, {}},
      {"inside a Hangul syllable", u"\u1100\u1161", 1, {}, SplitError::charactersCountInconsistency},
      {"next to an object character", u"a\uFFFCb", 2, Parts{u"a\uFFFC", u"b"}, {}},
  };
  const SplitByUTF16CodeUnits strategy;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strategy.size(c.text), n(static_cast<std::int64_t>(c.text.size())));
    const auto result = strategy.split(c.text, n(c.prefixSize));
    EXPECT_EQ(failure(result), c.error);
    if (c.parts) {
      ASSERT_TRUE(result.isSuccess());
      EXPECT_EQ(result.get(), *c.parts);
    }
  }
  EXPECT_TRUE(recorder_->texts().empty());
}

// The split must decide exactly as counting the characters of prefix, suffix and whole would,
// also when it reuses the count of a chunk it cut before.
TEST_F(ChunkSplittingTest, CutsAgreeWithCharacterCountsOnRandomText) {
  const std::vector<std::u16string> pieces = {
      u"a", u"b", u" ", u"\u00E9", u"\u0301", u"\u0308", u"\r", u"\n", u"\U0001F600", u"\U0001F469",
      u"\u200D", u"\U0001F4BB", u"\U0001F1EB", u"\U0001F1F7", u"\uFE0F", u"\u1100", u"\u1161", u"\u11A8",
      u"\uAC00", u"\u0915", u"\u094D", u"\u0600", u"\uFFFC", u"\u65E5", u"\U0001F3FB", u"\t"};
  std::mt19937 random(7);
  const SplitByUTF16CodeUnits strategy;
  int cuts = 0;
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    const int length = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(text.begin(), text.end())));

    // Every cut of the text on its own.
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
      const auto result = strategy.split(text, n(static_cast<std::int64_t>(cut)));
      const bool halvesPair = text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF && text[cut] >= 0xDC00 &&
                              text[cut] <= 0xDFFF;
      const bool balanced = characters(std::u16string_view(text).substr(0, cut)) +
                                characters(std::u16string_view(text).substr(cut)) ==
                            characters(text);
      if (halvesPair) {
        EXPECT_EQ(failure(result), SplitError::stringConversionFailure) << cut;
      } else {
        EXPECT_EQ(result.isSuccess(), balanced) << cut;
      }
      ++cuts;
    }

    // Successive cuts of one chunk through a memo, as a reader makes them.
    SplitByUTF16CodeUnits::Memo memo;
    std::u16string rest = text;
    while (rest.size() > 1) {
      const std::size_t cut = 1 + random() % (rest.size() - 1);
      const auto result = strategy.split(rest, n(static_cast<std::int64_t>(cut)), memo);
      EXPECT_EQ(result.isSuccess(), strategy.split(rest, n(static_cast<std::int64_t>(cut))).isSuccess()) << cut;
      if (result.isSuccess()) {
        rest = result.get().second;
        ASSERT_TRUE(memo.characterCount.has_value());
        EXPECT_EQ(*memo.characterCount, characters(rest));
      } else {
        // A refused cut keeps the chunk, and what the memo knows of it still holds.
        if (memo.characterCount) {
          EXPECT_EQ(*memo.characterCount, characters(rest));
        }
        if (random() % 4 == 0) break;
      }
    }
  }
  EXPECT_GT(cuts, 1000);
}

// --- splitAndCheck ---------------------------------------------------------------------

TEST_F(ChunkSplittingTest, SplitAndCheckLogsABrokenPrecondition) {
  const SplitByUTF16CodeUnits strategy;
  EXPECT_EQ(failure(splitAndCheck(strategy, std::u16string(u"abc"), n(0))), SplitError::impossible);
  EXPECT_EQ(recorder_->texts(), std::vector<std::string>{"System: Precondition: expected 0 < 0 < 3"});
  EXPECT_NE(recorder_->entries().front().file.find("ChunkSplittingStrategy.h"), std::string::npos);

  const auto cut = splitAndCheck(strategy, std::u16string(u"abc"), n(1));
  ASSERT_TRUE(cut.isSuccess());
  EXPECT_EQ(cut.get(), (Parts{u"a", u"bc"}));
  EXPECT_EQ(recorder_->texts().size(), 1u);

  // A refused cut logs nothing beyond the precondition.
  EXPECT_EQ(failure(splitAndCheck(strategy, std::u16string(u"e\u0301"), n(1))),
            SplitError::charactersCountInconsistency);
  EXPECT_EQ(recorder_->texts().size(), 1u);
}

// A strategy that breaks the contract: its prefix is always one unit and its suffix two.
struct FixedPartsStrategy {
  using Chunk = std::u16string;
  using Size = IndexOffset;
  using SplitError = SplitByUTF16CodeUnits::SplitError;
  Size size(const Chunk& chunk) const { return IndexOffset(static_cast<std::int64_t>(chunk.size())); }
  foundation::Result<std::pair<Chunk, Chunk>> split(const Chunk&, Size) const { return std::pair(Chunk(u"x"), Chunk(u"yz")); }
};

TEST_F(ChunkSplittingTest, BrokenContractIsLoggedAndTheScannerCountsWithTheRequestedSize) {
  const auto cut = splitAndCheck(FixedPartsStrategy(), std::u16string(u"abcd"), n(2));
  ASSERT_TRUE(cut.isSuccess());
  EXPECT_EQ(cut.get(), (Parts{u"x", u"yz"}));
  EXPECT_EQ(recorder_->texts(), (std::vector<std::string>{"System: Postcondition: expected 1 == 2",
                                                            "System: Postcondition: expected 1 + 2 == 4"}));

  ChunksScanner scanner(FixedPartsStrategy(), std::vector<std::u16string>{u"abcd"});
  ASSERT_TRUE(scanner.readOne(n(2)).isSuccess());
  EXPECT_EQ(scanner.position(), n(2));
  EXPECT_EQ(scanner.peekSize(), n(2));
  EXPECT_EQ(*scanner.peek(), u"yz");
}

// --- SplitChunkByUTF16CodeUnits --------------------------------------------------------------

TEST_F(ChunkSplittingTest, ChunkCutsKeepAttributesAndNeverCutObjects) {
  const ChunkSplit strategy;
  const TextChunk hello(Content::text(u"hello"), kBold);
  const auto cut = strategy.split(hello, n(2));
  ASSERT_TRUE(cut.isSuccess());
  EXPECT_EQ(cut.get().first, TextChunk(Content::text(u"he"), kBold));
  EXPECT_EQ(cut.get().second, TextChunk(Content::text(u"llo"), kBold));

  TextChunk emptyMap(Content::text(u"hello"));
  emptyMap.attributes = Attributes{};  // stored unchanged when set later
  const auto plain = strategy.split(emptyMap, n(1));
  ASSERT_TRUE(plain.isSuccess());
  EXPECT_EQ(plain.get().first.attributes, std::nullopt);
  EXPECT_EQ(plain.get().second.attributes, std::nullopt);

  EXPECT_EQ(failure(strategy.split(TextChunk(Content::text(u"e\u0301x")), n(1))),
            SplitError::charactersCountInconsistency);

  const TextChunk object(Content::object(DeltaTraitsStandard::EmbeddedObject::image(
                             *platform::foundation::URL::fromString("https://a.example/p.png"))),
                         kBold);
  EXPECT_EQ(strategy.size(object), n(1));
  for (std::int64_t size : {0, 1, 2}) EXPECT_EQ(failure(strategy.split(object, n(size))), SplitError::impossible);
}

// --- ChunksScanner -------------------------------------------------------------------------

using TextScanner = ChunksScanner<SplitByUTF16CodeUnits, std::vector<std::u16string>>;

TEST_F(ChunkSplittingTest, ScannerOverNoChunksIsAtTheEnd) {
  TextScanner scanner(SplitByUTF16CodeUnits(), {});
  EXPECT_TRUE(scanner.isAtEnd());
  EXPECT_EQ(scanner.peek(), nullptr);
  EXPECT_EQ(scanner.peekSize(), std::nullopt);
  EXPECT_EQ(scanner.readOne(), std::nullopt);
  const auto read = scanner.readOne(n(3));
  ASSERT_TRUE(read.isSuccess());
  EXPECT_EQ(read.get(), std::nullopt);
  scanner.skipOne();
  EXPECT_EQ(scanner.position(), n(0));
}

TEST_F(ChunkSplittingTest, ScannerHandsOutChunksWholeOrCut) {
  TextScanner scanner(SplitByUTF16CodeUnits(), {u"abc", u"", u"de", u"fgh"});
  EXPECT_EQ(scanner.peekSize(), n(3));
  struct Step {
    std::int64_t maxSize;
    std::u16string read;
    std::int64_t position;
    std::optional<std::u16string> current;
  };
  const std::vector<Step> steps = {
      {2, u"ab", 2, u"c"},   // cut; the tail stays current
      {2, u"c", 3, u""},     // a tail not larger than the maximum goes whole
      {2, u"", 3, u"de"},    // an empty chunk is handed out; the position stays
      {2, u"de", 5, u"fgh"}, // a maximum equal to the size takes the chunk whole
      {1, u"f", 6, u"gh"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.position);
    const auto read = scanner.readOne(n(step.maxSize));
    ASSERT_TRUE(read.isSuccess());
    EXPECT_EQ(read.get(), step.read);
    EXPECT_EQ(scanner.position(), n(step.position));
    ASSERT_NE(scanner.peek(), nullptr);
    EXPECT_EQ(*scanner.peek(), *step.current);
  }
  // skipOne drops the tail of a cut chunk and counts its size.
  scanner.skipOne();
  EXPECT_EQ(scanner.position(), n(8));
  EXPECT_TRUE(scanner.isAtEnd());
  scanner.skipOne();
  EXPECT_EQ(scanner.position(), n(8));
  const auto atEnd = scanner.readOne(n(2));
  ASSERT_TRUE(atEnd.isSuccess());
  EXPECT_EQ(atEnd.get(), std::nullopt);
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(ChunkSplittingTest, RefusedCutChangesNothing) {
  TextScanner scanner(SplitByUTF16CodeUnits(), {u"ok", u"e\u0301x", u"a\U0001F600b"});
  ASSERT_TRUE(scanner.readOne(n(5)).isSuccess());  // "ok"
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(failure(scanner.readOne(n(1))), SplitError::charactersCountInconsistency);
    EXPECT_EQ(*scanner.peek(), u"e\u0301x");
    EXPECT_EQ(scanner.peekSize(), n(3));
    EXPECT_EQ(scanner.position(), n(2));
  }
  EXPECT_EQ(scanner.readOne(n(2)).get(), u"e\u0301");
  EXPECT_EQ(scanner.readOne(n(2)).get(), u"x");
  EXPECT_EQ(failure(scanner.readOne(n(2))), SplitError::stringConversionFailure);
  EXPECT_EQ(scanner.position(), n(5));
  EXPECT_EQ(scanner.readOne(n(3)).get(), u"a\U0001F600");
  EXPECT_EQ(scanner.readOne(), u"b");
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(ChunkSplittingTest, NonPositiveMaximumIsRefusedAndLogged) {
  TextScanner scanner(SplitByUTF16CodeUnits(), {u"abc"});
  EXPECT_EQ(failure(scanner.readOne(n(0))), SplitError::impossible);
  EXPECT_EQ(failure(scanner.readOne(n(-4))), SplitError::impossible);
  EXPECT_EQ(scanner.position(), n(0));
  EXPECT_EQ(*scanner.peek(), u"abc");
  EXPECT_EQ(recorder_->texts(), (std::vector<std::string>{"System: Precondition: expected 0 < 0 < 3",
                                                            "System: Precondition: expected 0 < -4 < 3"}));
}

TEST_F(ChunkSplittingTest, CopiesAndMovesReadOnIndependently) {
  TextScanner original(SplitByUTF16CodeUnits(), {u"abc", u"de", u"f"});
  ASSERT_TRUE(original.readOne(n(1)).isSuccess());
  TextScanner copy = original;
  EXPECT_EQ(original.readOne(), u"bc");
  EXPECT_EQ(original.readOne(), u"de");

  EXPECT_EQ(copy.position(), n(1));
  EXPECT_EQ(copy.readOne(n(1)).get(), u"b");
  TextScanner moved = std::move(copy);
  EXPECT_EQ(moved.readOne(), u"c");
  EXPECT_EQ(moved.readOne(), u"de");
  moved = original;
  EXPECT_EQ(moved.readOne(), u"f");
  EXPECT_TRUE(moved.isAtEnd());
  EXPECT_EQ(original.position(), n(5));
}

}  // namespace
}  // namespace lx::delta
