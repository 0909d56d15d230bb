#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using Attribute = Attributes::Attribute;

const Attributes kBold{Attribute::bold(true)};
const Attributes kItalic{Attribute::italic(true)};
const Attributes kHeader{Attribute::header(1)};
const std::string kFailedCut =
    "System: Failed to convert sliced text to string due to invalid indexes passed to Delta operation";

IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
Operation img(const char* url, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(
      Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString(url))),
      std::move(attributes));
}
Operation ret(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::retain(n(count), std::move(attributes));
}
Operation del(std::int64_t count) { return Operation::delete_(n(count)); }
Delta ops(std::vector<Operation> operations) { return Delta(std::move(operations)); }

std::string describe(const std::optional<Delta>& delta) { return delta ? delta->debugDescription() : "none"; }

class DeltaAlgorithmTest : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::MemoryLogSender> recorder_ = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  foundation::ScopedLogSender installed_{recorder_};
};

// --- slice

struct SliceCase {
  const char* name;
  Delta delta;
  std::int64_t from;
  std::int64_t to;
  Delta expected;
};

using SliceTest = DeltaAlgorithmTest;

TEST_F(SliceTest, CutsThePiecesBetweenTwoOffsets) {
  const SliceCase cases[] = {
      {"inside one text", ops({ins(u"abcd")}), 1, 3, ops({ins(u"bc")})},
      {"to beyond the end", ops({ins(u"ab", kBold), ins(u"cd")}), 0, 99, ops({ins(u"ab", kBold), ins(u"cd")})},
      {"from not below to", ops({ins(u"abcd")}), 2, 2, ops({})},
      {"to at most 0", ops({ins(u"abcd")}), -3, 0, ops({})},
      {"negative from counts as 0", ops({ins(u"abcd")}), -3, 2, ops({ins(u"ab")})},
      {"attributes kept per piece", ops({ins(u"ab", kBold), ins(u"cd")}), 1, 3, ops({ins(u"b", kBold), ins(u"c")})},
      {"equal neighbours stay apart", ops({ins(u"ab"), ins(u"cd")}), 1, 3, ops({ins(u"b"), ins(u"c")})},
      {"a change counts retains and deletes", ops({ret(2), del(3), ins(u"x")}), 1, 6,
       ops({ret(1), del(3), ins(u"x")})},
      {"retain attributes kept", ops({ret(4, kItalic)}), 1, 3, ops({ret(2, kItalic)})},
      {"astral pair whole", ops({ins(u"a\U0001F600b")}), 1, 3, ops({ins(u"\U0001F600")})},
      {"regional indicators cut between flags", ops({ins(u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA")}), 2, 8,
       ops({ins(u"\U0001F1F7\U0001F1E9\U0001F1EA")})},
      {"combining mark cut off its base", ops({ins(u"e\u0301x")}), 1, 3, ops({ins(u"\u0301x")})},
      {"CR LF split", ops({ins(u"a\r\nb")}), 2, 4, ops({ins(u"\nb")})},
      {"an embed is never cut", ops({ins(u"a"), img("https://a.example/i.png", kBold), ins(u"b")}), 1, 2,
       ops({img("https://a.example/i.png", kBold)})},
      {"an embed skipped whole", ops({img("https://a.example/i.png"), ins(u"bc")}), 1, 2, ops({ins(u"b")})},
  };
  for (const auto& c : cases) {
    const std::optional<Delta> sliced = c.delta.slice(n(c.from), n(c.to));
    EXPECT_TRUE(sliced == c.expected) << c.name << ": " << describe(sliced);
  }
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(SliceTest, ACutInsideASurrogatePairGivesNoDeltaInsteadOfShorterText) {
  // The cut at the start (1) or at the end (3) falls between the halves of an astral character.
  const Delta document = ops({ins(u"\U0001F600x"), ins(u"y\U0001F44D", kBold)});
  EXPECT_EQ(document.slice(n(1), n(3)), std::nullopt);
  EXPECT_EQ(document.slice(n(0), n(5)), std::nullopt);
  EXPECT_EQ(recorder_->texts(), (std::vector<std::string>{kFailedCut, kFailedCut}));
  // Cuts on code point boundaries around them are fine.
  EXPECT_TRUE(document.slice(n(2), n(6)) == ops({ins(u"x"), ins(u"y\U0001F44D", kBold)}));
}

TEST_F(SliceTest, LeavesTheReceiverUnchanged) {
  const Delta document = ops({ins(u"ab"), ins(u"cd", kBold)});
  const Delta copy = document;
  (void)document.slice(n(1), n(3));
  EXPECT_TRUE(document == copy);
}

// --- invert

struct InvertCase {
  const char* name;
  Delta change;
  Delta base;
  Delta expected;
};

using InvertTest = DeltaAlgorithmTest;

TEST_F(InvertTest, BuildsTheChangeThatUndoes) {
  const Attributes boldNil{Attribute::bold(std::nullopt)};
  const InvertCase cases[] = {
      {"insert becomes delete", ops({ret(1), ins(u"x")}), ops({ins(u"ab")}), ops({ret(1), del(1)})},
      {"delete brings the content back", ops({ret(1), del(1)}), ops({ins(u"abc", kBold)}),
       ops({ret(1), ins(u"b", kBold)})},
      {"format over mixed base", ops({ret(2, kBold)}), ops({ins(u"a", kBold), ins(u"b")}),
       ops({ret(1), ret(1, boldNil)})},
      {"format over other format", ops({ret(2, kBold)}), ops({ins(u"ab", kItalic)}), ops({ret(2, boldNil)})},
      {"embed insert", ops({img("https://a.example/i.png")}), ops({ins(u"a")}), ops({del(1)})},
      {"embed delete", ops({ret(1), del(1)}), ops({ins(u"a"), img("https://a.example/i.png", kBold), ins(u"b")}),
       ops({ret(1), img("https://a.example/i.png", kBold)})},
      {"empty attribute map is a plain retain", ops({ret(1, Attributes()), del(1)}), ops({ins(u"ab")}),
       ops({ret(1), ins(u"b")})},
      {"trailing plain retain chopped", ops({del(1), ret(3)}), ops({ins(u"abcd")}), ops({ins(u"a")})},
      {"deleted astral text and CR LF", ops({ret(1), del(4)}), ops({ins(u"a\U0001F600\r\nb")}),
       ops({ret(1), ins(u"\U0001F600\r\n")})},
      {"deleted text merges across base operations", ops({del(2)}), ops({ins(u"a"), ins(u"b")}), ops({ins(u"ab")})},
      {"insert and delete at one place", ops({ins(u"xy"), del(1)}), ops({ins(u"e\u0301")}),
       ops({ins(u"e"), del(2)})},
      {"beyond the end restores what the base holds", ops({ret(1), del(5)}), ops({ins(u"ab")}),
       ops({ret(1), ins(u"b")})},
      {"format beyond the end", ops({ret(4, kBold)}), ops({ins(u"ab")}), ops({ret(2, boldNil)})},
      {"header over a line feed", ops({ret(1), ret(1, kHeader)}), ops({ins(u"a"), ins(u"\n", kItalic)}),
       ops({ret(1), ret(1, Attributes{Attribute::header(std::nullopt)})})},
      {"empty change", ops({}), ops({ins(u"ab")}), ops({})},
  };
  for (const auto& c : cases) {
    const std::optional<Delta> inverse = c.change.invert(c.base);
    EXPECT_TRUE(inverse == c.expected) << c.name << ": " << describe(inverse);
  }
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(InvertTest, ABaseCutInsideASurrogatePairGivesNoInverse) {
  const Delta base = ops({ins(u"a\U0001F600b")});
  // The delete starts between the halves of the emoji.
  EXPECT_EQ(ops({ret(2), del(2)}).invert(base), std::nullopt);
  // The format ends between them.
  EXPECT_EQ(ops({ret(2, kBold)}).invert(base), std::nullopt);
  EXPECT_EQ(recorder_->texts(), (std::vector<std::string>{kFailedCut, kFailedCut}));
  // A plain retain that ends there cuts nothing.
  EXPECT_TRUE(ops({ret(2), ins(u"x")}).invert(base) == ops({ret(2), del(1)}));
}

// --- eachLine

struct LineCall {
  std::int64_t number;
  Delta line;
  std::optional<Attributes> attributes;
  friend bool operator==(const LineCall&, const LineCall&) = default;
};

std::string describe(const std::vector<LineCall>& calls) {
  std::string text;
  for (const auto& call : calls) {
    text += std::to_string(call.number) + " " + call.line.debugDescription() + " " +
            (call.attributes ? call.attributes->debugDescription() : "nil") + "; ";
  }
  return text;
}

std::vector<LineCall> lines(const Delta& delta, std::u16string_view separator = Delta::defaultLineSeparator,
                            std::int64_t stopAt = -1) {
  std::vector<LineCall> calls;
  const auto result = delta.eachLine(separator, [&](std::int64_t number, const Delta& line,
                                                    const std::optional<Attributes>& attributes) {
    calls.push_back({number, line, attributes});
    return number != stopAt;
  });
  EXPECT_TRUE(result.isSuccess());
  return calls;
}

struct LinesCase {
  const char* name;
  Delta delta;
  std::u16string separator;
  std::int64_t stopAt;
  std::vector<LineCall> expected;
};

using EachLineTest = DeltaAlgorithmTest;

TEST_F(EachLineTest, HandsOutLinesWithTheirSeparatorsAttributes) {
  const Delta a = ops({ins(u"a")});
  const Delta b = ops({ins(u"b")});
  const LinesCase cases[] = {
      {"separator attributes", ops({ins(u"a"), ins(u"\n", kHeader), ins(u"b"), ins(u"\n", kItalic)}), u"\n", -1,
       {{0, a, kHeader}, {1, b, kItalic}}},
      {"empty line between", ops({ins(u"a\n\nb")}), u"\n", -1, {{0, a, {}}, {1, ops({}), {}}, {2, b, {}}}},
      {"last line without separator", ops({ins(u"a\nb", kBold)}), u"\n", -1,
       {{0, ops({ins(u"a", kBold)}), kBold}, {1, ops({ins(u"b", kBold)}), {}}}},
      {"stop on line 0", ops({ins(u"a\nb\nc")}), u"\n", 0, {{0, a, {}}}},
      {"stop skips the final call", ops({ins(u"a\nb")}), u"\n", 0, {{0, a, {}}}},
      {"retain ends the walk without the pending line", ops({ins(u"a\nb"), ret(1), ins(u"\n")}), u"\n", -1,
       {{0, a, {}}}},
      {"leading retain: no call", ops({ret(1), ins(u"a\n")}), u"\n", -1, {}},
      {"delete ends the walk", ops({ins(u"a\n"), del(1), ins(u"b\n")}), u"\n", -1, {{0, a, {}}}},
      {"embed inside a line", ops({ins(u"a"), img("https://a.example/i.png"), ins(u"b\n")}), u"\n", -1,
       {{0, ops({ins(u"a"), img("https://a.example/i.png"), ins(u"b")}), {}}}},
      {"separator inside attributed insert", ops({ins(u"a\nb", kItalic), ins(u"\n", kHeader)}), u"\n", -1,
       {{0, ops({ins(u"a", kItalic)}), kItalic}, {1, ops({ins(u"b", kItalic)}), kHeader}}},
      {"pieces merge within a line", ops({ins(u"a"), ins(u"b"), ins(u"\n")}), u"\n", -1,
       {{0, ops({ins(u"ab")}), {}}}},
      {"astral, combining and flags stay whole", ops({ins(u"\U0001F600e\u0301\n\U0001F1EB\U0001F1F7")}), u"\n", -1,
       {{0, ops({ins(u"\U0001F600e\u0301")}), {}}, {1, ops({ins(u"\U0001F1EB\U0001F1F7")}), {}}}},
      {"CR LF separator", ops({ins(u"a\r\nb\r\n", kBold)}), u"\r\n", -1,
       {{0, ops({ins(u"a", kBold)}), kBold}, {1, ops({ins(u"b", kBold)}), kBold}}},
      {"CR LF is two lines' worth with LF", ops({ins(u"a\r\nb")}), u"\n", -1,
       {{0, ops({ins(u"a\r")}), {}}, {1, b, {}}}},
      {"two-unit separator split over inserts is not found", ops({ins(u"a\r"), ins(u"\nb")}), u"\r\n", -1,
       {{0, ops({ins(u"a\r\nb")}), {}}}},
      {"astral separator", ops({ins(u"a\U0001F44Db")}), u"\U0001F44D", -1, {{0, a, {}}, {1, b, {}}}},
      {"empty document", ops({}), u"\n", -1, {}},
      {"empty separator never matches", ops({ins(u"a\nb")}), u"", -1, {{0, ops({ins(u"a\nb")}), {}}}},
      {"empty insert ends no line", ops({ins(u"a"), ins(u""), ins(u"b")}), u"\n", -1, {{0, ops({ins(u"ab")}), {}}}},
  };
  for (const auto& c : cases) {
    const auto calls = lines(c.delta, c.separator, c.stopAt);
    EXPECT_EQ(calls, c.expected) << c.name << ": " << describe(calls);
  }
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(EachLineTest, ABodyFailureStopsTheWalkAndReachesTheCaller) {
  const Delta document = ops({ins(u"a\nb\nc\n")});
  const auto failure = foundation::OptionalError<int>::empty("line 1");
  std::vector<std::int64_t> seen;
  const auto returned = document.eachLine(
      Delta::defaultLineSeparator,
      [&](std::int64_t number, const Delta&, const std::optional<Attributes>&) -> foundation::Result<bool> {
        seen.push_back(number);
        if (number == 1) return failure;
        return true;
      });
  ASSERT_TRUE(returned.isFailure());
  EXPECT_TRUE(returned.error()->matches(failure));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1}));

  // A thrown Error counts the same, also from the final call for a line without separator.
  seen.clear();
  const auto thrown = ops({ins(u"a\nb")}).eachLine(
      Delta::defaultLineSeparator, [&](std::int64_t number, const Delta&, const std::optional<Attributes>&) -> bool {
        seen.push_back(number);
        if (number == 1) throw foundation::Error(failure);
        return true;
      });
  ASSERT_TRUE(thrown.isFailure());
  EXPECT_TRUE(thrown.error()->matches(failure));
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1}));
}

