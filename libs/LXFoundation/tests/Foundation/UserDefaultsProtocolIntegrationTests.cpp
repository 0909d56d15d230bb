#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Foundation/UserDefaults.h"
#include "LXFoundation/Foundation/UserDefaultsProtocol.h"

namespace lx::foundation {
namespace {

using platform::foundation::PropertyListValue;
using platform::foundation::UserDefaults;

// The platform store, in a fresh temporary defaults folder.
class PlatformUserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("lx-first-occurrence-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    UserDefaults::setRootDirectory(root_);
  }
  void TearDown() override {
    UserDefaults::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(PlatformUserDefaultsTest, FirstOccurrenceSurvivesANewStoreAndEndsWithRemoval) {
  UserDefaults store("first-occurrence");
  PlatformUserDefaults defaults(store);
  EXPECT_TRUE(isFirstOccurrence(defaults, "tour"));
  EXPECT_FALSE(isFirstOccurrence(defaults, "tour"));

  UserDefaults reopened("first-occurrence");  // as a later process would see it
  PlatformUserDefaults later(reopened);
  EXPECT_FALSE(isFirstOccurrence(later, "tour"));
  later.removeObject("tour");
  EXPECT_TRUE(isFirstOccurrence(defaults, "tour"));
}

TEST_F(PlatformUserDefaultsTest, AValueThatReadsAsTrueCountsAsSeen) {
  UserDefaults store("first-occurrence");
  PlatformUserDefaults defaults(store);
  defaults.set(PropertyListValue(1), "seenAsNumber");
  EXPECT_FALSE(isFirstOccurrence(defaults, "seenAsNumber"));
  defaults.set(PropertyListValue(0), "zero");
  EXPECT_TRUE(isFirstOccurrence(defaults, "zero"));
  EXPECT_EQ(defaults.object("zero"), PropertyListValue(true));

  defaults.set(PropertyListValue("text"), "name");
  EXPECT_EQ(defaults.string("name"), "text");
  defaults.set(std::nullopt, "name");
  EXPECT_EQ(defaults.object("name"), std::nullopt);
  EXPECT_TRUE(defaults.synchronize());
}

}  // namespace
}  // namespace lx::foundation
