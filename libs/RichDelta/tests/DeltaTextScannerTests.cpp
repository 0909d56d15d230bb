#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RichDelta/Typed/DeltaTextScanner.h"

namespace lx::delta {
namespace {

using Attribute = Attributes::Attribute;
using Chunk = DeltaText::Chunk;
using Scanner = DeltaText::Scanner;
using SplitError = SplitByUTF16CodeUnits::SplitError;

const Attributes kBold{Attribute::bold(true)};
const Attributes kHeader{Attribute::header(2)};
IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Content picture() {
  return Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString("https://a.example/p.png")));
}
Chunk text(std::u16string value, std::optional<Attributes> attributes = std::nullopt) {
  return Chunk(Content::text(std::move(value)), std::move(attributes));
}
// A text of exactly these chunks (the delta is not merged).
DeltaText textOf(const std::vector<Chunk>& chunks) {
  std::vector<Operation> operations;
  for (const auto& chunk : chunks) operations.push_back(Operation::insert(chunk.content, chunk.attributes));
  return DeltaText::make(Delta(std::move(operations))).get();
}
std::optional<SplitError::Case> failure(const foundation::Result<void>& result) {
  if (result.isSuccess()) return std::nullopt;
  return result.error()->as<SplitError>()->value();
}

TEST(DeltaTextScannerTest, EmptyText) {
  Scanner scanner(DeltaText{});
  EXPECT_TRUE(scanner.isAtEnd());
  EXPECT_EQ(scanner.peek(), nullptr);
  EXPECT_EQ(scanner.peekSize(), std::nullopt);
  EXPECT_EQ(scanner.readOne(), std::nullopt);
  std::vector<Chunk> read;
  scanner.readAll(read);
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(scanner.skipUpToLineFeed().isSuccess());
  EXPECT_EQ(scanner.position(), n(0));
}

