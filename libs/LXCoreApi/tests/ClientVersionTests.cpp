#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Foundation/Bundle.h"
#include "Foundation/PropertyList.h"
#include "LXCoreApi/backend/ClientVersion.h"

namespace lx::coreapi {
namespace {

using platform::foundation::Bundle;
using platform::foundation::PropertyListValue;

std::shared_ptr<Bundle> bundle(std::optional<std::string> shortVersion, std::optional<PropertyListValue> lexivolta) {
  PropertyListValue::Dictionary info;
  if (shortVersion) info["CFBundleShortVersionString"] = PropertyListValue(*shortVersion);
  if (lexivolta) info["Lexivolta"] = *lexivolta;
  return Bundle::make("/tmp/Test.app", info);
}

PropertyListValue lexivoltaWithMobileSpell(PropertyListValue version) {
  return PropertyListValue(PropertyListValue::Dictionary{{"lx-mobile-spell-version", std::move(version)}});
}

TEST(ClientVersionTests, JoinsTheMobileSpellVersionOnlyWhenTheComponentIsLoadedAndVersioned) {
  const auto loaded = [](std::string_view name) { return name == "MobileSpell"; };
  const auto notLoaded = [](std::string_view) { return false; };
  struct Row {
    const char* name;
    std::shared_ptr<Bundle> bundle;
    bool componentLoaded;
    std::string expected;
  };
  const std::vector<Row> rows{
      {"no component", bundle("2.3", lexivoltaWithMobileSpell(PropertyListValue(std::string("1.7")))), false, "2.3"},
      {"component and version", bundle("2.3", lexivoltaWithMobileSpell(PropertyListValue(std::string("1.7")))), true,
       "2.3+1.7"},
      {"component without version", bundle("2.3", PropertyListValue(PropertyListValue::Dictionary{})), true, "2.3"},
      {"component, no Lexivolta dictionary", bundle("2.3", std::nullopt), true, "2.3"},
      {"version that is no text", bundle("2.3", lexivoltaWithMobileSpell(PropertyListValue(std::int64_t{17}))), true,
       "2.3"},
      {"no short version", bundle(std::nullopt, lexivoltaWithMobileSpell(PropertyListValue(std::string("1.7")))), true,
       ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(clientVersionString(*row.bundle, row.componentLoaded ? std::function<bool(std::string_view)>(loaded)
                                                                   : std::function<bool(std::string_view)>(notLoaded)),
              row.expected)
        << row.name;
  }
}

TEST(ClientVersionTests, ReadsTheMainBundleOnEveryCall) {
  const auto previous = Bundle::main();
  // The runtime finds no class by name here, so the mobile-spell version is never added.
  Bundle::setMain(bundle("2.3", lexivoltaWithMobileSpell(PropertyListValue(std::string("1.7")))));
  EXPECT_EQ(clientVersionString(), "2.3");
  Bundle::setMain(bundle("2.4", std::nullopt));
  EXPECT_EQ(clientVersionString(), "2.4");
  Bundle::setMain(previous);
}

}  // namespace
}  // namespace lx::coreapi
