#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Foundation/ProcessInfo.h"
#include "FoundationExtensions/BundleResourceSearch.h"
#include "LXFoundation/FoundationExtensions/BundleExtensions.h"

namespace lx::foundation {
namespace {

namespace fs = std::filesystem;

struct Widget {};
struct Gadget {};

// A folder tree of bundles for one test, removed after it.
class BundleFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("lx-bundles-" + std::to_string(platform::foundation::ProcessInfo::processInfo().processIdentifier()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path make(const fs::path& relative) {
    fs::create_directories(root_ / relative);
    return root_ / relative;
  }
  std::shared_ptr<Bundle> open(const fs::path& relative) { return Bundle::open(root_ / relative); }

  fs::path root_;
};

TEST_F(BundleFolders, ApplicationFindsModuleBundlesInItsResources) {
  make("Desk.app/Contents/Resources/Widgets.bundle/Contents/Resources");
  const auto app = open("Desk.app");
  ASSERT_TRUE(app);

  bundlesearch::ResourceBundleCache cache;
  const auto found = cache.resources(ClassReference::of<Widget>("Widgets.Widget"), *app);
  ASSERT_TRUE(found);
  EXPECT_TRUE(fs::equivalent(found->bundleURL(), root_ / "Desk.app/Contents/Resources/Widgets.bundle"));

  // The second answer comes from the cache, even after the folder is gone.
  fs::remove_all(root_ / "Desk.app/Contents/Resources/Widgets.bundle");
  EXPECT_EQ(cache.resources(ClassReference::of<Widget>("Widgets.Widget"), *app), found);

  // No bundle of that module: the bundle holding the class's code.
  const auto fallback = cache.resources(ClassReference::of<Gadget>("Gadgets.Gadget"), *app);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->bundleURL(), Bundle::containing(&typeid(Gadget))->bundleURL());
}

TEST_F(BundleFolders, ExtensionsLookTwoFoldersAboveTheirResourcesFirst) {
  make("Host.app/Contents/PlugIns/Share.appex/Contents/Resources/Strings.bundle");
  make("Host.app/Contents/PlugIns/Share.appex/Strings.bundle");
  make("Host.app/Contents/PlugIns/Share.appex/Contents/Resources/Images.bundle");
  const auto extension = open("Host.app/Contents/PlugIns/Share.appex");
  ASSERT_TRUE(extension);
  EXPECT_EQ(kind(*extension), BundleKind::appex());

  const auto strings = resourceBundle("Strings", *extension);
  ASSERT_TRUE(strings);
  EXPECT_TRUE(fs::equivalent(strings->bundleURL(), root_ / "Host.app/Contents/PlugIns/Share.appex/Strings.bundle"));
  const auto images = resourceBundle("Images", *extension);
  ASSERT_TRUE(images);
  EXPECT_TRUE(fs::equivalent(images->bundleURL(),
                             root_ / "Host.app/Contents/PlugIns/Share.appex/Contents/Resources/Images.bundle"));
  EXPECT_EQ(resourceBundle("Missing", *extension), nullptr);

  // Its host is the folder two levels above the extension.
  const auto hosting = bundlesearch::hostOf(extension);
  ASSERT_TRUE(hosting);
  EXPECT_TRUE(fs::equivalent(hosting->bundleURL(), root_ / "Host.app/Contents"));
}

}  // namespace
}  // namespace lx::foundation