TEST(DeltaTextScannerTest, ReadAllReadsStretchesOfUnits) {
  const DeltaText helloWorld = textOf({text(u"hello", kBold), text(u"world")});
  struct Case {
    std::int64_t size;
    std::vector<Chunk> read;
    std::int64_t position;
    std::optional<Chunk> current;
  };
  const std::vector<Case> cases = {
      {7, {text(u"hello", kBold), text(u"wo")}, 7, text(u"rld")},  // ends inside a chunk
      {5, {text(u"hello", kBold)}, 5, text(u"world")},              // ends at a boundary
      {20, {text(u"hello", kBold), text(u"world")}, 10, {}},        // stops at the end
      {0, {}, 0, text(u"hello", kBold)},
      {-3, {}, 0, text(u"hello", kBold)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Scanner scanner(helloWorld);
    std::vector<Chunk> read;
    EXPECT_TRUE(scanner.readAll(n(c.size), read).isSuccess());
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(scanner.position(), n(c.position));
    EXPECT_EQ(scanner.isAtEnd(), !c.current.has_value());
    if (c.current) {
      EXPECT_EQ(*scanner.peek(), *c.current);
    }
  }

  // "No limit" after a first read does not overflow.
  Scanner scanner(helloWorld);
  std::vector<Chunk> read;
  ASSERT_TRUE(scanner.readAll(n(2), read).isSuccess());
  ASSERT_TRUE(scanner.readAll(IndexOffset::max(), read).isSuccess());
  EXPECT_EQ(read, (std::vector<Chunk>{text(u"he", kBold), text(u"llo", kBold), text(u"world")}));
  EXPECT_TRUE(scanner.isAtEnd());
}

TEST(DeltaTextScannerTest, ReadAllStopsAtARefusedCutKeepingWhatItRead) {
  Scanner scanner(textOf({text(u"ab"), text(u"e\u0301x", kBold)}));
  std::vector<Chunk> read;
  EXPECT_EQ(failure(scanner.readAll(n(3), read)), SplitError::charactersCountInconsistency);
  EXPECT_EQ(read, std::vector<Chunk>{text(u"ab")});
  EXPECT_EQ(scanner.position(), n(2));
  EXPECT_EQ(*scanner.peek(), text(u"e\u0301x", kBold));
  EXPECT_TRUE(scanner.readAll(n(2), read).isSuccess());
  EXPECT_EQ(read.back(), text(u"e\u0301", kBold));
  scanner.readAll(read);
  EXPECT_EQ(read.back(), text(u"x", kBold));
  EXPECT_TRUE(scanner.isAtEnd());
}

TEST(DeltaTextScannerTest, ReadOneCutsTextButNeverObjects) {
  Scanner scanner(textOf({Chunk(picture(), kBold), text(u"a\U0001F600b")}));
  EXPECT_EQ(scanner.peekSize(), n(1));
  EXPECT_EQ(scanner.readOne(n(1)).get(), Chunk(picture(), kBold));
  const auto refused = scanner.readOne(n(2));
  ASSERT_TRUE(refused.isFailure());
  EXPECT_TRUE(refused.error()->matches(SplitError(SplitError::stringConversionFailure)));
  EXPECT_EQ(*scanner.peek(), text(u"a\U0001F600b"));
  EXPECT_EQ(scanner.readOne(n(3)).get(), text(u"a\U0001F600"));
  EXPECT_EQ(*scanner.peek(), text(u"b"));
  EXPECT_EQ(scanner.position(), n(4));
}

TEST(DeltaTextScannerTest, SkipUpToLineFeedStopsBeforeIt) {
  Scanner scanner(textOf({text(u"ab"), Chunk(picture()), text(u""), text(u"c\nd", kHeader)}));
  ASSERT_TRUE(scanner.skipUpToLineFeed().isSuccess());
  EXPECT_EQ(scanner.position(), n(4));
  EXPECT_EQ(*scanner.peek(), text(u"\nd", kHeader));
  ASSERT_TRUE(scanner.skipUpToLineFeed().isSuccess());  // already there: no move
  EXPECT_EQ(scanner.position(), n(4));
  EXPECT_EQ(scanner.readOne(n(1)).get(), text(u"\n", kHeader));
  ASSERT_TRUE(scanner.skipUpToLineFeed().isSuccess());  // none left: to the end
  EXPECT_TRUE(scanner.isAtEnd());
  EXPECT_EQ(scanner.position(), n(6));

  // An empty chunk is handed out without moving.
  Scanner withEmpty(textOf({text(u""), text(u"x")}));
  EXPECT_EQ(withEmpty.readOne(), text(u""));
  EXPECT_EQ(withEmpty.position(), n(0));
  EXPECT_EQ(withEmpty.readOne(), text(u"x"));
}

TEST(DeltaTextScannerTest, SkipUpToLineFeedCannotSplitCRLF) {
  Scanner scanner(textOf({text(u"xy"), text(u"a\r\nb")}));
  EXPECT_EQ(failure(scanner.skipUpToLineFeed()), SplitError::charactersCountInconsistency);
  EXPECT_EQ(scanner.position(), n(2));  // "xy" stays dropped
  EXPECT_EQ(*scanner.peek(), text(u"a\r\nb"));
  ASSERT_TRUE(scanner.skipUpTo(u'\r').isSuccess());
  EXPECT_EQ(scanner.position(), n(3));
}

// The line-attribute look-ahead of a diff patcher: a copy runs ahead to the end of the line
// while the original stays where it was.
TEST(DeltaTextScannerTest, CopiesScanIndependently) {
  const DeltaText document = textOf({text(u"Title", kBold), text(u"\n", kHeader), text(u"body\n")});
  Scanner scanner(document);
  ASSERT_TRUE(scanner.readOne(n(2)).isSuccess());
  Scanner lookAhead = scanner;
  ASSERT_TRUE(lookAhead.skipUpToLineFeed().isSuccess());
  EXPECT_EQ(*lookAhead.peek(), text(u"\n", kHeader));
  EXPECT_EQ(lookAhead.position(), n(5));
  EXPECT_EQ(*scanner.peek(), text(u"tle", kBold));
  EXPECT_EQ(scanner.position(), n(2));
  std::vector<Chunk> rest;
  scanner.readAll(rest);
  EXPECT_EQ(rest, (std::vector<Chunk>{text(u"tle", kBold), text(u"\n", kHeader), text(u"body\n")}));
  EXPECT_EQ(scanner.position(), n(11));
}

}  // namespace
}  // namespace lx::delta
