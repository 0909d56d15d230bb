#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/Services/Gateway/GatewayService.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthorizedTestNetwork.h"
#include "support/ClientTestNetwork.h"

namespace lx::services {
namespace {

using coremodel::Snippet;
using platform::foundation::URL;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;
using testing::failureOf;

const char* const kSecurityAnswer = R"({
  "clientControls": {"clientControlsEnabled": true, "dlpEnabled": false, "confidentialModeEnabled": false,
    "docsDisabledLocked": false, "allowedDomainsEnabled": false, "allowedApplicationsEnabled": false,
    "dlpConfiguration": {"patterns": {}}},
  "blockedClients": {"blockedClients": [{"client": "editor", "enabled": true}]}
})";
const char* const kSnippetsAnswer = R"({"isEnabled": true, "institutionName": "Example Org", "snippets": [
  {"id": "s1", "name": "Sign-off", "content": "Best,\n", "contentDelta": {"ops": [{"insert": "Best,\n"}]},
   "hierarchy": "PERSONAL"}]})";
const char* const kDataSharingAnswer =
    R"({"dataSharing": true, "consentRequired": false, "features": {"personalizedInsights": {"dataSharing": false}}})";
const char* const kTokenAnswer = R"({"apiKey": "key-1", "jwtToken": "jwt-1", "expiresIn": 3600})";

URL url(const std::string& text) { return *URL::fromString(text); }

// failureOf the task's error ("succeeded" when it succeeded), with " (quotes a secret)" added
// when the error's description holds the word "secret".
template <class T>
std::string outcomeOf(const std::shared_ptr<foundation::LXTask<T>>& task) {
  const auto result = awaitTaskResult(task);
  if (result.isSuccess()) return "succeeded";
  const bool leaks = result.error()->sanitizedDescription().find("secret") != std::string::npos ||
                     std::string(result.error()->what()).find("secret") != std::string::npos;
  return failureOf(*result.error()) + (leaks ? " (quotes a secret)" : "");
}

// Whether a task failed because its URL could not be formed from the identifier.
template <class T>
bool failedForInvalidIdentifier(const std::shared_ptr<foundation::LXTask<T>>& task) {
  const auto result = awaitTaskResult(task);
  return result.isFailure() && result.error()->template is<foundation::OptionalError<URL>>();
}

class GatewayServiceIntegrationTests : public ::testing::Test {
 protected:
  // Answers every request by its raw path; 404 for any other.
  void answer(std::map<std::string, ServerReply> replies) {
    server.setFallback([replies = std::move(replies)](const RecordedRequest& request) {
      const auto found = replies.find(request.path());
      return found == replies.end() ? ServerReply::text(404, "no route") : found->second;
    });
  }
  // Answers every request with `reply`.
  void answerAll(ServerReply reply) {
    server.setFallback([reply](const RecordedRequest&) { return reply; });
  }

  LocalServer server;
  std::shared_ptr<network::NetworkServiceImpl> network = testing::makeAuthorizedTestNetworkService();
  std::shared_ptr<GatewayService> gateway = std::make_shared<GatewayService>(network, url(server.url()));
};

