#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "Foundation/PropertyList.h"
#include "Foundation/UserDefaults.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

// Points the defaults folder at a fresh temporary folder for one test.
class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("lx-defaults-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    UserDefaults::setRootDirectory(root);
  }
  void TearDown() override {
    UserDefaults::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST(PropertyListTest, EveryKindSurvivesItsTextForm) {
  const PropertyListValue value = PropertyListValue::Dictionary{
      {"flag", true},
      {"count", std::int64_t{-42}},
      {"ratio", 0.25},
      {"name", "a \"quoted\" text"},
      {"when", Date::fromTimeIntervalSinceReferenceDate(123.5)},
      {"bytes", Data{0, 1, 2, 250, 255}},
      {"empty", Data{}},
      {"list", PropertyListValue::Array{1, "two", PropertyListValue::Array{}}},
      {"nested", PropertyListValue::Dictionary{{"inner", false}}},
      {"infinite", std::numeric_limits<double>::infinity()},
      {"lookalike", PropertyListValue::Dictionary{{"$date", 5}}},
      {"lookalike2", PropertyListValue::Dictionary{{"$dict", PropertyListValue::Dictionary{{"$data", "x"}}}}},
  };
  const auto back = PropertyListValue::fromJSONText(value.toJSONText());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, value);

  EXPECT_FALSE(PropertyListValue::fromJSONText("{not json"));
  EXPECT_FALSE(PropertyListValue::fromJSONText("[1, null]"));
  EXPECT_FALSE(PropertyListValue::fromJSONText(R"({"$data": "###"})"));
}

TEST(PropertyListTest, NumericReadingsConvertLikeThePlatform) {
  struct Case {
    PropertyListValue value;
    std::optional<std::int64_t> integer;
    std::optional<bool> boolean;
  };
  const Case cases[] = {
      {std::int64_t{7}, 7, true},   {3.9, 3, true},           {"12", 12, true},
      {"abc", std::nullopt, std::nullopt}, {true, 1, true},   {"NO", std::nullopt, false},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt, true},
      {1e300, std::nullopt, true},  {PropertyListValue::Array{}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.integerValue(), c.integer) << c.value.toJSONText();
    EXPECT_EQ(c.value.boolValue(), c.boolean) << c.value.toJSONText();
  }
}

TEST_F(UserDefaultsTest, ValuesPersistAndTypedReadersConvert) {
  {
    UserDefaults defaults("test.suite");
    defaults.set(PropertyListValue(std::int64_t{5}), "LogVerbosity");
    defaults.set(PropertyListValue("yes"), "Flag");
    defaults.set(PropertyListValue(Data{1, 2}), "Blob");
    defaults.set(PropertyListValue("not a number"), "Broken");
  }
  UserDefaults reopened("test.suite");
  EXPECT_EQ(reopened.integer("LogVerbosity"), 5);
  EXPECT_TRUE(reopened.bool_("Flag"));
  EXPECT_EQ(reopened.data("Blob"), (Data{1, 2}));
  EXPECT_EQ(reopened.integer("Broken"), 0);
  EXPECT_EQ(reopened.integer("Missing"), 0);
  EXPECT_FALSE(reopened.bool_("Missing"));
  EXPECT_EQ(reopened.string("LogVerbosity"), "5");
  EXPECT_EQ(reopened.dictionary("Flag"), std::nullopt);

  reopened.set(std::nullopt, "Flag");
  EXPECT_EQ(reopened.object("Flag"), std::nullopt);
  reopened.removeObject("Blob");
  EXPECT_EQ(UserDefaults("test.suite").object("Blob"), std::nullopt);
}

TEST_F(UserDefaultsTest, RegisteredValuesAnswerOnlyForMissingKeysAndAreNotStored) {
  UserDefaults defaults("test.registered");
  defaults.registerDefaults({{"Level", std::int64_t{3}}, {"Name", "default"}});
  defaults.set(PropertyListValue("mine"), "Name");
  EXPECT_EQ(defaults.integer("Level"), 3);
  EXPECT_EQ(defaults.string("Name"), "mine");
  EXPECT_EQ(defaults.dictionaryRepresentation().size(), 2u);

  std::ifstream file(root / "test.registered.json");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("Level"), std::string::npos);
}

