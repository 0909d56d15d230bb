#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Data.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXServices/Services/GetSecuritySettings.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services {
namespace {

using testing::decodingFailureOf;
using Reason = SecuritySettings::Reason;
using Setting = GetSecuritySettingsRequest::Setting;

const char* const kClientControlsOnly = R"({"clientControls": {
  "clientControlsEnabled": true, "dlpEnabled": false, "confidentialModeEnabled": true,
  "docsDisabledLocked": false, "allowedDomainsEnabled": true, "allowedApplicationsEnabled": false,
  "dlpConfiguration": {"patterns": {}}}})";

nlohmann::json clientControlsOnly() { return nlohmann::json::parse(kClientControlsOnly); }

SecuritySettings convert(const nlohmann::json& json) {
  return SecuritySettings(json.get<GetSecuritySettingsResponse>());
}

// A response with only clientControls and the blocked clients given as (name, enabled).
nlohmann::json withBlockedClients(const std::vector<std::pair<std::string, bool>>& clients) {
  auto json = clientControlsOnly();
  json["blockedClients"]["blockedClients"] = nlohmann::json::array();
  for (const auto& [client, enabled] : clients) {
    json["blockedClients"]["blockedClients"].push_back({{"client", client}, {"enabled", enabled}});
  }
  return json;
}

TEST(GetSecuritySettingsTests, TheRequestAsksForAllSixGroupsInOrder) {
  EXPECT_EQ(nlohmann::json(GetSecuritySettingsRequest::all()).dump(),
            R"({"settings":["clientControls","allowedDomains","blockedDomains","allowedApplications",)"
            R"("blockedApplications","blockedClients"]})");
  for (const Setting setting : GetSecuritySettingsRequest::allCases()) {
    EXPECT_EQ(GetSecuritySettingsRequest::setting(GetSecuritySettingsRequest::rawValue(setting)), setting);
  }
  EXPECT_EQ(GetSecuritySettingsRequest::setting("ClientControls"), std::nullopt);
  EXPECT_EQ(GetSecuritySettingsRequest::setting(""), std::nullopt);

  const auto base = platform::foundation::URL::fromString("https://gateway.example.test");
  ASSERT_TRUE(base);
  const auto request = GetSecuritySettingsRequest::all().urlRequest(*base);
  EXPECT_EQ(request.url().absoluteString(), "https://gateway.example.test/settings-registry/v1/settings/merged");
  EXPECT_EQ(request.httpMethod(), "POST");
  EXPECT_EQ(network::httpContentType(request), network::HTTPContentType::jsonWithUTF8());
  ASSERT_TRUE(request.httpBody());
  EXPECT_EQ(nlohmann::json::parse(platform::foundation::stringFromData(*request.httpBody())),
            nlohmann::json(GetSecuritySettingsRequest::all()));
}

TEST(GetSecuritySettingsTests, AnAnswerWithOnlyClientControlsGivesEmptyListsAndCarriesTheSwitches) {
  auto json = clientControlsOnly();
  json["clientControls"]["dlpConfiguration"]["patterns"]["mail"] = {
      {"regex", "[a-z]+@[a-z]+"}, {"priority", 7}, {"description", "Mail"}, {"prefixes", {"@"}}};
  const SecuritySettings settings = convert(json);
  EXPECT_TRUE(settings.clientControlsEnabled());
  EXPECT_FALSE(settings.dlpEnabled());
  EXPECT_EQ(settings.quickFixAvailable(), std::nullopt);
  EXPECT_TRUE(settings.confidentialModeEnabled());
  EXPECT_FALSE(settings.docsDisabled());
  EXPECT_TRUE(settings.allowedDomainsEnabled());
  EXPECT_FALSE(settings.allowedApplicationsEnabled());
  EXPECT_TRUE(settings.clients().empty());
  EXPECT_TRUE(settings.domains().empty());
  EXPECT_TRUE(settings.applications().empty());
  EXPECT_TRUE(settings.allowedApplications().empty());
  EXPECT_TRUE(settings.allowedDomains().empty());
  ASSERT_EQ(settings.dlpConfiguration().patterns().size(), 1u);
  EXPECT_EQ(settings.dlpConfiguration().patterns().at("mail").priority(), 7);

  // Null wrappers count as missing ones; docsDisabledLocked changes nothing.
  for (const char* group : {"allowedApplications", "allowedDomains", "blockedApplications", "blockedDomains",
                            "blockedClients"}) {
    json[group] = nullptr;
  }
  json["clientControls"]["docsDisabledLocked"] = true;
  EXPECT_EQ(convert(json), settings);

  json["clientControls"]["quickFixAvailable"] = false;
  EXPECT_EQ(convert(json).quickFixAvailable(), std::optional<bool>(false));
  json["clientControls"]["quickFixAvailable"] = nullptr;
  EXPECT_EQ(convert(json).quickFixAvailable(), std::nullopt);
}

