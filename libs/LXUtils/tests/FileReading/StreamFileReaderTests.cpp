#include "LXUtils/FileReading/StreamFileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace lx::utils {
namespace {

using platform::foundation::URL;

class StreamFileReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "StreamFileReaderTest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  URL write(const std::string& content, const std::string& name = "file.txt") {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return URL::fileURLWithPath(path.string());
  }

  std::shared_ptr<StreamFileReader> open(const URL& url, std::string_view delimiter, std::int64_t chunkSize,
                                         std::int64_t maximumLineLength = StreamFileReader::defaultMaximumLineLength) {
    auto made = StreamFileReader::make(url, delimiter, chunkSize, maximumLineLength);
    EXPECT_TRUE(made.isSuccess()) << (made.error() ? made.error()->sanitizedDescription() : "");
    return made.value().value_or(nullptr);
  }

  static std::vector<std::string> readAll(StreamFileReader& reader) {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = reader.nextLine()) lines.push_back(*line);
    return lines;
  }

  std::filesystem::path folder_;
};

TEST_F(StreamFileReaderTest, SplitsLinesAtTheDelimiterWhateverTheChunkSize) {
  struct Case {
    std::string content;
    std::string delimiter;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"", "\n", {}},
      {"one", "\n", {"one"}},
      {"one\n", "\n", {"one"}},
      {"one\ntwo", "\n", {"one", "two"}},
      {"one\n\ntwo\n", "\n", {"one", "", "two"}},
      {"\n", "\n", {""}},
      {"a\r\nb\r\n\r\nc", "\r\n", {"a", "b", "", "c"}},
      {"a\rb\r\n", "\r\n", {"a\rb"}},
      {"x--y----z-", "--", {"x", "y", "", "z-"}},
      {"a line much longer than any chunk here\nshort", "\n", {"a line much longer than any chunk here", "short"}},
      {"h\xC3\xA9llo\n\xE2\x82\xAC\n", "\n", {"h\xC3\xA9llo", "\xE2\x82\xAC"}},
      {"\xC3\xA9||\xC3\xA9", "||", {"\xC3\xA9", "\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    const URL url = write(c.content);
    for (std::int64_t chunkSize : {1, 2, 3, 5, 4096}) {
      auto reader = open(url, c.delimiter, chunkSize);
      ASSERT_NE(reader, nullptr);
      EXPECT_EQ(readAll(*reader), c.expected) << "content \"" << c.content << "\" chunk size " << chunkSize;
      EXPECT_EQ(reader->nextLine(), std::nullopt);
      EXPECT_EQ(reader->nextLine(), std::nullopt);
    }
  }
}

TEST_F(StreamFileReaderTest, InvalidUTF8BecomesReplacementCharacters) {
  const URL url = write("ok\xFF\xFE!\n\xC3\n");
  auto reader = open(url, "\n", 4);
  EXPECT_EQ(readAll(*reader), (std::vector<std::string>{"ok\xEF\xBF\xBD\xEF\xBF\xBD!", "\xEF\xBF\xBD"}));
}

TEST_F(StreamFileReaderTest, RewindStartsAgainAndIteratorsShareThePosition) {
  auto reader = open(write("1\n2\n3\n"), "\n", 2);
  EXPECT_EQ(reader->nextLine(), "1");
  std::vector<std::string> rest;
  for (const std::string& line : *reader) rest.push_back(line);
  EXPECT_EQ(rest, (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(reader->nextLine(), std::nullopt);

  reader->rewind();
  auto iterator = reader->makeIterator();
  EXPECT_EQ(iterator.next(), "1");
  EXPECT_EQ(reader->nextLine(), "2");
  EXPECT_EQ(iterator.next(), "3");
  EXPECT_EQ(iterator.next(), std::nullopt);

  reader->rewind();
  EXPECT_EQ(readAll(*reader), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(StreamFileReaderTest, AnIteratorKeepsTheReaderAlive) {
  auto reader = open(write("a\nb\n"), "\n", 4096);
  auto iterator = reader->makeIterator();
  reader.reset();
  EXPECT_EQ(iterator.next(), "a");
  EXPECT_EQ(iterator.next(), "b");
  EXPECT_EQ(iterator.next(), std::nullopt);
}

TEST_F(StreamFileReaderTest, CloseEndsReading) {
  auto reader = open(write("a\nb\n"), "\n", 1);
  EXPECT_EQ(reader->nextLine(), "a");
  reader->close();
  EXPECT_EQ(reader->nextLine(), std::nullopt);
  reader->rewind();
  EXPECT_EQ(reader->nextLine(), std::nullopt);
  reader->close();
  EXPECT_EQ(reader->nextLine(), std::nullopt);
}

TEST_F(StreamFileReaderTest, AChunkSizeOfZeroReadsNothing) {
  auto reader = open(write("a\nb\n"), "\n", 0);
  EXPECT_EQ(reader->nextLine(), std::nullopt);
}

TEST_F(StreamFileReaderTest, TheFileFollowsTheReaderAsItGrows) {
  const URL url = write("a\n");
  auto reader = open(url, "\n", 4096);
  EXPECT_EQ(reader->nextLine(), "a");
  EXPECT_EQ(reader->nextLine(), std::nullopt);
  std::ofstream(folder_ / "file.txt", std::ios::app) << "b\n";
  EXPECT_EQ(reader->nextLine(), std::nullopt);  // at the end until rewound
  reader->rewind();
  EXPECT_EQ(readAll(*reader), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StreamFileReaderTest, OverlongLinesComeInPiecesAndLoseNothing) {
  struct Case {
    std::string content;
    std::string delimiter;
    std::int64_t limit;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"abcdefghij", "\n", 4, {"abcd", "efgh", "ij"}},
      {"abcdefgh\nxy\n", "\n", 4, {"abcd", "efgh", "xy"}},
      {"abcd\nabcde\n", "\n", 4, {"abcd", "abcd", "e"}},
      {"abc\r\nabcd\r\nabcde", "\r\n", 4, {"abc", "abcd", "abcd", "e"}},
      // A cut never splits a character when a piece remains before it.
      {"ab\xE2\x82\xAC" "cd", "\n", 4, {"ab", "\xE2\x82\xAC" "c", "d"}},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\n", 5, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}},
  };
  for (const Case& c : cases) {
    const URL url = write(c.content);
    for (std::int64_t chunkSize : {1, 3, 4096}) {
      auto reader = open(url, c.delimiter, chunkSize, c.limit);
      EXPECT_EQ(readAll(*reader), c.expected) << "content \"" << c.content << "\" chunk size " << chunkSize;
    }
  }
}

TEST_F(StreamFileReaderTest, AFileWithoutDelimitersKeepsTheBufferBounded) {
  const std::string content(1 << 20, 'x');
  auto reader = open(write(content), "\n", 4096, 64 * 1024);
  std::size_t total = 0;
  int pieces = 0;
  while (std::optional<std::string> line = reader->nextLine()) {
    EXPECT_LE(line->size(), 64u * 1024);
    total += line->size();
    ++pieces;
  }
  EXPECT_EQ(total, content.size());
  EXPECT_EQ(pieces, 16);
}

TEST_F(StreamFileReaderTest, FilesThatCannotBeReadFailWithTheSystemsError) {
  auto missing = StreamFileReader::make(URL::fileURLWithPath((folder_ / "missing.txt").string()), "\n", 4096);
  ASSERT_TRUE(missing.isFailure());
  EXPECT_EQ(missing.error().value()->errorDomain(), "NSCocoaErrorDomain");
  EXPECT_EQ(missing.error().value()->errorCode(), 260);
  ASSERT_TRUE(missing.error().value()->underlyingError().has_value());
  EXPECT_EQ(missing.error().value()->underlyingError()->base().errorDomain(), "NSPOSIXErrorDomain");
  EXPECT_EQ(missing.error().value()->underlyingError()->base().errorCode(), ENOENT);

  auto folder = StreamFileReader::make(URL::fileURLWithPath(folder_.string()), "\n", 4096);
  ASSERT_TRUE(folder.isFailure());
  EXPECT_EQ(folder.error().value()->underlyingError()->base().errorCode(), EISDIR);

  auto web = StreamFileReader::make(*URL::fromString("https://example.com/log.txt"), "\n", 4096);
  EXPECT_TRUE(web.isFailure());

  if (geteuid() != 0) {  // root reads anything
    const URL locked = write("secret\n", "locked.txt");
    ::chmod((folder_ / "locked.txt").c_str(), 0);
    auto refused = StreamFileReader::make(locked, "\n", 4096);
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.error().value()->errorCode(), 257);
  }
}

TEST_F(StreamFileReaderTest, ArgumentsThatCannotWorkAreRefused) {
  const URL url = write("a\n");
  struct Case {
    std::string delimiter;
    std::int64_t chunkSize;
    std::int64_t limit;
    StreamFileReaderError::Case error;
  };
  const Case cases[] = {
      {"", 4096, 100, StreamFileReaderError::emptyDelimiter},
      {"\n", -1, 100, StreamFileReaderError::invalidChunkSize},
      {"\n", 4096, 0, StreamFileReaderError::invalidMaximumLineLength},
  };
  for (const Case& c : cases) {
    auto made = StreamFileReader::make(url, c.delimiter, c.chunkSize, c.limit);
    ASSERT_TRUE(made.isFailure());
    EXPECT_TRUE(made.error()->matches(StreamFileReaderError(c.error)));
  }
}

}  // namespace
}  // namespace lx::utils
