#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXServices/Services/UphookHubService/UphookConfigurationCache.h"
#include "LXServices/Services/UphookHubService/UpgradeHook.h"
#include "support/TemporaryUserDefaults.h"

namespace lx::services {
namespace {

using foundation::DecodingError;
using nlohmann::json;

UpgradeHook sampleHook() {
  return UpgradeHook{"spring-promo", "titleBar", "v1", "s1",
                     UpgradeHookContent{"Go Premium", platform::foundation::URL::fromString("https://x.example/up?src=app"),
                                        "Write better", std::nullopt}};
}

TEST(UpgradeHookTests, SlotsAreMadeFromTheirExactNames) {
  const std::vector<std::string> names = {"settingsWindow", "titleBar", "documents", "accountPanel", "insights"};
  ASSERT_EQ(allUpgradeHookSlots.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(rawValue(allUpgradeHookSlots[i]), names[i]);
    EXPECT_EQ(upgradeHookSlot(names[i]), allUpgradeHookSlots[i]);
  }
  for (const char* other : {"TitleBar", "titlebar", "fallback", ""}) {
    EXPECT_EQ(upgradeHookSlot(other), std::nullopt) << other;
  }
}

TEST(UpgradeHookTests, HooksReadStrictlyAndIgnoreUnknownKeys) {
  const json wire = {{"upgradeHookName", "spring-promo"},
                     {"upgradeHookSlot", "titleBar"},
                     {"upgradeHookVariant", "v1"},
                     {"upgradeHookSubVariant", "s1"},
                     {"experiment", "ignored"},
                     {"content", {{"ctaCopy", "Go Premium"}, {"ctaUrl", "https://x.example/up?src=app"},
                                  {"title", "Write better"}, {"dismissCopy", nullptr}, {"badge", 3}}}};
  EXPECT_EQ(wire.get<UpgradeHook>(), sampleHook());

  struct Row {
    const char* what;
    std::function<void(json&)> change;
    DecodingError::Case expected;
    std::vector<std::string> path;
  };
  const Row rows[] = {
      {"ctaCopy missing", [](json& h) { h["content"].erase("ctaCopy"); }, DecodingError::Case::keyNotFound, {"content"}},
      {"ctaCopy null", [](json& h) { h["content"]["ctaCopy"] = nullptr; }, DecodingError::Case::valueNotFound,
       {"content", "ctaCopy"}},
      {"ctaCopy a number", [](json& h) { h["content"]["ctaCopy"] = 1; }, DecodingError::Case::typeMismatch,
       {"content", "ctaCopy"}},
      {"ctaUrl no URL", [](json& h) { h["content"]["ctaUrl"] = "not a url"; }, DecodingError::Case::dataCorrupted,
       {"content", "ctaUrl"}},
      {"ctaUrl a number", [](json& h) { h["content"]["ctaUrl"] = 5; }, DecodingError::Case::typeMismatch,
       {"content", "ctaUrl"}},
      {"name a number", [](json& h) { h["upgradeHookName"] = 5; }, DecodingError::Case::typeMismatch,
       {"upgradeHookName"}},
      {"variant missing", [](json& h) { h.erase("upgradeHookVariant"); }, DecodingError::Case::keyNotFound, {}},
      {"content a text", [](json& h) { h["content"] = "x"; }, DecodingError::Case::typeMismatch, {"content"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    json bad = wire;
    row.change(bad);
    try {
      (void)bad.get<UpgradeHook>();
      ADD_FAILURE() << "decoded";
    } catch (const foundation::Error& error) {
      const auto* decoding = error.as<DecodingError>();
      ASSERT_TRUE(decoding);
      EXPECT_EQ(decoding->value(), row.expected);
      EXPECT_EQ(decoding->context().codingPath, row.path);
    }
  }
}

TEST(UphookConfigurationCacheTests, StoresTheFallbackAsSortedJSONTextThatOutlivesTheProcess) {
  testing::TemporaryUserDefaults folder;
  auto defaults = folder.open();
  UphookConfigurationCacheUserDefaultsImpl cache(defaults);
  EXPECT_EQ(cache.fallback(), std::nullopt);

  cache.setFallback(sampleHook());
  EXPECT_EQ(defaults->string("uphookconfiguration.fallback"),
            R"({"content":{"ctaCopy":"Go Premium","ctaUrl":"https://x.example/up?src=app","title":"Write better"},)"
            R"("upgradeHookName":"spring-promo","upgradeHookSlot":"titleBar","upgradeHookSubVariant":"s1",)"
            R"("upgradeHookVariant":"v1"})");

  // A new store on the same files, as after a restart.
  UphookConfigurationCacheUserDefaultsImpl restarted(folder.open());
  EXPECT_EQ(restarted.fallback(), sampleHook());

  auto replaced = sampleHook();
  replaced.upgradeHookName = "summer";
  replaced.content.ctaUrl.reset();
  restarted.setFallback(replaced);
  EXPECT_EQ(cache.fallback(), replaced);
}

TEST(UphookConfigurationCacheTests, AStoredTextThatIsNoHookReadsAsNoneAndStays) {
  testing::TemporaryUserDefaults folder;
  auto defaults = folder.open();
  UphookConfigurationCacheUserDefaultsImpl cache(defaults);
  for (const char* stored : {"not json", "[]", R"({"upgradeHookName":"x"})", ""}) {
    SCOPED_TRACE(stored);
    defaults->set(platform::foundation::PropertyListValue(std::string(stored)), "uphookconfiguration.fallback");
    EXPECT_EQ(cache.fallback(), std::nullopt);
    EXPECT_EQ(defaults->string("uphookconfiguration.fallback"), stored);
  }
  // A value of another type is no text.
  defaults->set(platform::foundation::PropertyListValue(std::int64_t{5}), "uphookconfiguration.fallback");
  EXPECT_EQ(cache.fallback(), std::nullopt);
}

TEST(UphookConfigurationCacheTests, AHookThatCannotBeEncodedIsNotStored) {
  testing::TemporaryUserDefaults folder;
  auto defaults = folder.open();
  UphookConfigurationCacheUserDefaultsImpl cache(defaults);
  cache.setFallback(sampleHook());
  auto broken = sampleHook();
  broken.content.ctaCopy = std::string("\xff\xfe", 2);  // not UTF-8
  cache.setFallback(broken);
  EXPECT_EQ(cache.fallback(), sampleHook());
}

}  // namespace
}  // namespace lx::services
