#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LXFoundation/FoundationExtensions/FileManagerExtensions.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::foundation {
namespace {

using platform::foundation::URL;
namespace fs = std::filesystem;

class FileManagerExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "filemanager-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  URL fileURL(const std::string& relative) const { return URL::fileURLWithPath((root_ / relative).string()); }

  fs::path root_;
};

TEST_F(FileManagerExtensionsTest, EnsureDirectoryExistsMakesTheFilesFolder) {
  const URL file = fileURL("a/b/c.txt");
  const auto made = ensureDirectoryExists(file);
  ASSERT_TRUE(made.isSuccess()) << made.error()->sanitizedDescription();
  EXPECT_EQ(made.get(), file);
  EXPECT_TRUE(fs::is_directory(root_ / "a/b"));
  EXPECT_FALSE(fs::exists(root_ / "a/b/c.txt"));
  EXPECT_TRUE(ensureDirectoryExists(file).isSuccess());

  // A file where a folder should be: the system's error.
  std::ofstream(root_ / "plain") << "x";
  const auto blocked = ensureDirectoryExists(fileURL("plain/d.txt"));
  ASSERT_TRUE(blocked.isFailure());
  EXPECT_TRUE(blocked.error()->is<PlatformError>());
}

TEST_F(FileManagerExtensionsTest, WebURLsAreNotFileURLs) {
  const auto result = ensureDirectoryExists(*URL::fromString("https://example.com/a/b.txt"));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(FileManagerError(FileManagerError::notAFileURL)));
  EXPECT_EQ(result.error()->sanitizedDescription(), "{Domain=LXFoundation.FileManager.Error, Code=0, Case=notAFileURL}");

  const auto path = fileSystemRepresentation(*URL::fromString("https://example.com/a"));
  ASSERT_TRUE(path.isFailure());
  EXPECT_TRUE(path.error()->matches(OptionalError<std::string>::unexpectedNilError()));
  EXPECT_TRUE(fileExists(*URL::fromString("https://example.com/a")).isFailure());
}

TEST_F(FileManagerExtensionsTest, ExistenceTests) {
  std::ofstream(root_ / "file with space.txt") << "x";
  fs::create_directory(root_ / "folder");
  struct Row {
    const char* name;
    bool exists;
    bool directory;
  };
  const Row rows[] = {{"file with space.txt", true, false}, {"folder", true, true}, {"missing", false, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(fileExists(fileURL(row.name)).get(), row.exists) << row.name;
    EXPECT_EQ(isDirectory(fileURL(row.name)).get(), row.directory) << row.name;
  }
  EXPECT_EQ(fileSystemRepresentation(fileURL("file with space.txt")).get(), (root_ / "file with space.txt").string());
}

TEST_F(FileManagerExtensionsTest, DocumentsDirectory) {
  const URL documents = documentsDirectory();
  EXPECT_TRUE(documents.isFileURL());
  EXPECT_TRUE(documents.absoluteString().ends_with("/Documents/")) << documents.absoluteString();
}

}  // namespace
}  // namespace lx::foundation