TEST_F(UserDefaultsTest, FilesArePrivateAndSuiteNamesStayInTheFolder) {
  UserDefaults defaults("../../escape/attempt");
  defaults.set(PropertyListValue(1), "k");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(root)) files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    EXPECT_EQ(file.parent_path(), root);
    EXPECT_EQ(file.filename().string().rfind(".._.._escape_attempt.json", 0), 0u) << file;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
  struct stat info {};
  ASSERT_EQ(::stat(root.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(UserDefaultsTest, SuitesOpenByNameExceptNamesThatNameNoSuite) {
  auto suite = UserDefaults::suite("com.lexivolta.ProjectTavro");
  ASSERT_TRUE(suite);
  suite->set(PropertyListValue("x"), "k");
  EXPECT_EQ(UserDefaults("com.lexivolta.ProjectTavro").string("k"), "x");
  EXPECT_TRUE(std::filesystem::exists(root / "com.lexivolta.ProjectTavro.json"));
  EXPECT_FALSE(UserDefaults::suite(""));
  EXPECT_FALSE(UserDefaults::suite("NSGlobalDomain"));
}

TEST_F(UserDefaultsTest, AnotherProcessSeesWritesAndItsWritesAreSeen) {
  UserDefaults defaults("test.shared");
  defaults.set(PropertyListValue("parent"), "Writer");
  const pid_t child = ::fork();
  if (child == 0) {
    UserDefaults inChild("test.shared");
    const bool sawParent = inChild.string("Writer") == "parent";
    inChild.set(PropertyListValue("child"), "Writer");
    ::_exit(sawParent ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(defaults.string("Writer"), "child");
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideAndReported) {
  const std::string contents[] = {"{ this is not json", "[1, 2]", "", std::string("\0\xff\x01", 3), "{\"a\": null}",
                                  std::string(100000, '['),
                                  "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"};
  for (const auto& content : contents) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::ofstream(root / "test.corrupt.json", std::ios::binary) << content;
    testing::LogCapture log;
    UserDefaults defaults("test.corrupt");
    EXPECT_EQ(defaults.object("anything"), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(root / "test.corrupt.json.corrupt"));
    EXPECT_TRUE(log.contains("could not be read"));
    defaults.set(PropertyListValue(1), "fresh");
    EXPECT_EQ(defaults.integer("fresh"), 1);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults("test.corrupt").dictionaryRepresentation().size(), 1u);
  }
}

TEST_F(UserDefaultsTest, AFileReplacedBehindOurBackIsReloaded) {
  UserDefaults defaults("test.replaced");
  defaults.set(PropertyListValue("aaaa"), "k");
  // Another writer replaces the file with one of the same size (a new inode).
  const auto path = root / "test.replaced.json";
  std::string text;
  {
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  text.replace(text.find("aaaa"), 4, "bbbb");
  std::ofstream(root / "other", std::ios::binary) << text;
  std::filesystem::rename(root / "other", path);
  EXPECT_EQ(defaults.string("k"), "bbbb");

  std::filesystem::remove(path);
  EXPECT_EQ(defaults.object("k"), std::nullopt);
}

TEST_F(UserDefaultsTest, AFolderThatCannotBeWrittenKeepsValuesInMemoryAndReportsIt) {
  std::filesystem::create_directories(root.parent_path());
  std::ofstream(root.string() + "-file") << "x";
  UserDefaults::setRootDirectory(root.string() + "-file");
  UserDefaults defaults("test.unwritable");
  testing::LogCapture log;
  defaults.set(PropertyListValue(2), "k");
  EXPECT_EQ(defaults.integer("k"), 2);
  EXPECT_FALSE(defaults.synchronize());
  EXPECT_FALSE(log.errors().empty());
  std::filesystem::remove(root.string() + "-file");
}

TEST_F(UserDefaultsTest, ChangesAreAppendedAndTheFileIsRewrittenWhenTheyOutgrowIt) {
  UserDefaults defaults("test.journal");
  UserDefaults other("test.journal");
  const auto path = root / "test.journal.json";
  defaults.set(PropertyListValue("first"), "a");
  const auto snapshotSize = std::filesystem::file_size(path);
  defaults.set(PropertyListValue("second"), "b");
  defaults.removeObject("a");
  EXPECT_GT(std::filesystem::file_size(path), snapshotSize);
  EXPECT_EQ(other.dictionaryRepresentation(), (PropertyListValue::Dictionary{{"b", "second"}}));

  // A change half written by another process is left until its line is complete.
  std::ofstream(path, std::ios::app) << R"({"k":"c","v":)";
  EXPECT_EQ(defaults.object("c"), std::nullopt);
  std::ofstream(path, std::ios::app) << "3}\n" << "not json\n" << R"({"k":"d","v":4})" << "\n";
  testing::LogCapture log;
  EXPECT_EQ(defaults.integer("c"), 3);
  EXPECT_EQ(defaults.integer("d"), 4);

  for (int i = 0; i < 3000; ++i) defaults.set(PropertyListValue(i), "counter");
  EXPECT_LT(std::filesystem::file_size(path), 200000u);
  EXPECT_EQ(UserDefaults("test.journal").integer("counter"), 2999);
  EXPECT_EQ(other.integer("counter"), 2999);
  EXPECT_EQ(other.string("b"), "second");
}

TEST_F(UserDefaultsTest, AFileOfTheOlderSingleLineFormatReadsAndTakesChanges) {
  std::filesystem::create_directories(root);
  std::ofstream(root / "test.legacy.json") << R"({"a":1,"when":{"$date":5.5}})";
  {
    UserDefaults defaults("test.legacy");
    EXPECT_EQ(defaults.integer("a"), 1);
    defaults.set(PropertyListValue(2), "b");
  }
  // No store of the suite is left in this process: the next one reads the file afresh.
  EXPECT_EQ(UserDefaults("test.legacy").dictionaryRepresentation(),
            (PropertyListValue::Dictionary{{"a", 1}, {"b", 2}, {"when", Date::fromTimeIntervalSinceReferenceDate(5.5)}}));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  UserDefaults defaults("test.concurrent");
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      UserDefaults own("test.concurrent");
      for (int i = 0; i < 25; ++i) own.set(PropertyListValue(i), "key" + std::to_string(t) + "-" + std::to_string(i));
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(defaults.dictionaryRepresentation().size(), 100u);
}

}  // namespace
}  // namespace platform::foundation
