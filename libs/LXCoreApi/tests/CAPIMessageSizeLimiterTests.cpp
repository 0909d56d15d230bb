#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/CAPIMessageSizeLimiter.h"
#include "LXFoundation/Foundation/GenericError.h"

namespace lx::coreapi {
namespace {

struct StoredEntry {
  std::string key;
  std::string data;
  friend bool operator==(const StoredEntry&, const StoredEntry&) = default;
};

// What goes on the wire for a stored entry.
struct StorageEntry {
  std::string key;
  std::string data;
};
void to_json(nlohmann::json& json, const StorageEntry& entry) { json = {{"data", entry.data}, {"key", entry.key}}; }

using TextLimiter = CAPIMessageSizeLimiter<std::string, std::string>;

TextLimiter textLimiter(std::int64_t max, std::int64_t padding, JSONEncoder encoder = plainJSONEncoder()) {
  return TextLimiter(std::move(encoder), max, padding, [](const std::string& text) { return text; });
}

// "abcdefgh" encodes as ten bytes with its quotes.
const std::string kTen1 = "abcdefgh", kTen2 = "ijklmnop", kTen3 = "qrstuvwx";

TEST(CAPIMessageSizeLimiterTests, KeepsTheLongestPrefixThatFitsUnderMaxMinusPadding) {
  struct Row {
    const char* name;
    std::vector<std::string> input;
    std::int64_t max;
    std::int64_t padding;
    std::vector<std::string> kept;
    std::int64_t size;
  };
  const std::vector<Row> rows{
      {"empty input", {}, 100, 0, {}, 2},
      {"commas from the second value on: 2 + 10 + 11 + 11", {kTen1, kTen2, kTen3}, 34, 0, {kTen1, kTen2, kTen3}, 34},
      {"one byte short", {kTen1, kTen2, kTen3}, 33, 0, {kTen1, kTen2}, 23},
      {"padding is kept free", {kTen1, kTen2, kTen3}, 1034, 1000, {kTen1, kTen2, kTen3}, 34},
      {"limit equal to padding keeps nothing", {"a"}, 1000, 1000, {}, 2},
      {"padding above the limit keeps nothing", {"a"}, 10, 1000, {}, 2},
      {"a negative limit keeps nothing", {"a"}, -5, 0, {}, 2},
      {"a difference that overflows keeps nothing", {"a"}, std::numeric_limits<std::int64_t>::min(), 1, {}, 2},
      {"a first value too big keeps nothing", {std::string(20, 'x'), "a"}, 20, 0, {}, 2},
      {"a later smaller value is not taken", {kTen1, std::string(30, 'x'), "a"}, 30, 0, {kTen1}, 12},
  };
  for (const Row& row : rows) {
    const auto result = textLimiter(row.max, row.padding).limit(row.input);
    EXPECT_EQ(result.objects, row.kept) << row.name;
    EXPECT_EQ(result.accumulatedSize, row.size) << row.name;
  }
}

// Sizes are bytes of the encoding: multi-byte characters and escapes count in full, and values
// are kept whole, so the kept prefix always matches its own encoding.
TEST(CAPIMessageSizeLimiterTests, MeasuresEncodedBytesOfEveryKeptValueAtEveryLimit) {
  const std::vector<std::string> input{
      "\U0001F600",                      // 4 bytes, astral
      "e\u0301",                          // combining mark
      "line\r\nbreak",                    // CR LF escaped as \r\n
      "\U0001F1EB\U0001F1F7",            // regional indicators
      "quote \" back\\slash \x01 tab\t",  // escapes of several lengths
      "/path/",
  };
  const auto encode = plainJSONEncoder();
  for (std::int64_t max = 0; max <= 120; ++max) {
    const auto result = textLimiter(max, 0).limit(input);
    const auto encoded = encode(nlohmann::json(result.objects));
    ASSERT_TRUE(encoded.isSuccess());
    EXPECT_EQ(result.accumulatedSize, static_cast<std::int64_t>(encoded.get().size())) << "max " << max;
    EXPECT_TRUE(std::equal(result.objects.begin(), result.objects.end(), input.begin())) << "max " << max;
    if (result.objects.size() < input.size()) {
      // The next value would not have fitted.
      std::vector<std::string> longer(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(result.objects.size()) + 1);
      EXPECT_GT(static_cast<std::int64_t>(encode(nlohmann::json(longer)).get().size()), max) << "max " << max;
    }
  }
}

TEST(CAPIMessageSizeLimiterTests, TheEncoderAndTheFactoryDecideWhatIsMeasured) {
  // Escaping everything outside ASCII makes the emoji twelve bytes in place of four.
  const JSONEncoder asciiEncoder = [](const nlohmann::json& value) -> foundation::Result<std::string> {
    return value.dump(-1, ' ', true);
  };
  EXPECT_EQ(textLimiter(100, 0).limit({"\U0001F600"}).accumulatedSize, 2 + 6);
  EXPECT_EQ(textLimiter(100, 0, asciiEncoder).limit({"\U0001F600"}).accumulatedSize, 2 + 14);

  // The factory's output is measured; the input values are what comes back.
  CAPIMessageSizeLimiter<StoredEntry, StorageEntry> entries(
      plainJSONEncoder(), 60, 0, [](const StoredEntry& entry) { return StorageEntry{entry.key, entry.data}; });
  const std::vector<StoredEntry> stored{{"k1", "v1"}, {"k2", "v2"}, {"k3", "v3"}};
  const auto result = entries.limit(stored);
  // {"data":"v1","key":"k1"} is 24 bytes: 2 + 24 + 25 = 51, a third would need 76.
  EXPECT_EQ(result.objects, (std::vector<StoredEntry>{{"k1", "v1"}, {"k2", "v2"}}));
  EXPECT_EQ(result.accumulatedSize, 51);
}

TEST(CAPIMessageSizeLimiterTests, AValueThatCannotBeEncodedEndsTheListWithoutFailing) {
  const std::string invalidUTF8 = "ok \xC3";
  const auto result = textLimiter(1000, 0).limit({kTen1, invalidUTF8, kTen2});
  EXPECT_EQ(result.objects, std::vector<std::string>{kTen1});
  EXPECT_EQ(result.accumulatedSize, 12);

  // An encoder that always fails: the empty list counts as zero bytes and nothing is kept.
  const JSONEncoder failing = [](const nlohmann::json&) -> foundation::Result<std::string> {
    return foundation::Error(foundation::GenericError("cannot encode"));
  };
  const auto none = textLimiter(1000, 0, failing).limit({kTen1});
  EXPECT_TRUE(none.objects.empty());
  EXPECT_EQ(none.accumulatedSize, 0);
}

}  // namespace
}  // namespace lx::coreapi
