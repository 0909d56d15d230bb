#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXServices/Services/ConfigAPI/ConfigAPIService.h"
#include "LXServices/Services/Dialect/DialectService.h"
#include "LXServices/Services/Properties/PropertiesService.h"
#include "Network/URLError.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AppServiceFakes.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"
#include "support/SettingsTestSupport.h"

namespace lx::services {
namespace {

using coremodel::CapiDialect;
using network::NetworkServiceError;
using nlohmann::json;
using platform::foundation::Date;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;
using testing::pumpMainUntil;

constexpr const char* kLanguagePath = "/api/configuration/language/v1/settings";
constexpr const char* kPropertyPath = "/experimentation/properties/dialectStrong";
constexpr const char* kPropertiesPath = "/experimentation/properties/";

class MemoryPreferences final : public DialectServicePreferences {
 public:
  std::optional<CapiDialect> storedDialect;
  bool locked = false;
  std::optional<Date> checkDate;

  std::optional<CapiDialect> dialect() const override { return storedDialect; }
  void setDialect(std::optional<CapiDialect> value) override { storedDialect = value; }
  bool isDialectLocked() const override { return locked; }
  void setIsDialectLocked(bool value) override { locked = value; }
  std::optional<Date> lastDialectCheckDate() const override { return checkDate; }
  void setLastDialectCheckDate(std::optional<Date> date) override { checkDate = date; }
};

// "server error <status>", "timed out", "network error", "decoding error", "unknown dialect" or "other".
std::string failureOf(const foundation::Error& error) {
  if (const auto* network = error.as<NetworkServiceError>()) {
    if (const auto* server = network->as<NetworkServiceError::serverError>()) {
      return "server error " + std::to_string(server->response->statusCode());
    }
    if (const auto* failure = network->as<NetworkServiceError::networkError>()) {
      return failure->underlyingError->errorCode() == platform::network::URLErrorCode::timedOut ? "timed out"
                                                                                               : "network error";
    }
  }
  if (error.is<foundation::DecodingError>()) return "decoding error";
  if (error.matches(foundation::OptionalError<CapiDialect>::unexpectedNilError())) return "unknown dialect";
  return "other";
}

class DialectServiceIntegrationTests : public ::testing::Test {
 protected:
  LocalServer server;
  std::shared_ptr<testing::TestBackendEnvironment> environment =
      std::make_shared<testing::TestBackendEnvironment>(server.url());
  std::shared_ptr<network::NetworkServiceImpl> network = testing::makeMarkingNetworkService();
  std::shared_ptr<DialectServiceNetworkStorage> storage = DialectServiceNetworkStorage::make(
      std::make_shared<PropertiesServiceImpl>(network, std::make_shared<testing::FakeAppService>(), environment),
      std::make_shared<ConfigAPIServiceImpl>(network, environment));
  std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
  std::string locale = "en_US";

