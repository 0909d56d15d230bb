#include <gtest/gtest.h>

#include "FoundationExtensions/BundleResourceSearch.h"
#include "LXFoundation/FoundationExtensions/BundleExtensions.h"

namespace lx::foundation {
namespace {

using platform::foundation::PropertyListValue;

TEST(BundleKindTest, DecidedByTheExtensionInLowerCase) {
  const std::pair<const char*, BundleKind> rows[] = {
      {"/a/Tool.app", BundleKind::app()},
      {"/a/Tool.APP", BundleKind::app()},
      {"/a/Tool.app/", BundleKind::app()},
      {"/a/Kit.Framework", BundleKind::framework()},
      {"/a/Share.appex", BundleKind::appex()},
      {"/a/Strings.bundle", BundleKind::unknown("bundle")},
      {"/a/plain", BundleKind::unknown("")},
  };
  for (const auto& [url, expected] : rows) {
    EXPECT_EQ(kind(*Bundle::make(url, std::nullopt)), expected) << url;
  }
}

TEST(BundleInfoTest, TextEntriesOnly) {
  const auto bundle = Bundle::make("/a/Tool.app", PropertyListValue::Dictionary{
                                                      {"CFBundleName", "Tool"},
                                                      {"CFBundleDisplayName", "The Tool"},
                                                      {"CFBundleShortVersionString", "1.4"},
                                                      {"CFBundleVersion", std::int64_t{140}},
                                                  });
  EXPECT_EQ(name(*bundle), "Tool");
  EXPECT_EQ(displayName(*bundle), "The Tool");
  EXPECT_EQ(bundleShortVersionString(*bundle), "1.4");
  EXPECT_EQ(bundleVersion(*bundle), std::nullopt);  // a number, not text

  const auto bare = Bundle::make("/a/Bare.app", std::nullopt);
  EXPECT_EQ(name(*bare), std::nullopt);
  EXPECT_EQ(bundleVersion(*bare), std::nullopt);
}

TEST(BundleSearchTest, FoldersDependOnTheKind) {
  const auto app = Bundle::make("/x/Tool.app", std::nullopt, "/x/Tool.app/Contents/Resources");
  EXPECT_EQ(bundlesearch::searchFolders(*app), std::vector<std::filesystem::path>{"/x/Tool.app/Contents/Resources"});
  const auto extension = Bundle::make("/x/Share.appex", std::nullopt, "/x/Share.appex/Contents/Resources");
  EXPECT_EQ(bundlesearch::searchFolders(*extension),
            (std::vector<std::filesystem::path>{"/x/Share.appex/Contents/Resources/../..",
                                                "/x/Share.appex/Contents/Resources"}));
}

TEST(BundleSearchDeathTest, NoResourceFolderStopsTheProcess) {
  const auto bundle = Bundle::make("/x/Broken.app", std::nullopt, std::nullopt);
  EXPECT_DEATH((void)resourceBundle("Strings", *bundle), "Could not get resourceURL of the bundle");
}

TEST(BundleHostTest, HostIsFoundOnceAndKept) {
  EXPECT_EQ(host(), host());
  // A main bundle that is an application is its own host.
  const auto app = Bundle::make("/x/Tool.app", std::nullopt, "/x/Tool.app/Contents/Resources");
  EXPECT_EQ(bundlesearch::hostOf(app), app);
  // An extension whose two-folders-up does not exist is its own host too.
  const auto lonely = Bundle::make("/nonexistent/a/b/Share.appex", std::nullopt, std::nullopt);
  EXPECT_EQ(bundlesearch::hostOf(lonely), lonely);
}

}  // namespace
}  // namespace lx::foundation
