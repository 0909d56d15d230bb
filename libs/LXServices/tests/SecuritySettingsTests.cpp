#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXServices/Services/SecuritySettings.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services {
namespace {

using testing::decodeText;
using testing::decodingFailureOf;
using Reason = SecuritySettings::Reason;

// A stored value with every list filled and two patterns.
const char* const kStored = R"({
  "clientControlsEnabled": true, "dlpEnabled": true, "quickFixAvailable": false,
  "confidentialModeEnabled": false, "docsDisabled": true,
  "allowedDomainsEnabled": true, "allowedApplicationsEnabled": false,
  "clients": [{"client": "editor", "blocked": true, "reason": "ORGANIZATION_CONTROLS"},
              {"client": "desktop", "blocked": false, "reason": "SERVER_UNAVAILABLE"}],
  "domains": [{"domain": "a.example", "subdomains": true, "blocked": true, "reason": "ORGANIZATION_CONTROLS"},
              {"domain": "b.example", "subdomains": false, "blocked": true, "reason": "CUSTOM_REASON"}],
  "applications": [{"application": "com.example.chat", "blocked": true, "reason": "ORGANIZATION_CONTROLS"}],
  "allowedApplications": [{"application": "com.example.mail", "enabled": false}],
  "allowedDomains": [{"domain": "a.example", "subdomains": false, "enabled": true}],
  "dlpConfiguration": {"patterns": {
      "card": {"regex": "[0-9]{16}", "priority": 2, "description": "Card number", "prefixes": ["4", "5"]},
      "ssn": {"regex": "([0-9]+)+x", "priority": -9223372036854775808, "description": "", "prefixes": []}}},
  "someFutureKey": {"nested": [1, 2, 3]}
})";

SecuritySettings stored() { return nlohmann::json::parse(kStored).get<SecuritySettings>(); }

// The stored form with `change` applied to its JSON.
template <class F>
SecuritySettings storedWith(F&& change) {
  auto json = nlohmann::json::parse(kStored);
  change(json);
  return json.get<SecuritySettings>();
}

SecuritySettings withQuickFix(std::optional<bool> quickFix) {
  return SecuritySettings(true, false, quickFix, false, false, false, false, {}, {}, {}, {}, {},
                          SecuritySettings::DlpConfiguration({}));
}

TEST(SecuritySettingsTests, TheStoredFormDecodesEveryMemberInOrderAndEncodesBackToTheSameValue) {
  const SecuritySettings settings = stored();
  EXPECT_TRUE(settings.clientControlsEnabled());
  EXPECT_EQ(settings.quickFixAvailable(), std::optional<bool>(false));
  EXPECT_TRUE(settings.docsDisabled());
  ASSERT_EQ(settings.clients().size(), 2u);
  EXPECT_EQ(settings.clients()[0], SecuritySettings::ClientSettings("editor", true, Reason::organizationControls()));
  EXPECT_EQ(settings.clients()[1].reason(), Reason::clientControlsFallback());
  ASSERT_EQ(settings.domains().size(), 2u);
  EXPECT_EQ(settings.domains()[1].reason().rawValue(), "CUSTOM_REASON");
  EXPECT_EQ(settings.allowedApplications()[0].application(), "com.example.mail");
  EXPECT_FALSE(settings.allowedApplications()[0].enabled());
  EXPECT_TRUE(settings.allowedDomains()[0].enabled());
  const auto& patterns = settings.dlpConfiguration().patterns();
  ASSERT_EQ(patterns.size(), 2u);
  EXPECT_EQ(patterns.at("card").regex(), "[0-9]{16}");
  EXPECT_EQ(patterns.at("card").prefixes(), (std::vector<std::string>{"4", "5"}));
  EXPECT_EQ(patterns.at("ssn").priority(), INT64_MIN);

  const nlohmann::json encoded = settings;
  // A reason is a bare string, the patterns an object by name; nothing unknown is written.
  EXPECT_EQ(encoded["clients"][1]["reason"], "SERVER_UNAVAILABLE");
  EXPECT_EQ(encoded["domains"][1]["reason"], "CUSTOM_REASON");
  EXPECT_EQ(encoded["dlpConfiguration"]["patterns"]["card"]["priority"], 2);
  EXPECT_FALSE(encoded.contains("someFutureKey"));
  auto expected = nlohmann::json::parse(kStored);
  expected.erase("someFutureKey");
  EXPECT_EQ(encoded, expected);
  EXPECT_EQ(encoded.get<SecuritySettings>(), settings);
}

