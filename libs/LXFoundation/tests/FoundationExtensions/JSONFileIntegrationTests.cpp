#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/FoundationExtensions/JSONFile.h"

namespace lx::foundation {
namespace {

using nlohmann::json;
using platform::foundation::URL;
namespace fs = std::filesystem;

struct Settings {
  std::string name;
  std::vector<int> values;
  double ratio = 0;
  friend bool operator==(const Settings&, const Settings&) = default;
};
void to_json(json& value, const Settings& settings) {
  value = json{{"name", settings.name}, {"values", settings.values}, {"ratio", settings.ratio}};
}
void from_json(const json& value, Settings& settings) {
  value.at("name").get_to(settings.name);
  value.at("values").get_to(settings.values);
  value.at("ratio").get_to(settings.ratio);
}

class JSONFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jsonfile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  URL fileURL(const std::string& name) const { return URL::fileURLWithPath((root_ / name).string()); }
  std::string contents(const std::string& name) const {
    std::ifstream in(root_ / name);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path root_;
};

TEST_F(JSONFileTest, WriteThenReadGivesAnEqualValue) {
  const Settings settings{"caf\u00e9 \U0001F600", {1, 2, 3}, 0.25};
  ASSERT_TRUE(JSONFile::write(settings, fileURL("settings.json")).isSuccess());
  const auto read = JSONFile::read<Settings>(fileURL("settings.json"));
  ASSERT_TRUE(read.isSuccess()) << read.error()->sanitizedDescription();
  EXPECT_EQ(read.get(), settings);
  // Indented, and nothing but the file is left in the folder.
  EXPECT_NE(contents("settings.json").find("\n  \"name\""), std::string::npos) << contents("settings.json");
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(JSONFileTest, AFailedEncodingWritesNothing) {
  ASSERT_TRUE(JSONFile::write(Settings{"old", {}, 1}, fileURL("settings.json")).isSuccess());
  const std::string before = contents("settings.json");

  const auto nan = JSONFile::write(Settings{"new", {}, std::numeric_limits<double>::quiet_NaN()}, fileURL("settings.json"));
  ASSERT_TRUE(nan.isFailure());
  const auto* error = nan.error()->as<EncodingError>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->context().codingPath, std::vector<std::string>{"ratio"});

  const auto notUTF8 = JSONFile::write(Settings{"\xFF", {}, 1}, fileURL("settings.json"));
  ASSERT_TRUE(notUTF8.isFailure());
  EXPECT_TRUE(notUTF8.error()->is<EncodingError>());

  EXPECT_EQ(contents("settings.json"), before);
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(JSONFileTest, ReplacingKeepsThePermissionBits) {
  ASSERT_TRUE(JSONFile::write(json{{"a", 1}}, fileURL("private.json")).isSuccess());
  fs::permissions(root_ / "private.json", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(JSONFile::write(json{{"a", 2}}, fileURL("private.json")).isSuccess());
  EXPECT_EQ(fs::status(root_ / "private.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(JSONFile::read<json>(fileURL("private.json")).get(), (json{{"a", 2}}));
}

TEST_F(JSONFileTest, ReadFailures) {
  const auto missing = JSONFile::read<Settings>(fileURL("missing.json"));
  ASSERT_TRUE(missing.isFailure());
  EXPECT_EQ(missing.error()->base().errorCode(), ENOENT);

  std::ofstream(root_ / "broken.json") << "{\"name\": ";
  const auto broken = JSONFile::read<Settings>(fileURL("broken.json"));
  ASSERT_TRUE(broken.isFailure());
  EXPECT_EQ(broken.error()->as<DecodingError>()->value(), DecodingError::Case::dataCorrupted);

  std::ofstream(root_ / "shape.json") << R"({"name": 5, "values": [], "ratio": 1})";
  const auto shape = JSONFile::read<Settings>(fileURL("shape.json"));
  ASSERT_TRUE(shape.isFailure());
  EXPECT_EQ(shape.error()->as<DecodingError>()->value(), DecodingError::Case::typeMismatch);

  std::ofstream(root_ / "partial.json") << R"({"name": "x"})";
  EXPECT_EQ(JSONFile::read<Settings>(fileURL("partial.json")).error()->as<DecodingError>()->value(),
            DecodingError::Case::keyNotFound);

  const auto web = JSONFile::read<Settings>(*URL::fromString("https://example.com/settings.json"));
  EXPECT_TRUE(web.error()->matches(FileManagerError(FileManagerError::notAFileURL)));
  EXPECT_TRUE(JSONFile::write(Settings{}, *URL::fromString("https://example.com/s.json")).isFailure());
  EXPECT_TRUE(JSONFile::write(Settings{}, fileURL("no-such-folder/s.json")).isFailure());
}

TEST_F(JSONFileTest, ReadersSeeOnlyWholeFiles) {
  const json small{{"v", "s"}};
  const json large{{"v", std::string(200'000, 'x')}};
  const URL url = fileURL("shared.json");
  ASSERT_TRUE(JSONFile::write(small, url).isSuccess());
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      const auto value = JSONFile::read<json>(url);
      if (!value || (value.get() != small && value.get() != large)) ++torn;
      ++reads;
    }
  });
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(JSONFile::write(i % 2 ? large : small, url).isSuccess());
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
}

}  // namespace
}  // namespace lx::foundation
