#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXServices/Services/ConfigAPI/ConfigAPIService.h"
#include "Network/URLError.h"
#include "NetworkTesting/LocalServer.h"
#include "support/ClientTestNetwork.h"
#include "support/JSONDecodingTesting.h"
#include "support/ServicesTestSupport.h"
#include "support/SettingsTestSupport.h"

namespace lx::services {
namespace {

using foundation::Error;
using foundation::Result;
using network::NetworkServiceError;
using nlohmann::json;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;

constexpr const char* kLanguagePath = "/api/configuration/language/v1/settings";
constexpr const char* kTiravelPath = "/api/configuration/tiravel/v1/settings";
constexpr const char* kBundlesPath = "/api/configuration/suggestion-bundles/v1/settings";

class ConfigAPIServiceIntegrationTests : public ::testing::Test {
 protected:
  LocalServer server;
  std::shared_ptr<testing::TestBackendEnvironment> environment =
      std::make_shared<testing::TestBackendEnvironment>(server.url("/capi"));
  std::shared_ptr<ConfigAPIServiceImpl> client =
      std::make_shared<ConfigAPIServiceImpl>(testing::makeMarkingNetworkService(), environment);

  void answer(ServerReply reply) {
    server.setFallback([reply](const RecordedRequest&) { return reply; });
  }
  RecordedRequest onlyRequest() {
    const auto requests = server.requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? RecordedRequest{} : requests.front();
  }
};

TEST_F(ConfigAPIServiceIntegrationTests, ReadsGetTheirPathAuthorizedAndDecodeTheAnswer) {
  answer(ServerReply::json(200, R"({"dialect":"canadian","dialectLockedByInstitution":true})"));
  EXPECT_EQ(awaitTaskResult(client->getDialectSettings()).get(),
            (DialectSettings{coremodel::CapiDialect::canadian, true}));
  auto request = onlyRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, std::string("/capi") + kLanguagePath);
  EXPECT_EQ(request.header("X-Test-Authorized"), "yes");
  EXPECT_FALSE(request.header("Content-Type"));
  EXPECT_TRUE(request.body.empty());

  server.clearRequests();
  answer(ServerReply::json(200, R"({"tiravelEnabled":true,"status":"OPTED_OUT_BY_INSTITUTION",
      "entryPointsConfig":{"inlineRewriteEnabled":true,"inlineQuickReplyEnabled":false}})"));
  EXPECT_EQ(awaitTaskResult(client->getTiravelSettings()).get(),
            (TiravelSettings{true, TiravelStatus::optedOutByInstitution(), {true, false}}));
  request = onlyRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, std::string("/capi") + kTiravelPath);
  EXPECT_EQ(request.header("X-Test-Authorized"), "yes");

  server.clearRequests();
  answer(ServerReply::json(200, R"({"correctnessFullSentenceRewrites":"ENABLED"})"));
  EXPECT_EQ(awaitTaskResult(client->getSuggestionBundlesSettings()).get().correctnessFullSentenceRewrites,
            SuggestionBundlesSettings::CorrectnessFSRStatus::enabled());
  request = onlyRequest();
  EXPECT_EQ(request.target, std::string("/capi") + kBundlesPath);
  EXPECT_EQ(request.header("X-Test-Authorized"), "yes");
}

