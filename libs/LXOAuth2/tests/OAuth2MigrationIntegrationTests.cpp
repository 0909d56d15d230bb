#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2MigrationService.h"
#include "LXOAuth2/Authentication/MigrationToOAuth2/OAuth2SilentAuthorizationManagerImpl.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthServiceTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using namespace lx::oauth2::testing;
using nlohmann::json;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

constexpr const char* kLxauth = "lxauth-secret-4411";

class FixedTDI final : public TDICredentialsProvider {
 public:
  explicit FixedTDI(std::optional<std::string> tdi) : tdi_(std::move(tdi)) {}
  std::optional<std::string> trustedDeviceID() const override { return tdi_; }

 private:
  std::optional<std::string> tdi_;
};

class OAuth2MigrationIntegrationTests : public ::testing::Test {
 protected:
  std::shared_ptr<OAuth2SilentAuthorizationManagerImpl> makeManager(std::optional<std::string> tdi) {
    auto migration = std::make_shared<OAuth2MigrationServiceImpl>(loose, client, urls, client->currentBundleVersion(),
                                                                  tracking.tracker);
    return std::make_shared<OAuth2SilentAuthorizationManagerImpl>(std::make_shared<AuthUtilityImpl>(), migration, nullptr,
                                                                  std::make_shared<FixedTDI>(std::move(tdi)));
  }

  const UserAuthData lxauth{kLxauth, std::string("csrf-secret"), std::string("policy-secret")};
  ScopedRecordingLogSender logs;
  LocalServer server;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<TestURLEnvironment> urls = std::make_shared<TestURLEnvironment>(server.url());
  TrackingFixture tracking;
  std::shared_ptr<network::NetworkServiceImpl> loose = makeTestNetworkService();
};

TEST_F(OAuth2MigrationIntegrationTests, ExchangeSendsOnlyTheOlderTokenAndYieldsCredentialsWithTheDevice) {
  struct Case {
    std::optional<std::string> storedTDI;
    std::optional<std::string> answerTDI;
    bool isInitial;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, false},
      {"stored-tdi", "server-tdi", false},
      {"stored-tdi", "server-tdi", true},
  };
  std::vector<std::string> bodies;
  for (const Case& c : cases) {
    TokenAnswer answer;
    answer.deviceID = c.answerTDI;
    server.route("POST", tokenPath, [answer](const RecordedRequest&) { return ServerReply::json(200, answer.body()); });
    server.clearRequests();
    logs->clear();

    const auto result = awaitResult(makeManager(c.storedTDI)->exchange(lxauth, c.isInitial));
    ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
    EXPECT_EQ(result.value()->oauth2Credentials.accessToken, "access-1");
    EXPECT_EQ(result.value()->deviceAuthData.trustedDeviceID(), c.answerTDI);

    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path(), tokenPath);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json;charset=UTF-8");
    json expected = {{"grant_type", "urn:ietf:params:oauth:grant-type:token-exchange"},
                     {"subject_token_type", "urn:lexivolta:params:oauth:token-type:lxauth"},
                     {"client_id", "lexivolta-desktop-test"},
                     {"scopes", "lexivolta.capi.all"},
                     {"subject_token", kLxauth}};
    if (c.storedTDI) expected["device_id"] = *c.storedTDI;
    EXPECT_EQ(json::parse(sent[0].body), expected);
    bodies.push_back(sent[0].body);

    const auto event = tracking.events->last();
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(std::get<std::string>(event->properties.at("object")), "lxauth");
    EXPECT_EQ(std::get<std::string>(event->properties.at("status")), "success");
    EXPECT_EQ(std::get<bool>(event->properties.at("isInitial")), c.isInitial);
    const auto started = logs->entriesContaining("START lxauth credentials exchange.");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].category, "OAuth2");
    EXPECT_EQ(started[0].level, foundation::LogLevel::info);
  }
  EXPECT_EQ(bodies[1], bodies[2]) << "isInitial must not change the request";
}

TEST_F(OAuth2MigrationIntegrationTests, FailuresAreTrackedWithIsInitialAndPassedOn) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::optional<int> status;
  };
  const std::vector<Case> cases = {
      {"401 error body", ServerReply::json(401, R"({"error":"invalid_token"})"), 401},
      {"401 garbage", ServerReply::text(401, "\xFF\xFE nonsense"), 401},
      {"500", ServerReply::json(500, "{}"), 500},
      {"200 garbage", ServerReply::text(200, "{"), std::nullopt},
      {"dropped", ServerReply::drop(), std::nullopt},
  };
  for (const Case& c : cases) {
    for (bool isInitial : {false, true}) {
      server.route("POST", tokenPath, [reply = c.reply](const RecordedRequest&) { return reply; });
      const auto result = awaitResult(makeManager("tdi")->exchange(lxauth, isInitial));
      ASSERT_TRUE(result.isFailure()) << c.name;
      EXPECT_EQ(serverErrorStatus(*result.error()), c.status) << c.name;
      const auto record = tracking.collector->last("authz_lxauth_exchange");
      ASSERT_TRUE(record.has_value());
      EXPECT_EQ(record->labels.at("httpStatus"), c.status ? std::to_string(*c.status) : "-1") << c.name;
      const auto event = tracking.events->last();
      EXPECT_EQ(std::get<std::string>(event->properties.at("status")), "fail") << c.name;
      EXPECT_EQ(std::get<bool>(event->properties.at("isInitial")), isInitial) << c.name;
      EXPECT_EQ(result.error()->sanitizedDescription().find(kLxauth), std::string::npos);
    }
  }
  EXPECT_FALSE(logs->entriesContaining("[TOKEN_EXCHANGE_FAILED]").empty());
  for (const char* secret : {kLxauth, "csrf-secret", "policy-secret"}) {
    EXPECT_EQ(logs->allText().find(secret), std::string::npos) << secret;
  }
}

TEST(MigrationRequestBodyTests, TheFixedMembersKeepTheirConstants) {
  const auto body = json::parse(R"({"grant_type":"password","subject_token_type":"other","scopes":["x"],
                                     "client_id":"c","subject_token":"t"})")
                        .get<OAuth2MigrationServiceImpl::MigrationRequestBody>();
  EXPECT_EQ(body.clientID, "c");
  EXPECT_EQ(body.subjectToken, "t");
  EXPECT_FALSE(body.deviceID.has_value());
  const json written = body;
  EXPECT_EQ(written["grant_type"], "urn:ietf:params:oauth:grant-type:token-exchange");
  EXPECT_EQ(written["subject_token_type"], "urn:lexivolta:params:oauth:token-type:lxauth");
  EXPECT_EQ(written["scopes"], "lexivolta.capi.all");
  EXPECT_FALSE(written.contains("device_id"));
}

}  // namespace
}  // namespace lx::oauth2
