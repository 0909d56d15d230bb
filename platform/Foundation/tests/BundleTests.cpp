#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Foundation/Bundle.h"
#include "Foundation/ProcessInfo.h"

namespace platform::foundation {
namespace {

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("lx-bundle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
  }
  void TearDown() override {
    Bundle::setMain(nullptr);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(BundleTest, OpensAFolderWithItsInformationAndResources) {
  const auto app = root / "Sample.app";
  std::filesystem::create_directories(app / "Contents" / "Resources");
  std::ofstream(app / "Contents" / "Info.json") << R"({"CFBundleIdentifier": "com.example.sample", "Count": 3})";

  auto bundle = Bundle::open(app);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleIdentifier(), "com.example.sample");
  EXPECT_EQ(bundle->object("Count")->integerValue(), 3);
  EXPECT_EQ(bundle->object("Missing"), std::nullopt);
  EXPECT_EQ(bundle->resourceURL(), app / "Contents" / "Resources");

  EXPECT_FALSE(Bundle::open(root / "Nothing.app"));
  std::filesystem::create_directories(root / "Bare");
  auto bare = Bundle::open(root / "Bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->infoDictionary(), std::nullopt);
}

TEST_F(BundleTest, MainBundleCanBeInstalled) {
  auto original = Bundle::main();
  ASSERT_TRUE(original);
  Bundle::setMain(Bundle::make("/nowhere/Test.app", PropertyListValue::Dictionary{{"LexivoltaVersionTag", "qa-7"}}));
  EXPECT_EQ(*Bundle::main()->object("LexivoltaVersionTag")->asString(), "qa-7");
  Bundle::setMain(nullptr);
  EXPECT_EQ(Bundle::main()->bundleURL(), original->bundleURL());
}

TEST_F(BundleTest, CodeAddressesMapToTheFolderOfTheirFile) {
  static int marker = 0;
  auto bundle = Bundle::containing(&marker);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(std::filesystem::exists(bundle->bundleURL()));
}

TEST(ProcessInfoTest, ReadsTheProcessAndAnInjectedEnvironment) {
  auto& info = ProcessInfo::processInfo();
  EXPECT_EQ(info.processIdentifier(), ::getpid());
  EXPECT_FALSE(info.arguments().empty());
  EXPECT_FALSE(info.processName().empty());
  EXPECT_GT(info.operatingSystemVersion().majorVersion, 2);
  EXPECT_EQ(info.operatingSystemVersionString().rfind("Linux ", 0), 0u);
  EXPECT_GT(info.physicalMemory(), 0u);

  ProcessInfo custom(std::map<std::string, std::string>{{"ActivePrewarm", "1"}});
  EXPECT_EQ(custom.environmentValue("ActivePrewarm"), "1");
  EXPECT_EQ(custom.environmentValue("PATH"), std::nullopt);
}

}  // namespace
}  // namespace platform::foundation