TEST_F(GatewayServiceIntegrationTests, EveryOperationSendsItsAuthorisedRequestAndDecodesTheAnswer) {
  answer({
      {"/settings-registry/v1/settings/merged", ServerReply::json(200, kSecurityAnswer)},
      {"/snippets/v1/snippets/institution/42", ServerReply::text(204, "")},
      {"/snippets/v1/snippets/institution/42/with-settings", ServerReply::json(200, kSnippetsAnswer)},
      {"/authorship/v1/user/u17/settings", ServerReply::json(200, R"({"isAvailable": true, "plan": "x"})")},
      {"/privacy/v1/api/data-sharing/user", ServerReply::json(200, kDataSharingAnswer)},
      {"/quarn/api/v1/iterable/mobile/access/token", ServerReply::json(200, kTokenAnswer)},
  });

  const auto security = awaitTaskResult(std::static_pointer_cast<SecurityService>(gateway)->getSettings());
  ASSERT_TRUE(security.isSuccess()) << security.error()->sanitizedDescription();
  EXPECT_TRUE(security.get().docsDisabled());

  EXPECT_TRUE(awaitTaskResult(gateway->saveSnippet("Sign-off", "Best,\n", 42, Snippet::SnippetHierarchy::personal))
                  .isSuccess());

  const auto snippets = awaitTaskResult(gateway->getSnippets(42));
  ASSERT_TRUE(snippets.isSuccess()) << snippets.error()->sanitizedDescription();
  EXPECT_TRUE(snippets.get().isEnabled);
  EXPECT_EQ(snippets.get().institutionName, "Example Org");
  ASSERT_TRUE(snippets.get().snippets.has_value());
  ASSERT_EQ(snippets.get().snippets->size(), 1u);
  EXPECT_EQ(snippets.get().snippets->front().hierarchy, Snippet::SnippetHierarchy::personal);

  const auto authorship = awaitTaskResult(gateway->getAuthorshipRemoteSettings("u17"));
  ASSERT_TRUE(authorship.isSuccess()) << authorship.error()->sanitizedDescription();
  EXPECT_EQ(authorship.get(), AuthorshipRemoteSettings{true});

  const auto sharing = awaitTaskResult(gateway->getUserDataSharingSettings());
  ASSERT_TRUE(sharing.isSuccess()) << sharing.error()->sanitizedDescription();
  EXPECT_TRUE(sharing.get().dataSharing);
  EXPECT_FALSE(sharing.get().consentRequired);
  const auto insights =
      sharing.get().features.find(std::string(UserDataSharingSettings::personaligedInsightsFeatureKey));
  ASSERT_NE(insights, sharing.get().features.end());
  EXPECT_FALSE(insights->second.dataSharing);

  const auto token = awaitTaskResult(gateway->getUserAuthenticationToken());
  ASSERT_TRUE(token.isSuccess()) << token.error()->sanitizedDescription();
  EXPECT_EQ(token.get(), (IterableAuthentication{"key-1", "jwt-1"}));

  struct Expected {
    const char* method;
    const char* target;
    bool json;  // Content-Type and a body
  };
  const std::vector<Expected> expected = {
      {"POST", "/settings-registry/v1/settings/merged", true},
      {"POST", "/snippets/v1/snippets/institution/42", true},
      {"GET", "/snippets/v1/snippets/institution/42/with-settings", false},
      {"GET", "/authorship/v1/user/u17/settings", false},
      {"GET", "/privacy/v1/api/data-sharing/user", false},
      {"GET", "/quarn/api/v1/iterable/mobile/access/token", false},
  };
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RecordedRequest& request = requests[i];
    EXPECT_EQ(request.method, expected[i].method) << i;
    EXPECT_EQ(request.target, expected[i].target) << i;
    EXPECT_EQ(request.header("Authorization"), "Bearer " + testing::kTestBearerToken) << i;
    EXPECT_EQ(request.header("Content-Type"),
              expected[i].json ? std::optional<std::string>("application/json;charset=UTF-8") : std::nullopt)
        << i;
    EXPECT_EQ(request.body.empty(), !expected[i].json) << i;
  }
  EXPECT_EQ(nlohmann::json::parse(requests[1].body),
            nlohmann::json::parse(R"({"name": "Sign-off", "content": "Best,\n", "hierarchy": "PERSONAL"})"));
}