TEST(SecuritySettingsTests, AnAbsentQuickFixIsLeftOutAndReadsBackAbsentAlsoFromNull) {
  const nlohmann::json encoded = withQuickFix(std::nullopt);
  EXPECT_FALSE(encoded.contains("quickFixAvailable"));
  EXPECT_EQ(encoded.get<SecuritySettings>().quickFixAvailable(), std::nullopt);

  const auto fromNull = storedWith([](nlohmann::json& json) { json["quickFixAvailable"] = nullptr; });
  EXPECT_EQ(fromNull.quickFixAvailable(), std::nullopt);
  const auto fromMissing = storedWith([](nlohmann::json& json) { json.erase("quickFixAvailable"); });
  EXPECT_EQ(fromMissing, fromNull);
}

TEST(SecuritySettingsTests, EqualityComparesEveryMemberListsInOrderAndPatternsAsAMap) {
  EXPECT_EQ(withQuickFix(std::nullopt), withQuickFix(std::nullopt));
  EXPECT_NE(withQuickFix(std::nullopt), withQuickFix(false));
  EXPECT_NE(withQuickFix(std::nullopt), withQuickFix(true));
  EXPECT_NE(withQuickFix(false), withQuickFix(true));

  const SecuritySettings base = stored();
  EXPECT_EQ(base, stored());
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"two domains swapped", [](nlohmann::json& j) { std::swap(j["domains"][0], j["domains"][1]); }, false},
      {"patterns written in the other order",
       [](nlohmann::json& j) {
         auto patterns = j["dlpConfiguration"]["patterns"];
         j["dlpConfiguration"]["patterns"] = nlohmann::json::object();
         j["dlpConfiguration"]["patterns"]["ssn"] = patterns["ssn"];
         j["dlpConfiguration"]["patterns"]["card"] = patterns["card"];
       },
       true},
      {"prefixes in another order",
       [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["prefixes"] = {"5", "4"}; }, false},
      {"one pattern more",
       [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["x"] = j["dlpConfiguration"]["patterns"]["card"]; },
       false},
      {"a pattern's priority", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["priority"] = 3; }, false},
      {"client name in another case", [](nlohmann::json& j) { j["clients"][0]["client"] = "Editor"; }, false},
      {"a switched-off allow entry", [](nlohmann::json& j) { j["allowedDomains"][0]["enabled"] = false; }, false},
      {"another reason", [](nlohmann::json& j) { j["clients"][0]["reason"] = "SERVER_UNAVAILABLE"; }, false},
      {"the master switch", [](nlohmann::json& j) { j["clientControlsEnabled"] = false; }, false},
      {"the documents switch", [](nlohmann::json& j) { j["docsDisabled"] = false; }, false},
      {"a subdomain flag", [](nlohmann::json& j) { j["domains"][0]["subdomains"] = false; }, false},
      {"an unknown key", [](nlohmann::json& j) { j["other"] = 1; }, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storedWith(c.change) == base, c.equal) << c.name;
  }
}

TEST(SecuritySettingsTests, TextsCompareAsUnicodeTextWithCaseKept) {
  const std::string composed = "caf\xC3\xA9.example";     // é as one scalar
  const std::string decomposed = "cafe\xCC\x81.example";  // e and a combining acute accent
  using Domain = SecuritySettings::DomainSettings;
  EXPECT_EQ(Domain(composed, true, true, Reason::organizationControls()),
            Domain(decomposed, true, true, Reason::organizationControls()));
  EXPECT_NE(Domain("Cafe.example", true, true, Reason::organizationControls()),
            Domain("cafe.example", true, true, Reason::organizationControls()));

  auto withPatternName = [](const std::string& name) {
    return storedWith([&](nlohmann::json& j) {
      auto card = j["dlpConfiguration"]["patterns"]["card"];
      j["dlpConfiguration"]["patterns"].erase("card");
      j["dlpConfiguration"]["patterns"][name] = card;
    });
  };
  EXPECT_EQ(withPatternName(composed).dlpConfiguration(), withPatternName(decomposed).dlpConfiguration());
  EXPECT_NE(withPatternName("Card").dlpConfiguration(), withPatternName("card").dlpConfiguration());
}

TEST(SecuritySettingsTests, AnyReasonTextIsKeptThroughTheStoredForm) {
  EXPECT_EQ(Reason::organizationControls().rawValue(), "ORGANIZATION_CONTROLS");
  EXPECT_EQ(Reason::clientControlsFallback().rawValue(), "SERVER_UNAVAILABLE");
  const Reason custom("POLICY_REVIEW");
  EXPECT_NE(custom, Reason::organizationControls());
  EXPECT_NE(custom, Reason::clientControlsFallback());
  const SecuritySettings settings(false, false, std::nullopt, false, false, false, false,
                                  {SecuritySettings::ClientSettings("editor", true, custom)},
                                  {SecuritySettings::DomainSettings("x.example", false, true, Reason(""))},
                                  {SecuritySettings::ApplicationSettings("app", true, custom)}, {}, {},
                                  SecuritySettings::DlpConfiguration({}));
  const nlohmann::json encoded = settings;
  EXPECT_EQ(encoded["clients"][0]["reason"], "POLICY_REVIEW");
  const auto decoded = encoded.get<SecuritySettings>();
  EXPECT_EQ(decoded, settings);
  EXPECT_EQ(decoded.clients()[0].reason(), custom);
  EXPECT_EQ(decoded.domains()[0].reason().rawValue(), "");
}

