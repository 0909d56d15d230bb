#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXServices/Services/GetSecuritySettings.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthorizedTestNetwork.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;
using testing::failureOf;

const char* const kPath = "/settings-registry/v1/settings/merged";
const char* const kAnswer = R"({
  "clientControls": {"clientControlsEnabled": true, "dlpEnabled": true, "quickFixAvailable": true,
    "confidentialModeEnabled": false, "docsDisabledLocked": true, "allowedDomainsEnabled": true,
    "allowedApplicationsEnabled": true,
    "dlpConfiguration": {"patterns": {"iban": {"regex": "[A-Z]{2}[0-9]{2}", "priority": 1,
                                               "description": "IBAN", "prefixes": []}}}},
  "blockedClients": {"blockedClients": [{"client": "editor", "enabled": true}]},
  "allowedDomains": null,
  "blockedDomains": {"blockedDomains": [{"domain": "paste.example", "withSubdomains": true, "enabled": true}]}
})";

// The merged-settings exchange as the gateway performs it: authorised, decoded, converted on
// the main queue.
class GetSecuritySettingsIntegrationTests : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::LXTask<SecuritySettings>> fetch() {
    return network
        ->authorizeAndLoadJSON<GetSecuritySettingsResponse>(
            GetSecuritySettingsRequest::all().urlRequest(environment.gatewayServiceBaseURL()))
        ->map<SecuritySettings>(platform::foundation::OperationQueue::main(),
                                [](const GetSecuritySettingsResponse& response) { return SecuritySettings(response); });
  }
  void answer(ServerReply reply) {
    server.route("POST", kPath, [reply](const RecordedRequest&) { return reply; });
  }

  LocalServer server;
  std::shared_ptr<network::NetworkServiceImpl> network = testing::makeAuthorizedTestNetworkService();
  testing::TestBackendEnvironment environment{server.url()};
};

TEST_F(GetSecuritySettingsIntegrationTests, PostsTheRequestForAllGroupsAndConvertsTheAnswer) {
  answer(ServerReply::json(200, kAnswer));
  const auto result = awaitTaskResult(fetch());
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  const SecuritySettings& settings = result.get();
  EXPECT_TRUE(settings.docsDisabled());
  EXPECT_EQ(settings.quickFixAvailable(), std::optional<bool>(true));
  ASSERT_EQ(settings.domains().size(), 1u);
  EXPECT_EQ(settings.domains()[0], SecuritySettings::DomainSettings("paste.example", true, true,
                                                                     SecuritySettings::Reason::organizationControls()));
  EXPECT_TRUE(settings.allowedDomains().empty());
  EXPECT_EQ(settings.dlpConfiguration().patterns().at("iban").description(), "IBAN");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, kPath);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + testing::kTestBearerToken);
  EXPECT_EQ(nlohmann::json::parse(requests[0].body),
            nlohmann::json::parse(R"({"settings": ["clientControls", "allowedDomains", "blockedDomains",
                                     "allowedApplications", "blockedApplications", "blockedClients"]})"));
}

TEST_F(GetSecuritySettingsIntegrationTests, ErrorAnswersAndMalformedBodiesFailTheFetch) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"unauthorised", ServerReply::json(401, "{}"), "serverError 401"},
      {"forbidden with an error body",
       ServerReply::json(403, R"({"ErrorDomain": "gateway", "ErrorCode": 1, "ErrorMessage": "no"})"),
       "serverError 403 info"},
      {"a server error", ServerReply::text(503, "unavailable"), "serverError 503"},
      {"garbage", ServerReply::text(200, "\x01\x02 not json"), "dataCorrupted "},
      {"a Boolean as text",
       ServerReply::json(200, R"({"clientControls": {"clientControlsEnabled": "true"}})"),
       "typeMismatch clientControls.clientControlsEnabled"},
      {"no clientControls", ServerReply::json(200, R"({"blockedClients": {"blockedClients": []}})"),
       "keyNotFound clientControls"},
      {"deep nesting", ServerReply::json(200, std::string(50000, '{')), "dataCorrupted "},
      {"a dropped connection", ServerReply::drop(), "networkError"},
  };
  for (const auto& c : cases) {
    answer(c.reply);
    const auto result = awaitTaskResult(fetch());
    ASSERT_TRUE(result.isFailure()) << c.name;
    EXPECT_EQ(failureOf(*result.error()), c.failure) << c.name;
  }
}

TEST_F(GetSecuritySettingsIntegrationTests, AnAnswerThatNeverComesTimesOutAsANetworkError) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  answer(ServerReply::silence());
  const auto task = fetch();
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "networkError");
}

}  // namespace
}  // namespace lx::services