TEST_F(GatewayServiceIntegrationTests, IdentifiersBecomeSinglePathSegments) {
  // A user identifier holding "/" would add path segments if written as given; it is encoded
  // as one segment instead ("a/b" -> "a%2Fb"), so it cannot reach another gateway path.
  answerAll(ServerReply::json(200, R"({"isAvailable": false, "isEnabled": false})"));
  struct Case {
    std::function<bool()> call;
    std::string target;
  };
  const auto user = [this](std::string id) {
    return [this, id] { return awaitTaskResult(gateway->getAuthorshipRemoteSettings(id)).isSuccess(); };
  };
  const auto institution = [this](std::int64_t id) {
    return [this, id] { return awaitTaskResult(gateway->getSnippets(id)).isSuccess(); };
  };
  const std::vector<Case> cases = {
      {user("u17"), "/authorship/v1/user/u17/settings"},
      {user("a/b"), "/authorship/v1/user/a%2Fb/settings"},
      {user("../../admin"), "/authorship/v1/user/..%2F..%2Fadmin/settings"},
      {user("x?y;z#w"), "/authorship/v1/user/x%3Fy%3Bz%23w/settings"},
      {user("caf\xC3\xA9 1%"), "/authorship/v1/user/caf%C3%A9%201%25/settings"},
      {user("..."), "/authorship/v1/user/.../settings"},
      {institution(-3), "/snippets/v1/snippets/institution/-3/with-settings"},
      {institution(std::numeric_limits<std::int64_t>::min()),
       "/snippets/v1/snippets/institution/-9223372036854775808/with-settings"},
  };
  for (const auto& c : cases) {
    server.clearRequests();
    EXPECT_TRUE(c.call()) << c.target;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << c.target;
    EXPECT_EQ(requests[0].target, c.target);
  }

  server.clearRequests();
  for (const char* id : {"", ".", ".."}) {
    EXPECT_TRUE(failedForInvalidIdentifier(gateway->getAuthorshipRemoteSettings(id))) << '"' << id << '"';
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(GatewayServiceIntegrationTests, PathsFollowTheBaseURLsOwnPath) {
  answerAll(ServerReply::json(200, kDataSharingAnswer));
  GatewayService withPath(network, url(server.url("/gw")));
  GatewayService withSlash(network, url(server.url("/gw/")));
  ASSERT_TRUE(awaitTaskResult(withPath.getUserDataSharingSettings()).isSuccess());
  ASSERT_TRUE(awaitTaskResult(withSlash.saveSnippet("n", "c", 7, Snippet::SnippetHierarchy::global)).isSuccess());
  ASSERT_TRUE(awaitTaskResult(withSlash.getSnippets(7)).isFailure());  // the answer is no snippets list
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/gw/privacy/v1/api/data-sharing/user");
  EXPECT_EQ(requests[1].target, "/gw/snippets/v1/snippets/institution/7");
  EXPECT_EQ(nlohmann::json::parse(requests[1].body)["hierarchy"], "GLOBAL");
  EXPECT_EQ(requests[2].target, "/gw/snippets/v1/snippets/institution/7/with-settings");
}

TEST_F(GatewayServiceIntegrationTests, ErrorAnswersFailTheOperationWithTheNetworkLayersError) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::string save;     // saveSnippet's outcome: "" for success
    std::string fetch;    // getUserDataSharingSettings' outcome
    std::string token;    // getUserAuthenticationToken's outcome
  };
  const std::vector<Case> cases = {
      // The network layer hands on a 204's body as empty bytes, which are no JSON.
      {"no content", ServerReply::text(204, ""), "", "dataCorrupted ", "dataCorrupted "},
      {"a body that is no JSON", ServerReply::text(200, "<html/>"), "", "dataCorrupted ", "dataCorrupted "},
      {"unauthorised", ServerReply::json(401, "{}"), "serverError 401", "serverError 401", "serverError 401"},
      {"a server error with details",
       ServerReply::json(500, R"({"ErrorDomain": "gw", "ErrorCode": 7, "ErrorMessage": "down"})"),
       "serverError 500 info", "serverError 500 info", "serverError 500 info"},
      {"a redirect status", ServerReply::json(304, ""), "serverError 304", "serverError 304", "serverError 304"},
      {"a dropped connection", ServerReply::drop(), "networkError", "networkError", "networkError"},
  };
  for (const auto& c : cases) {
    answerAll(c.reply);
    const auto save = awaitTaskResult(gateway->saveSnippet("n", "c", 1, Snippet::SnippetHierarchy::personal));
    EXPECT_EQ(save.isSuccess() ? "" : failureOf(*save.error()), c.save) << c.name;
    const auto fetch = awaitTaskResult(gateway->getUserDataSharingSettings());
    ASSERT_TRUE(fetch.isFailure()) << c.name;
    EXPECT_EQ(failureOf(*fetch.error()), c.fetch) << c.name;
    const auto token = awaitTaskResult(gateway->getUserAuthenticationToken());
    ASSERT_TRUE(token.isFailure()) << c.name;
    EXPECT_EQ(failureOf(*token.error()), c.token) << c.name;
  }
}

TEST_F(GatewayServiceIntegrationTests, MalformedAnswersFailWithTheDecodingErrorAndQuoteNoSecret) {
  struct Case {
    const char* name;
    std::function<std::string()> call;
    const char* body;
    std::string failure;
  };
  const auto sharing = [this] { return outcomeOf(gateway->getUserDataSharingSettings()); };
  const auto token = [this] { return outcomeOf(gateway->getUserAuthenticationToken()); };
  const auto snippets = [this] { return outcomeOf(gateway->getSnippets(5)); };
  const auto authorship = [this] { return outcomeOf(gateway->getAuthorshipRemoteSettings("u")); };
  const auto security = [this] { return outcomeOf(gateway->getSettings()); };
  const std::vector<Case> cases = {
      {"data sharing without features", sharing, R"({"dataSharing": true, "consentRequired": false})",
       "keyNotFound features"},
      {"token without jwtToken", token, R"({"apiKey": "secret-api-key"})", "keyNotFound jwtToken"},
      {"token with a numeric jwtToken", token, R"({"apiKey": "secret-api-key", "jwtToken": 12})",
       "typeMismatch jwtToken"},
      {"snippets with an unknown hierarchy", snippets,
       R"({"isEnabled": true, "snippets": [{"id": "1", "name": "n", "content": "c",
           "contentDelta": {"ops": []}, "hierarchy": "TEAM"}]})",
       "dataCorrupted snippets.Index 0.hierarchy"},
      {"snippets that are a list", snippets, "[]", "typeMismatch "},
      {"authorship availability as text", authorship, R"({"isAvailable": "yes"})", "typeMismatch isAvailable"},
      {"security settings without client controls", security, "{}", "keyNotFound clientControls"},
  };
  for (const auto& c : cases) {
    answerAll(ServerReply::json(200, c.body));
    EXPECT_EQ(c.call(), c.failure) << c.name;
  }
}

TEST_F(GatewayServiceIntegrationTests, ASnippetThatCannotBeEncodedIsSentWithoutABody) {
  answerAll(ServerReply::json(400, "{}"));
  const auto result =
      awaitTaskResult(gateway->saveSnippet("bad \xFF name", "c", 9, Snippet::SnippetHierarchy::personal));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "serverError 400");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/snippets/v1/snippets/institution/9");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_TRUE(requests[0].body.empty());
}

}  // namespace
}  // namespace lx::services