TEST(SecuritySettingsTests, AMalformedStoredFormFailsAsAWholeNamingWhere) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    std::string failure;
  };
  std::vector<Case> cases;
  for (const char* key : {"clientControlsEnabled", "dlpEnabled", "confidentialModeEnabled", "docsDisabled",
                          "allowedDomainsEnabled", "allowedApplicationsEnabled", "clients", "domains", "applications",
                          "allowedApplications", "allowedDomains", "dlpConfiguration"}) {
    cases.push_back({key, [key](nlohmann::json& j) { j.erase(key); }, std::string("keyNotFound ") + key});
  }
  cases.insert(cases.end(), {
      {"a Boolean as text", [](nlohmann::json& j) { j["docsDisabled"] = "true"; }, "typeMismatch docsDisabled"},
      {"a Boolean as number", [](nlohmann::json& j) { j["dlpEnabled"] = 1; }, "typeMismatch dlpEnabled"},
      {"a null Boolean", [](nlohmann::json& j) { j["dlpEnabled"] = nullptr; }, "valueNotFound dlpEnabled"},
      {"quick fix as text", [](nlohmann::json& j) { j["quickFixAvailable"] = "false"; }, "typeMismatch quickFixAvailable"},
      {"a list as object", [](nlohmann::json& j) { j["clients"] = nlohmann::json::object(); }, "typeMismatch clients"},
      {"an entry without reason", [](nlohmann::json& j) { j["clients"][1].erase("reason"); },
       "keyNotFound clients.Index 1.reason"},
      {"a reason as object", [](nlohmann::json& j) { j["domains"][0]["reason"] = {{"rawValue", "X"}}; },
       "typeMismatch domains.Index 0.reason"},
      {"an allow entry without enabled", [](nlohmann::json& j) { j["allowedDomains"][0].erase("enabled"); },
       "keyNotFound allowedDomains.Index 0.enabled"},
      {"no patterns", [](nlohmann::json& j) { j["dlpConfiguration"].erase("patterns"); },
       "keyNotFound dlpConfiguration.patterns"},
      {"patterns as a list", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"] = nlohmann::json::array(); },
       "typeMismatch dlpConfiguration.patterns"},
      {"a fractional priority", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["priority"] = 12.5; },
       "dataCorrupted dlpConfiguration.patterns.card.priority"},
      {"a priority written as float", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["priority"] = 2.0; },
       "dataCorrupted dlpConfiguration.patterns.card.priority"},
      {"a priority beyond 64 bits",
       [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["priority"] = 9223372036854775808ull; },
       "dataCorrupted dlpConfiguration.patterns.card.priority"},
      {"a priority as text", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["priority"] = "2"; },
       "typeMismatch dlpConfiguration.patterns.card.priority"},
      {"a prefix as number", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["prefixes"][1] = 5; },
       "typeMismatch dlpConfiguration.patterns.card.prefixes.Index 1"},
      {"a pattern without regex", [](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["ssn"].erase("regex"); },
       "keyNotFound dlpConfiguration.patterns.ssn.regex"},
  });
  for (const auto& c : cases) {
    auto json = nlohmann::json::parse(kStored);
    c.change(json);
    EXPECT_EQ(decodingFailureOf<SecuritySettings>(json), c.failure) << c.name;
  }
  EXPECT_EQ(decodingFailureOf<SecuritySettings>(std::string_view("[]")), "typeMismatch ");
}

TEST(SecuritySettingsTests, HostileStoredFormsFailCleanlyOrAreIgnored) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto json = nlohmann::json::parse(kStored);
  json["unknown"] = nlohmann::json::parse(deep);
  EXPECT_EQ(json.get<SecuritySettings>(), stored());
  json["clients"] = nlohmann::json::parse(deep);
  EXPECT_EQ(decodingFailureOf<SecuritySettings>(json), "typeMismatch clients.Index 0");
  // An invalid expression is carried without complaint.
  const auto invalid = storedWith([](nlohmann::json& j) { j["dlpConfiguration"]["patterns"]["card"]["regex"] = "(["; });
  EXPECT_EQ(invalid.dlpConfiguration().patterns().at("card").regex(), "([");
}

}  // namespace
}  // namespace lx::services