TEST_F(EachLineTest, ASeparatorThatSplitsASurrogatePairEndsTheWalkWithoutLosingText) {
  // A lone low surrogate as separator would cut the emoji in two.
  EXPECT_EQ(lines(ops({ins(u"a\n\U0001F600b")}), u"\xDE00"), (std::vector<LineCall>{}));
  EXPECT_EQ(recorder_->texts(), (std::vector<std::string>{kFailedCut}));
}

TEST_F(DeltaAlgorithmTest, NegativeCountsGiveNoSliceAndNoInverse) {
  // Only a delta built from a list can hold them; decoding refuses them.
  EXPECT_EQ(ops({ret(-2), ins(u"x")}).slice(n(0), n(5)), std::nullopt);
  EXPECT_EQ(ops({ret(1), del(-1)}).invert(ops({ins(u"ab")})), std::nullopt);
  EXPECT_EQ(ops({ret(1), del(1)}).invert(ops({ins(u"a"), ret(-3)})), std::nullopt);
}

// --- DeltaError

TEST(DeltaErrorTest, NamesItsCasesAndKeepsTheDescriptionOutOfLogs) {
  const foundation::Error nonDocument = Delta::DeltaError::diffCalledNonDocument("argument is not a document");
  EXPECT_EQ(nonDocument->errorDomain(), "RichDelta.GenericDelta<DeltaTraitsStandard>.DeltaError");
  EXPECT_EQ(nonDocument->errorCode(), 0);
  EXPECT_EQ(nonDocument->errorCase()->text(), "diffCalledNonDocument");
  EXPECT_EQ(nonDocument.sanitizedDescription().find("argument"), std::string::npos);
  EXPECT_EQ(nonDocument->debugDescription(), "diffCalledNonDocument(description: \"argument is not a document\")");
  EXPECT_EQ(nonDocument.as<DeltaError>()->description(), "argument is not a document");

  const foundation::Error invalid = DeltaError::invalidDiffResult(std::vector<std::any>{1, std::string("x")});
  EXPECT_EQ(invalid->errorCode(), 1);
  EXPECT_EQ(invalid->errorCase()->text(), "invalidDiffResult");
  EXPECT_EQ(invalid.as<DeltaError>()->diffResult()->size(), 2u);
  EXPECT_FALSE(DeltaError::invalidDiffResult(std::nullopt).diffResult().has_value());
}

}  // namespace
}  // namespace lx::delta
