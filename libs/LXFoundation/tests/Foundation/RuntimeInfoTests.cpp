#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <set>
#include <thread>
#include <vector>

#include "Foundation/Bundle.h"
#include "LXFoundation/Foundation/RuntimeInfo.h"

namespace lx::foundation {
namespace {

using platform::foundation::Bundle;
using platform::foundation::PropertyListValue;
using Environment = RuntimeInfo::Environment;

// Installs a main bundle with the given information dictionary for one test.
class RuntimeInfoTest : public ::testing::Test {
 protected:
  void useInfo(std::optional<PropertyListValue::Dictionary> info) {
    Bundle::setMain(Bundle::make("/nonexistent/App.app", std::move(info)));
    RuntimeInfo::setEnvironmentForTesting(std::nullopt);
  }
  void TearDown() override {
    Bundle::setMain(nullptr);
    RuntimeInfo::setEnvironmentForTesting(std::nullopt);
  }
};

TEST_F(RuntimeInfoTest, EnvironmentFromTheVersionTag) {
  struct Row {
    std::optional<PropertyListValue> tag;
    Environment expected;
  };
  const Row rows[] = {
      {std::nullopt, Environment::debug},
      {PropertyListValue(std::int64_t{3}), Environment::debug},
      {PropertyListValue("prod-1.2.3"), Environment::adhoc},
      {PropertyListValue("test-1.2.3"), Environment::stage},
      {PropertyListValue("qa-7"), Environment::testflight},
      {PropertyListValue("Prod-1"), Environment::debug},
      {PropertyListValue("prod"), Environment::debug},
      {PropertyListValue(""), Environment::debug},
  };
  for (const auto& row : rows) {
    PropertyListValue::Dictionary info{{"CFBundleName", "App"}};
    if (row.tag) info["LexivoltaVersionTag"] = *row.tag;
    useInfo(info);
    EXPECT_EQ(RuntimeInfo::environment(), row.expected) << (row.tag && row.tag->asString() ? *row.tag->asString() : "-");
  }
  useInfo(std::nullopt);
  EXPECT_EQ(RuntimeInfo::environment(), Environment::debug);
}

TEST_F(RuntimeInfoTest, EnvironmentIsFixedOnceRead) {
  useInfo(PropertyListValue::Dictionary{{"LexivoltaVersionTag", "qa-1"}});
  std::vector<std::thread> threads;
  std::vector<Environment> seen(8);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = RuntimeInfo::environment(); });
  }
  for (auto& thread : threads) thread.join();
  for (auto environment : seen) EXPECT_EQ(environment, Environment::testflight);

  // A later change of the main bundle changes nothing.
  Bundle::setMain(Bundle::make("/nonexistent/App.app", PropertyListValue::Dictionary{{"LexivoltaVersionTag", "prod-1"}}));
  EXPECT_EQ(RuntimeInfo::environment(), Environment::testflight);
}

TEST(RuntimeEnvironmentTest, TextForms) {
  EXPECT_EQ(runtimeEnvironment("appstore"), Environment::appstore);
  EXPECT_EQ(runtimeEnvironment("AppStore"), std::nullopt);
  for (auto environment : {Environment::simulator, Environment::debug, Environment::stage, Environment::adhoc,
                           Environment::testflight, Environment::appstore}) {
    EXPECT_EQ(runtimeEnvironment(rawValue(environment)), environment);
  }
}

TEST(DevicePlatformTest, MachineNameWithoutTrailingZeros) {
  utsname system{};
  ASSERT_EQ(::uname(&system), 0);
  const auto platform = sysinfoDetectDevicePlatform();
  ASSERT_TRUE(platform);
  EXPECT_EQ(*platform, std::string(system.machine));
  EXPECT_FALSE(platform->empty());
  EXPECT_EQ(platform->find('\0'), std::string::npos);
}

}  // namespace
}  // namespace lx::foundation
