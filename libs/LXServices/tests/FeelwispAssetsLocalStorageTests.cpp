#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppKit/NSImage.h"
#include "Foundation/Image.h"
#include "LXServices/Services/Feelwisp/FeelwispAssetsLocalStorage.h"
#include "support/FeelwispTestSupport.h"

namespace lx::services {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Data;
using platform::foundation::Date;
using platform::foundation::URL;
using testing::TemporaryFolder;
using testing::makeAssetBundle;
using testing::makePNG;
using Case = FeelwispAssetsLocalStorageError::Case;

// The real file system, with reads of attributes or writes made to fail.
class FaultyFileManager final : public FileManager {
 public:
  bool failAttributes = false;
  bool failWrites = false;

  foundation::Result<std::optional<Date>> modificationDate(const fs::path& path) const override {
    if (failAttributes) return foundation::Error(foundation::PlatformError::posix(EACCES));
    return FileManager::modificationDate(path);
  }
  foundation::Result<void> write(const Data& data, const fs::path& path) const override {
    if (failWrites) return foundation::Error(foundation::PlatformError::posix(ENOSPC));
    return FileManager::write(data, path);
  }
};

std::optional<Case> failureCase(const foundation::Result<void>& result) {
  if (result.isSuccess()) return std::nullopt;
  const auto* error = result.error()->as<FeelwispAssetsLocalStorageError>();
  return error ? std::optional<Case>(error->errorCaseValue()) : std::nullopt;
}

class FeelwispAssetsLocalStorageTests : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  fs::path directory = folder.path() / "Support" / "Feelwisp";
  std::shared_ptr<FaultyFileManager> fileManager = std::make_shared<FaultyFileManager>();
  FeelwispAssetsLocalStorageImpl storage{fileManager, URL::fileURLWithPath(directory.string()),
                                         makeAssetBundle(folder.path(), {"builtin"})};
  std::shared_ptr<const platform::foundation::Image> image = platform::appkit::imageWithData(makePNG(8, 6));
};

TEST_F(FeelwispAssetsLocalStorageTests, StoresOneFilePerKeyAndReadsItBack) {
  EXPECT_FALSE(fs::exists(directory));  // the constructor touched nothing
  ASSERT_TRUE(storage.store(*image, "happy").isSuccess());
  EXPECT_TRUE(fs::is_regular_file(directory / "happy.png"));  // missing folders made
  const auto read = storage.retrieveImage("happy");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->data(), makePNG(8, 6));
  const auto date = storage.lastModifiedDate("happy");
  ASSERT_TRUE(date);
  EXPECT_LT(std::abs(date->timeIntervalSinceNow()), 60);

  // A stored file replaces the built-in image, in date and in picture.
  ASSERT_TRUE(storage.store(*image, "builtin").isSuccess());
  EXPECT_NE(storage.lastModifiedDate("builtin"), FeelwispAssetsLocalStorageImpl::xcassetStorageModificationDate);
  EXPECT_EQ(storage.retrieveImage("builtin")->size().width, 8);
}

TEST_F(FeelwispAssetsLocalStorageTests, FallsBackToTheBuiltInImage) {
  EXPECT_EQ(storage.lastModifiedDate("builtin"), FeelwispAssetsLocalStorageImpl::xcassetStorageModificationDate);
  EXPECT_EQ(FeelwispAssetsLocalStorageImpl::xcassetStorageModificationDate.timeIntervalSince1970(), 1'674'514'800);
  ASSERT_TRUE(storage.retrieveImage("builtin"));
  EXPECT_EQ(storage.lastModifiedDate("absent"), std::nullopt);
  EXPECT_EQ(storage.retrieveImage("absent"), nullptr);

  // A stored file that is no image gives none; the bundle is not consulted then.
  fs::create_directories(directory);
  std::ofstream(directory / "builtin.png") << "not a picture";
  EXPECT_EQ(storage.retrieveImage("builtin"), nullptr);
}

TEST_F(FeelwispAssetsLocalStorageTests, AFileWhoseAttributesCannotBeReadIsRemoved) {
  ASSERT_TRUE(storage.store(*image, "happy").isSuccess());
  fileManager->failAttributes = true;
  EXPECT_EQ(storage.lastModifiedDate("happy"), std::nullopt);
  EXPECT_FALSE(fs::exists(directory / "happy.png"));
}

TEST_F(FeelwispAssetsLocalStorageTests, StoreFailures) {
  // An image that was not read from PNG bytes cannot be written as PNG.
  const auto notPNG = platform::foundation::Image::make(Data{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
  ASSERT_TRUE(notPNG);
  EXPECT_EQ(failureCase(storage.store(*notPNG, "happy")), Case::cannotCreatePNGData);

  fileManager->failWrites = true;
  const auto written = storage.store(*image, "happy");
  EXPECT_EQ(failureCase(written), Case::cannotCreateFile);
  EXPECT_EQ(written.error()->as<FeelwispAssetsLocalStorageError>()->key(), "happy");
  EXPECT_TRUE(written.error()->as<FeelwispAssetsLocalStorageError>()->error().has_value());
  fileManager->failWrites = false;

  // The storage folder cannot be made below a regular file.
  std::ofstream(folder.path() / "plain") << "x";
  FeelwispAssetsLocalStorageImpl blocked(fileManager, URL::fileURLWithPath((folder.path() / "plain" / "sub").string()), nullptr);
  EXPECT_EQ(failureCase(blocked.store(*image, "happy")), Case::cannotCreateStorageDirectory);
}

TEST_F(FeelwispAssetsLocalStorageTests, KeysThatAreNoPlainFileNameNeverReachTheDisk) {
  fs::create_directories(directory);
  std::ofstream(folder.path() / "Support" / "outside.png") << "x";
  for (const std::string& key : std::vector<std::string>{"../outside", "a/b", "", ".", "..", std::string(65, 'a'), std::string("nul\0x", 5), "sp ace", "é"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(failureCase(storage.store(*image, key)), Case::invalidKey);
    EXPECT_EQ(storage.retrieveImage(key), nullptr);
    EXPECT_EQ(storage.lastModifiedDate(key), std::nullopt);
  }
  EXPECT_TRUE(fs::exists(folder.path() / "Support" / "outside.png"));
  EXPECT_TRUE(fs::is_empty(directory));
  EXPECT_TRUE(storage.store(*image, std::string(64, 'a') + "").isSuccess());
  EXPECT_TRUE(storage.store(*image, "Tone_9-x").isSuccess());
}

}  // namespace
}  // namespace lx::services
