#include "LXUtils/Persistence/FileStorage/FileStorage.h"

#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "Foundation/RunLoop.h"
#include "LXUtils/Persistence/FileStorage/StringsFolderStorage.h"
#include "Persistence/PersistenceTestSupport.h"

namespace lx::utils {
namespace {

using Dictionary = ReadOnlyStringsFolderStorage::Dictionary;
namespace fs = std::filesystem;

struct Rules {
  std::vector<std::string> blocked;
  int version = 0;
  friend bool operator==(const Rules&, const Rules&) = default;
};
void to_json(nlohmann::json& json, const Rules& rules) { json = {{"blocked", rules.blocked}, {"version", rules.version}}; }
void from_json(const nlohmann::json& json, Rules& rules) {
  json.at("blocked").get_to(rules.blocked);
  json.at("version").get_to(rules.version);
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

class FileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { log_ = testing::CapturingLogSender::install(); }
  void TearDown() override { log_->uninstall(); }
  std::vector<testing::LogEntry> logged() const { return log_->entries("DataStorage"); }

  testing::TemporaryFolder folder_;
  std::shared_ptr<testing::CapturingLogSender> log_;
};

TEST_F(FileStorageTest, KeepsOneCompactJSONFilePerKey) {
  ReadWriteFileStorage storage(folder_.url());
  EXPECT_EQ(storage.getValue<Rules>("rules"), std::nullopt);
  storage.setValue(Rules{{"a/b"}, 2}, "rules");
  EXPECT_EQ(storage.getValue<Rules>("rules"), (Rules{{"a/b"}, 2})) << "the read waits for the queued write";
  EXPECT_EQ(contentOf(folder_.path() / "rules.json"), R"({"blocked":["a/b"],"version":2})");

  storage.setValue(1, "double.json");
  EXPECT_EQ(storage.getValue<int>("double.json"), 1);
  EXPECT_TRUE(fs::exists(folder_.path() / "double.json.json"));
  EXPECT_EQ(storage.fileURL("k").path(), (folder_.path() / "k.json").string());
  EXPECT_TRUE(logged().empty());
}

TEST_F(FileStorageTest, UnreadableOrMisshapenFilesGiveNothing) {
  write(folder_.path() / "shape.json", R"({"blocked":"not a list"})");
  write(folder_.path() / "text.json", "not json");
  fs::create_directories(folder_.path() / "folder.json");
  ReadOnlyFileStorage storage(folder_.url());
  for (const char* key : {"shape", "text", "folder", "missing"}) EXPECT_EQ(storage.getValue<Rules>(key), std::nullopt) << key;
  EXPECT_TRUE(logged().empty());
}

TEST_F(FileStorageTest, WritesToAMissingFolderAreDroppedAndCreateNothing) {
  ReadWriteFileStorage storage(folder_.url("missing"));
  storage.setValue(Rules{}, "rules");
  EXPECT_EQ(storage.getValue<Rules>("rules"), std::nullopt);
  EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
}

TEST_F(FileStorageTest, KeysThatWouldLeaveTheFolderAreRefused) {
  fs::create_directories(folder_.path() / "base");
  write(folder_.path() / "outside.json", "1");
  ReadWriteFileStorage storage(folder_.url("base"));
  EXPECT_EQ(storage.getValue<int>("../outside"), std::nullopt);
  storage.setValue(2, "../escaped");
  storage.setValue(3, std::string("nul\0key", 7));
  EXPECT_EQ(storage.getValue<int>("anything"), std::nullopt);  // waits for the queue
  EXPECT_FALSE(fs::exists(folder_.path() / "escaped.json"));
  EXPECT_TRUE(fs::is_empty(folder_.path() / "base"));
  EXPECT_EQ(logged().size(), 3u);
  storage.setValue(4, "..");  // "...json" stays inside
  EXPECT_EQ(storage.getValue<int>(".."), 4);
}

TEST_F(FileStorageTest, AQueuedWriteOutlivesItsStorage) {
  auto storage = std::make_unique<ReadWriteFileStorage>(folder_.url());
  for (int i = 0; i < 50; ++i) storage->setValue(i, "counter");
  storage.reset();
  ReadWriteFileStorage reader(folder_.url());
  // The released storage's queue finishes on its own.
  platform::foundation::RunLoop::main().runUntil([&] { return reader.getValue<int>("counter") == 49; });
  EXPECT_EQ(reader.getValue<int>("counter"), 49);
}

TEST_F(FileStorageTest, StringsFolderReadsPlainTextFilesWithTheJSONExtension) {
  const fs::path folder = folder_.path() / "snippets";
  write(folder / "greeting.json", "hello \"world\"");
  write(folder / "other.txt", "ignored");
  write(folder / "upper.JSON", "ignored");
  write(folder / ".hidden.json", "hidden");
  write(folder / "broken.json", "\xff\xfe");
  fs::create_directories(folder / "nested.json");
  ReadOnlyStringsFolderStorage storage(folder_.url());
  EXPECT_EQ(storage.getValue("snippets"), (Dictionary{{"greeting", "hello \"world\""}, {".hidden", "hidden"}}));
  const auto entries = logged();
  ASSERT_EQ(entries.size(), 1u) << "only the folder named *.json is logged";
  EXPECT_EQ(entries[0].message.rfind("Failed to decode file: ", 0), 0u) << entries[0].message;
  EXPECT_EQ(entries[0].level, foundation::LogLevel::error);
}

TEST_F(FileStorageTest, StringsFolderThatCannotBeListedGivesNothing) {
  fs::create_directories(folder_.path() / "empty");
  ReadOnlyStringsFolderStorage storage(folder_.url());
  EXPECT_EQ(storage.getValue("empty"), Dictionary{});
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(storage.getValue("missing"), std::nullopt);
  ASSERT_EQ(logged().size(), 1u);
  EXPECT_EQ(logged()[0].message.rfind("Failed to decode strings folder for: ", 0), 0u) << logged()[0].message;
  EXPECT_EQ(storage.getValue(".."), std::nullopt);
  EXPECT_EQ(storage.getValue("a/b"), std::nullopt);
}

TEST_F(FileStorageTest, StringsFolderWriteLeavesExactlyTheDictionary) {
  const fs::path folder = folder_.path() / "deep" / "snippets";
  ReadWriteStringsFolderStorage storage(folder_.url("deep"));
  storage.setValue({}, "snippets");
  EXPECT_EQ(storage.getValue("snippets"), Dictionary{}) << "an empty dictionary creates the folder";

  storage.setValue({{"a", "1"}, {"b", "2"}}, "snippets");
  EXPECT_EQ(storage.getValue("snippets"), (Dictionary{{"a", "1"}, {"b", "2"}}));
  write(folder / "notes.txt", "kept");
  storage.setValue({{"b", "3"}}, "snippets");
  EXPECT_EQ(storage.getValue("snippets"), (Dictionary{{"b", "3"}})) << "a removed entry does not come back";
  EXPECT_EQ(contentOf(folder / "b.json"), "3");
  EXPECT_TRUE(fs::exists(folder / "notes.txt")) << "files that are no entries stay";

  storage.setValue({{"c/../../x", "bad"}, {"d", "4"}}, "snippets");
  EXPECT_EQ(storage.getValue("snippets"), (Dictionary{{"d", "4"}}));
  storage.setValue({{"e", "5"}}, "..");
  EXPECT_FALSE(fs::exists(folder_.path() / "e.json"));
}

TEST_F(FileStorageTest, StringsFolderWriteStopsAtTheFirstFailure) {
  const fs::path folder = folder_.path() / "snippets";
  write(folder / "old.json", "old");
  fs::create_directories(folder / "a.json");  // a folder in the way of entry "a"
  ReadWriteStringsFolderStorage storage(folder_.url());
  storage.setValue({{"a", "1"}, {"b", "2"}}, "snippets");
  (void)storage.getValue("snippets");  // waits for the write
  EXPECT_FALSE(fs::exists(folder / "b.json")) << "entries after the failure are not written";
  EXPECT_EQ(contentOf(folder / "old.json"), "old") << "nothing is removed after a failure";
}

}  // namespace
}  // namespace lx::utils