  std::shared_ptr<DialectServiceImpl> makeService(CapiDialect kept, bool locked) {
    preferences->storedDialect = kept;
    preferences->locked = locked;
    return DialectServiceImpl::make(preferences, storage, [this] { return locale; });
  }
  void answerLanguage(ServerReply reply) {
    server.route("GET", kLanguagePath, [reply](const RecordedRequest&) { return reply; });
  }
  void answerProperty(ServerReply reply) {
    server.route("GET", kPropertyPath, [reply](const RecordedRequest&) { return reply; });
  }
  void answerSave(ServerReply reply) {
    server.route("POST", kPropertiesPath, [reply](const RecordedRequest&) { return reply; });
  }
  std::vector<std::string> requestLines() const {
    std::vector<std::string> lines;
    for (const auto& request : server.requests()) lines.push_back(request.method + " " + request.target);
    return lines;
  }
};

TEST_F(DialectServiceIntegrationTests, ALockedDialectOfTheLanguageSettingsIsKeptWithoutReadingTheProperty) {
  auto service = makeService(CapiDialect::american, false);
  answerLanguage(ServerReply::json(200, R"({"dialect":"indian","dialectLockedByInstitution":true})"));
  EXPECT_EQ(awaitTaskResult(service->reloadDialect()).get(), CapiDialect::indian);
  EXPECT_TRUE(service->isLocked());
  EXPECT_EQ(preferences->storedDialect, CapiDialect::indian);
  EXPECT_TRUE(preferences->checkDate);
  EXPECT_EQ(requestLines(), std::vector<std::string>{std::string("GET ") + kLanguagePath});
  EXPECT_EQ(server.requests()[0].header("X-Test-Authorized"), "yes");
}

TEST_F(DialectServiceIntegrationTests, WithoutADialectThereThePropertyDecidesAndTheLockIsCleared) {
  auto service = makeService(CapiDialect::american, true);
  answerLanguage(ServerReply::json(200, R"({"dialectLockedByInstitution":true})"));
  answerProperty(ServerReply::text(200, "british"));
  EXPECT_EQ(awaitTaskResult(service->reloadDialect()).get(), CapiDialect::british);
  EXPECT_EQ(service->dialect(), CapiDialect::british);
  EXPECT_FALSE(service->isLocked());
  EXPECT_FALSE(preferences->locked);
  EXPECT_EQ(requestLines(), (std::vector<std::string>{std::string("GET ") + kLanguagePath,
                                                      std::string("GET ") + kPropertyPath}));
}

TEST_F(DialectServiceIntegrationTests, AnUnknownPropertyTextSavesTheLocaleDefault) {
  auto service = makeService(CapiDialect::american, false);
  locale = "fr_CA";
  answerLanguage(ServerReply::json(200, R"({"dialect":null,"dialectLockedByInstitution":false})"));
  answerProperty(ServerReply::text(200, "klingon"));
  answerSave(ServerReply::text(200, ""));
  EXPECT_EQ(awaitTaskResult(service->reloadDialect()).get(), CapiDialect::canadian);
  ASSERT_TRUE(server.waitForRequests(3));
  const auto save = server.requests()[2];
  EXPECT_EQ(save.method, "POST");
  EXPECT_EQ(save.target, kPropertiesPath);
  EXPECT_EQ(json::parse(save.body), json::parse(R"({"dialectStrong":"canadian"})"));
  ASSERT_TRUE(pumpMainUntil([&] { return preferences->checkDate.has_value(); }));
  EXPECT_EQ(preferences->storedDialect, CapiDialect::canadian);
}

TEST_F(DialectServiceIntegrationTests, ASaveWritesOnlyTheProperty) {
  auto service = makeService(CapiDialect::american, false);
  answerSave(ServerReply::text(204, ""));
  EXPECT_EQ(awaitTaskResult(service->setDialect(CapiDialect::australian)).get(), CapiDialect::australian);
  EXPECT_EQ(requestLines(), std::vector<std::string>{std::string("POST ") + kPropertiesPath});
  EXPECT_EQ(json::parse(server.requests()[0].body), json::parse(R"({"dialectStrong":"australian"})"));
  EXPECT_TRUE(preferences->checkDate);
}

TEST_F(DialectServiceIntegrationTests, FailedReadsChangeNothing) {
  const struct {
    const char* name;
    ServerReply language;
    std::optional<ServerReply> property;
    const char* failure;
  } cases[] = {
      {"not found", ServerReply::json(404, "{}"), std::nullopt, "server error 404"},
      {"server error", ServerReply::json(503, "{}"), std::nullopt, "server error 503"},
      {"garbage", ServerReply::text(200, "<html>oops</html>"), std::nullopt, "decoding error"},
      {"unknown dialect", ServerReply::json(200, R"({"dialect":"klingon","dialectLockedByInstitution":false})"),
       std::nullopt, "unknown dialect"},
      {"dropped", ServerReply::drop(), std::nullopt, "network error"},
      {"property fails", ServerReply::json(200, R"({"dialectLockedByInstitution":false})"),
       ServerReply::text(500, "down"), "server error 500"},
  };
  auto service = makeService(CapiDialect::indian, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    answerLanguage(c.language);
    answerProperty(c.property.value_or(ServerReply::text(200, "british")));
    const auto result = awaitTaskResult(service->reloadDialect());
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(failureOf(*result.error()), c.failure);
    EXPECT_EQ(service->dialect(), CapiDialect::indian);
    EXPECT_TRUE(service->isLocked());
    EXPECT_EQ(preferences->storedDialect, CapiDialect::indian);
    EXPECT_FALSE(preferences->checkDate);
  }
}

TEST_F(DialectServiceIntegrationTests, ARefusedSaveRollsBack) {
  auto service = makeService(CapiDialect::british, false);
  answerSave(ServerReply::json(500, "{}"));
  const auto result = awaitTaskResult(service->setDialect(CapiDialect::indian));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "server error 500");
  EXPECT_EQ(service->dialect(), CapiDialect::british);
  EXPECT_EQ(preferences->storedDialect, CapiDialect::british);
  EXPECT_FALSE(preferences->checkDate);
}

TEST_F(DialectServiceIntegrationTests, NoAnswerTimesOutOnTheInjectedClockAndChangesNothing) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  auto service = makeService(CapiDialect::canadian, false);
  answerLanguage(ServerReply::silence());
  auto task = service->reloadDialect();
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "timed out");
  EXPECT_EQ(service->dialect(), CapiDialect::canadian);
  EXPECT_FALSE(preferences->checkDate);
}

}  // namespace
}  // namespace lx::services