TEST(GetSecuritySettingsTests, ListsKeepTheServersOrderAndSwitchedOffEntriesWithTheOrganisationsReason) {
  auto json = clientControlsOnly();
  json["blockedDomains"] = {{"blockedDomains",
                             {{{"domain", "both.example"}, {"withSubdomains", true}, {"enabled", true}},
                              {{"domain", "off.example"}, {"withSubdomains", false}, {"enabled", false}}}}};
  json["allowedDomains"] = {{"allowedDomains",
                             {{{"domain", "z.example"}, {"withSubdomains", false}, {"enabled", false}},
                              {{"domain", "both.example"}, {"withSubdomains", true}, {"enabled", true}}}}};
  json["blockedApplications"] = {{"blockedApplications", {{{"application", "com.b"}, {"enabled", false}},
                                                          {{"application", "com.a"}, {"enabled", true}}}}};
  json["allowedApplications"] = {{"allowedApplications", {{{"application", "com.a"}, {"enabled", false}}}}};
  json["blockedClients"] = {{"blockedClients", {{{"client", "mobile"}, {"enabled", true}},
                                                {{"client", "mobile"}, {"enabled", true}}}}};
  json["unknownGroup"] = {{"x", 1}};
  const SecuritySettings settings = convert(json);

  using S = SecuritySettings;
  const auto& org = Reason::organizationControls();
  EXPECT_EQ(settings.domains(), (std::vector<S::DomainSettings>{{"both.example", true, true, org},
                                                                {"off.example", false, false, org}}));
  EXPECT_EQ(settings.applications(),
            (std::vector<S::ApplicationSettings>{{"com.b", false, org}, {"com.a", true, org}}));
  EXPECT_EQ(settings.clients(), (std::vector<S::ClientSettings>{{"mobile", true, org}, {"mobile", true, org}}));
  ASSERT_EQ(settings.allowedDomains().size(), 2u);
  EXPECT_EQ(settings.allowedDomains()[0].domain(), "z.example");
  EXPECT_FALSE(settings.allowedDomains()[0].enabled());
  EXPECT_EQ(settings.allowedDomains()[1].domain(), "both.example");
  EXPECT_TRUE(settings.allowedDomains()[1].subdomains());
  ASSERT_EQ(settings.allowedApplications().size(), 1u);
  EXPECT_EQ(settings.allowedApplications()[0].application(), "com.a");
  EXPECT_FALSE(settings.allowedApplications()[0].enabled());
  EXPECT_FALSE(settings.docsDisabled());
}

TEST(GetSecuritySettingsTests, DocsAreDisabledExactlyByAnEnabledEditorEntry) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> clients;
    bool docsDisabled;
  };
  const std::vector<Case> cases = {
      {"no entries", {}, false},
      {"editor switched off", {{"editor", false}}, false},
      {"another spelling", {{"Editor", true}, {"editor ", true}}, false},
      {"another client", {{"desktop", true}}, false},
      {"off, then on", {{"editor", false}, {"editor", true}}, true},
      {"on after others", {{"desktop", false}, {"editor", true}}, true},
  };
  for (const auto& c : cases) {
    const SecuritySettings settings = convert(withBlockedClients(c.clients));
    EXPECT_EQ(settings.docsDisabled(), c.docsDisabled) << c.name;
    ASSERT_EQ(settings.clients().size(), c.clients.size()) << c.name;
    for (std::size_t i = 0; i < c.clients.size(); ++i) {
      EXPECT_EQ(settings.clients()[i].client(), c.clients[i].first);
      EXPECT_EQ(settings.clients()[i].blocked(), c.clients[i].second);
      EXPECT_EQ(settings.clients()[i].reason().rawValue(), "ORGANIZATION_CONTROLS");
    }
  }
}

