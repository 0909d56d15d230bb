#include <gtest/gtest.h>

#include <unordered_set>

#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Foundation/UserText.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {
namespace {

using Environment = RuntimeInfo::Environment;

class UserTextTest : public ::testing::Test {
 protected:
  void TearDown() override { RuntimeInfo::setEnvironmentForTesting(std::nullopt); }
};

TEST_F(UserTextTest, ShownOnlyInDeveloperBuilds) {
  const UserText text("see you at noon");
  const std::pair<Environment, const char*> rows[] = {
      {Environment::simulator, "see you at noon"}, {Environment::debug, "see you at noon"},
      {Environment::stage, "<private>"},           {Environment::adhoc, "<private>"},
      {Environment::testflight, "<private>"},      {Environment::appstore, "<private>"},
  };
  for (const auto& [environment, expected] : rows) {
    EXPECT_EQ(text.description(environment), expected) << rawValue(environment);
    RuntimeInfo::setEnvironmentForTesting(environment);
    EXPECT_EQ(text.description(), expected) << rawValue(environment);
    // A log message shows the same.
    EXPECT_EQ(Logger::Message("Draft: ", text).fullDescription(), std::string("Draft: ") + expected);
  }
}

TEST_F(UserTextTest, EqualityAndHashingUseTheTextInEveryBuild) {
  RuntimeInfo::setEnvironmentForTesting(Environment::appstore);
  EXPECT_EQ(UserText("a"), UserText("a"));
  EXPECT_NE(UserText("a"), UserText("b"));
  const std::unordered_set<UserText> texts{UserText("a"), UserText("a"), UserText("b")};
  EXPECT_EQ(texts.size(), 2u);
}

TEST_F(UserTextTest, Construction) {
  const std::string source = "hello world";
  EXPECT_EQ(UserText(std::string_view(source).substr(0, 5)).value, "hello");
  EXPECT_EQ(UserText::interpolating("n=", 3, ", ok=", true).value, "n=3, ok=true");
  EXPECT_EQ(UserText::fromOptional(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(UserText::fromOptional(std::optional<std::string>("")), UserText(""));

  UserText text("a");
  text += UserText("b");
  text += "c";
  text += std::string("d");
  EXPECT_EQ(text.value, "abcd");
}

}  // namespace
}  // namespace lx::foundation