TEST_F(ConfigAPIServiceIntegrationTests, WritesPostTheUpdateAsJSONAndIgnoreTheAnswer) {
  answer(ServerReply::text(204, ""));
  ASSERT_TRUE(awaitTaskResult(client->setTiravelSettings(TiravelSettingsUpdate{true, {false, true}})).isSuccess());
  auto request = onlyRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, std::string("/capi") + kTiravelPath);
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(request.header("X-Test-Authorized"), "yes");
  EXPECT_EQ(json::parse(request.body), json::parse(R"({"tiravelEnabled":true,
      "entryPointsConfig":{"inlineRewriteEnabled":false,"inlineQuickReplyEnabled":true}})"));

  using Update = SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate;
  const struct {
    SuggestionBundlesSettingsUpdate update;
    const char* body;
  } cases[] = {{{}, "{}"}, {{Update::optedOut}, R"({"correctnessFullSentenceRewrites":"OPTED_OUT_BY_USER"})"}};
  for (const auto& c : cases) {
    server.clearRequests();
    // An answer body the client has no use for is not read.
    answer(ServerReply::text(200, "not json"));
    ASSERT_TRUE(awaitTaskResult(client->setSuggestionBundlesSettings(c.update)).isSuccess());
    request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, std::string("/capi") + kBundlesPath);
    EXPECT_EQ(json::parse(request.body), json::parse(c.body));
  }
}

// What failed: "server error <status>", "network error", or a decoding failure.
std::string failureOf(const Error& error) {
  if (const auto* network = error.as<NetworkServiceError>()) {
    if (const auto* server = network->as<NetworkServiceError::serverError>()) {
      std::string text = "server error " + std::to_string(server->response->statusCode());
      if (const auto* info = dynamic_cast<const NetworkServiceError::ErrorInfo*>(server->errorInfo.get())) {
        text += " " + info->domain + "/" + std::to_string(info->code);
      }
      return text;
    }
    if (network->as<NetworkServiceError::networkError>()) return "network error";
    if (network->as<NetworkServiceError::emptyResponse>()) return "empty response";
    return "other network error";
  }
  return testing::decodingFailure(error);
}

TEST_F(ConfigAPIServiceIntegrationTests, ErrorAnswersFailTheReadWithTheirError) {
  const struct {
    const char* name;
    ServerReply reply;
    const char* failure;
  } cases[] = {
      {"not found", ServerReply::json(404, "{}"), "server error 404"},
      {"server error with details",
       ServerReply::json(503, R"({"ErrorDomain":"capi","ErrorCode":17,"ErrorMessage":"down"})"),
       "server error 503 capi/17"},
      {"garbage", ServerReply::text(200, "<html>oops</html>"), "dataCorrupted "},
      {"missing key", ServerReply::json(200, R"({"tiravelEnabled":true,"status":"ENABLED"})"),
       "keyNotFound entryPointsConfig"},
      {"float for a flag",
       ServerReply::json(200, R"({"tiravelEnabled":1.0,"status":"ENABLED",
           "entryPointsConfig":{"inlineRewriteEnabled":true,"inlineQuickReplyEnabled":true}})"),
       "typeMismatch tiravelEnabled"},
      {"connection dropped", ServerReply::drop(), "network error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    answer(c.reply);
    const auto result = awaitTaskResult(client->getTiravelSettings());
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(failureOf(*result.error()), c.failure);
  }
}

TEST_F(ConfigAPIServiceIntegrationTests, AnUnknownDialectFailsTheWholeAnswer) {
  answer(ServerReply::json(200, R"({"dialect":"klingon","dialectLockedByInstitution":false})"));
  const auto result = awaitTaskResult(client->getDialectSettings());
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(foundation::OptionalError<coremodel::CapiDialect>::unexpectedNilError()));
}

TEST_F(ConfigAPIServiceIntegrationTests, WritesFailOnErrorStatusesAndLostConnections) {
  answer(ServerReply::json(500, "{}"));
  auto result = awaitTaskResult(client->setTiravelSettings(TiravelSettingsUpdate{}));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "server error 500");

  answer(ServerReply::drop());
  result = awaitTaskResult(client->setSuggestionBundlesSettings({}));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "network error");
}

TEST_F(ConfigAPIServiceIntegrationTests, NoAnswerTimesOutOnTheInjectedClock) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  answer(ServerReply::silence());
  auto task = client->getSuggestionBundlesSettings();
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  const auto* failure = result.error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->underlyingError->errorCode(), platform::network::URLErrorCode::timedOut);
}

}  // namespace
}  // namespace lx::services