TEST(GetSecuritySettingsTests, AMalformedAnswerFailsAsAWholeNamingWhere) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    std::string failure;
  };
  std::vector<Case> cases = {
      {"no clientControls", [](nlohmann::json& j) { j.erase("clientControls"); }, "keyNotFound clientControls"},
      {"null clientControls", [](nlohmann::json& j) { j["clientControls"] = nullptr; }, "valueNotFound clientControls"},
      {"clientControls as a list", [](nlohmann::json& j) { j["clientControls"] = nlohmann::json::array(); },
       "typeMismatch clientControls"},
      {"a Boolean as number", [](nlohmann::json& j) { j["clientControls"]["dlpEnabled"] = 0; },
       "typeMismatch clientControls.dlpEnabled"},
      {"a Boolean as text", [](nlohmann::json& j) { j["clientControls"]["clientControlsEnabled"] = "true"; },
       "typeMismatch clientControls.clientControlsEnabled"},
      {"a null Boolean", [](nlohmann::json& j) { j["clientControls"]["docsDisabledLocked"] = nullptr; },
       "valueNotFound clientControls.docsDisabledLocked"},
      {"quick fix as text", [](nlohmann::json& j) { j["clientControls"]["quickFixAvailable"] = "true"; },
       "typeMismatch clientControls.quickFixAvailable"},
      {"no patterns", [](nlohmann::json& j) { j["clientControls"]["dlpConfiguration"].erase("patterns"); },
       "keyNotFound clientControls.dlpConfiguration.patterns"},
      {"a pattern without prefixes",
       [](nlohmann::json& j) {
         j["clientControls"]["dlpConfiguration"]["patterns"]["p"] = {{"regex", "x"}, {"priority", 1}, {"description", ""}};
       },
       "keyNotFound clientControls.dlpConfiguration.patterns.p.prefixes"},
      {"a wrapper without its list", [](nlohmann::json& j) { j["allowedDomains"] = nlohmann::json::object(); },
       "keyNotFound allowedDomains.allowedDomains"},
      {"a wrapper with a null list", [](nlohmann::json& j) { j["blockedClients"] = {{"blockedClients", nullptr}}; },
       "valueNotFound blockedClients.blockedClients"},
      {"a wrapper as a list", [](nlohmann::json& j) { j["blockedDomains"] = nlohmann::json::array(); },
       "typeMismatch blockedDomains"},
      {"an entry without withSubdomains",
       [](nlohmann::json& j) { j["blockedDomains"] = {{"blockedDomains", {{{"domain", "a"}, {"enabled", true}}}}}; },
       "keyNotFound blockedDomains.blockedDomains.Index 0.withSubdomains"},
      {"an entry with a numeric flag",
       [](nlohmann::json& j) {
         j["allowedApplications"] = {{"allowedApplications", {{{"application", "a"}, {"enabled", 1}}}}};
       },
       "typeMismatch allowedApplications.allowedApplications.Index 0.enabled"},
      {"an entry name as number",
       [](nlohmann::json& j) { j["blockedClients"] = {{"blockedClients", {{{"client", 7}, {"enabled", true}}}}}; },
       "typeMismatch blockedClients.blockedClients.Index 0.client"},
  };
  for (const char* key : {"clientControlsEnabled", "dlpEnabled", "confidentialModeEnabled", "docsDisabledLocked",
                          "allowedDomainsEnabled", "allowedApplicationsEnabled", "dlpConfiguration"}) {
    cases.push_back({key, [key](nlohmann::json& j) { j["clientControls"].erase(key); },
                     std::string("keyNotFound clientControls.") + key});
  }
  for (const auto& c : cases) {
    auto json = clientControlsOnly();
    c.change(json);
    EXPECT_EQ(decodingFailureOf<GetSecuritySettingsResponse>(json), c.failure) << c.name;
  }
  EXPECT_EQ(decodingFailureOf<GetSecuritySettingsResponse>(std::string_view("\"text\"")), "typeMismatch ");
}

}  // namespace
}  // namespace lx::services
