#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/PropertyListSerialization.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "LXUtils/Utilities/ExecuteOnceAction.h"
#include "LXUtils/Utilities/IdentifierGenerator.h"
#include "LXUtils/Utilities/InstanceTracker.h"
#include "LXUtils/Utilities/JSONPath.h"
#include "LXUtils/Utilities/LowLevelFileAccess.h"
#include "LXUtils/Utilities/PlistConverter.h"
#include "LXUtils/Utilities/RelativeTimeFormatter.h"

namespace lx::utils {
namespace {

using nlohmann::json;
using platform::foundation::Data;
using platform::foundation::PropertyListValue;

TEST(ExecuteOnceActionTest, OnlyTheLastScheduledActionRunsAndOnlyOnce) {
  std::vector<std::string> ran;
  ExecuteOnceAction<int> once;
  once.schedule([&](int v) { ran.push_back("A" + std::to_string(v)); });
  once.schedule([&](int v) { ran.push_back("B" + std::to_string(v)); });
  once.perform(1);
  once.perform(2);
  once.schedule([&](int v) { ran.push_back("C" + std::to_string(v)); });
  once.perform(3);
  EXPECT_EQ(ran, std::vector<std::string>{"B1"});

  ExecuteOnceAction<> cancelled;
  cancelled.schedule([&] { ran.push_back("never"); });
  cancelled.cancel();
  cancelled.perform();
  EXPECT_TRUE(cancelled.isExecuted());
  cancelled.schedule([&] { ran.push_back("never"); });
  cancelled.perform();
  EXPECT_EQ(ran.size(), 1u);
}

TEST(ExecuteOnceActionTest, ConcurrentPerformsRunTheActionOnce) {
  ExecuteOnceAction<> once;
  std::atomic<int> runs{0};
  once.schedule([&] { ++runs; });
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { once.perform(); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(runs, 1);
}

TEST(IdentifierGeneratorTest, CountsFromZeroAndFromAReset) {
  IdentifierGenerator generator;
  EXPECT_EQ(generator.getNext(), 0);
  EXPECT_EQ(generator.getNext(), 1);
  EXPECT_EQ(generator.getNext(), 2);
  generator.reset(10);
  EXPECT_EQ(generator.value(), 10);
  EXPECT_EQ(generator.getNext(), 10);
  EXPECT_EQ(generator.getNext(), 11);
}

struct Tracked {};

TEST(InstanceTrackerTest, ForgetsDestroyedObjectsAndLogsEveryTrack) {
  foundation::SystemLogCapture capture;
  InstanceTracker<Tracked> tracker(5);
  auto first = std::make_shared<Tracked>();
  tracker.track(first);
  {
    auto second = std::make_shared<Tracked>();
    tracker.track(second);
    EXPECT_EQ(tracker.instances().size(), 2u);
  }
  EXPECT_EQ(tracker.instances().size(), 1u);
  tracker.track(first);
  EXPECT_EQ(tracker.instances().size(), 1u);
  EXPECT_EQ(tracker.limit(), 5);
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text.rfind("Tracked instance count: 1 [", 0), 0u) << entries[0].text;
  EXPECT_EQ(entries[1].text.rfind("Tracked instance count: 2 [", 0), 0u) << entries[1].text;
  EXPECT_EQ(entries[2].text.rfind("Tracked instance count: 1 [", 0), 0u) << entries[2].text;
}

TEST(JSONPathTest, ValidPathsAreThoseWhereTheValueWouldBePlaced) {
  struct Case {
    const char* path;
    json object;
    bool valid;
  };
  const Case cases[] = {
      {"a", json::object(), true},
      {"a.b", {{"a", 1}}, false},
      {"a.b", json::object(), true},
      {"a.b.c", {{"a", json::object()}}, true},
      {"a.b.c", {{"a", {{"b", "x"}}}}, false},
      {"a.b", {{"a", {{"b", "x"}}}}, true},
      {"a", json::array(), false},
      {"", json::object(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(JSONPath::isValidInjectionPath(c.path, c.object), c.valid) << c.path << c.object;
}

TEST(JSONPathTest, InjectionCopiesThePathAndLeavesTheInputAlone) {
  const json empty = json::object();
  EXPECT_EQ(JSONPath::injectValue(5, empty, "a.b"), json({{"a", {{"b", 5}}}}));
  EXPECT_EQ(empty, json::object());

  const json blocked = {{"a", "text"}, {"z", 1}};
  EXPECT_EQ(JSONPath::injectValue(5, blocked, "a.b"), blocked);

  const json existing = {{"meta", {{"revision", 1}, {"keep", true}}}, {"other", {1, 2}}};
  EXPECT_EQ(JSONPath::injectValue(7, existing, "meta.revision"),
            json({{"meta", {{"revision", 7}, {"keep", true}}}, {"other", {1, 2}}}));
  EXPECT_EQ(existing["meta"]["revision"], 1);

  EXPECT_EQ(JSONPath::injectValue("v", empty, ""), json({{"", "v"}}));
  EXPECT_EQ(JSONPath::injectValue(1, json::array({1}), "a"), json::array({1}));
}

TEST(PlistConverterTest, EitherEntryReadsAnyFormatAndWritesBoth) {
  const PropertyListValue value = PropertyListValue::Dictionary{{"k", PropertyListValue::Array{1, "two"}}};
  const auto binary = platform::foundation::PropertyListSerialization::dataFromPropertyList(
      value, platform::foundation::PropertyListFormat::binary);
  auto converter = PlistConverter::fromXMLData(*binary.data);
  ASSERT_TRUE(converter);
  EXPECT_EQ(converter->plist(), value);
  const auto xml = converter->convertToXML();
  ASSERT_TRUE(xml);
  EXPECT_NE(xml->find("<key>k</key>"), std::string::npos);
  EXPECT_NE(xml->find("<plist version=\"1.0\">"), std::string::npos);

  auto fromXML = PlistConverter::fromBinaryData(platform::foundation::dataFromString(*xml));
  ASSERT_TRUE(fromXML);
  EXPECT_EQ(fromXML->convertToBinary(), binary.data);

  EXPECT_FALSE(PlistConverter::fromBinaryData(Data{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xFF}));
  EXPECT_FALSE(PlistConverter::fromXMLData(Data{}));
}

TEST(RelativeTimeFormatterTest, PhrasesAreUSEnglishInTheLargestUnitReached) {
  const RelativeTimeFormatter formatter;
  const std::pair<double, const char*> rows[] = {
      {0, "in 0 seconds"},     {30, "in 30 seconds"},  {-1, "1 second ago"},     {-90, "1 minute ago"},
      {3600, "in 1 hour"},     {-7200, "2 hours ago"}, {86400 * 3, "in 3 days"}, {-86400 * 14, "2 weeks ago"},
      {86400 * 62, "in 2 months"}, {-86400 * 800, "2 years ago"},
  };
  for (const auto& [seconds, phrase] : rows) EXPECT_EQ(formatter.localizedString(seconds), phrase) << seconds;
}

class LowLevelFileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lx-lowlevel-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(LowLevelFileAccessTest, AValueWrittenReadsBackThroughANewAccessor) {
  const auto path = (folder_ / "value").string();
  LowLevelFileAccess writer(path);
  writer.writeBytes(std::int64_t{0x0102030405060708});
  std::int64_t back = 0;
  EXPECT_FALSE(writer.readBytes(back));  // positioned at the end
  LowLevelFileAccess reader(path);
  EXPECT_TRUE(reader.readBytes(back));
  EXPECT_EQ(back, 0x0102030405060708);

  writer.writeBytes(std::int32_t{7});
  EXPECT_EQ(std::filesystem::file_size(path), 4u);
  writer.eraseContent();
  EXPECT_EQ(std::filesystem::file_size(path), 0u);

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LowLevelFileAccessTest, CopiesShareTheDescriptorWhichTheLastOneCloses) {
  const auto path = (folder_ / "shared").string();
  int fd = -1;
  {
    LowLevelFileAccess original(path);
    fd = original.fd();
    ASSERT_GE(fd, 0);
    {
      LowLevelFileAccess copy = original;
      EXPECT_EQ(copy.fd(), fd);
    }
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);  // still open
  }
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed with the last copy
}

TEST_F(LowLevelFileAccessTest, AnUnopenablePathDoesNothing) {
  LowLevelFileAccess missing((folder_ / "no" / "such" / "folder").string());
  EXPECT_LT(missing.fd(), 0);
  missing.writeBytes(1.5);
  missing.eraseContent();
  double value = 0;
  EXPECT_FALSE(missing.readBytes(value));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no"));
}

}  // namespace
}  // namespace lx::utils
