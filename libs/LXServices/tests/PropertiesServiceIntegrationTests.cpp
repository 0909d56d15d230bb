#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXServices/Services/Properties/PropertiesService.h"
#include "Network/URLError.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AppServiceFakes.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"
#include "support/SettingsTestSupport.h"

namespace lx::services {
namespace {

using network::NetworkServiceError;
using nlohmann::json;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;

constexpr const char* kBase = "/experimentation/properties";

class PropertiesServiceIntegrationTests : public ::testing::Test {
 protected:
  LocalServer server;
  std::shared_ptr<testing::TestBackendEnvironment> environment =
      std::make_shared<testing::TestBackendEnvironment>(server.url());
  std::shared_ptr<PropertiesServiceImpl> client = std::make_shared<PropertiesServiceImpl>(
      testing::makeMarkingNetworkService(), std::make_shared<testing::FakeAppService>(), environment);

  void answer(ServerReply reply) {
    server.setFallback([reply](const RecordedRequest&) { return reply; });
  }
  RecordedRequest lastRequest() {
    const auto requests = server.requests();
    EXPECT_FALSE(requests.empty());
    return requests.empty() ? RecordedRequest{} : requests.back();
  }
  static void expectIdentified(const RecordedRequest& request) {
    EXPECT_EQ(request.header("X-Test-Authorized"), "yes");
    EXPECT_EQ(request.header("User-Agent").value_or("").rfind("Writer/1.2 (Mac; macOS ", 0), 0u)
        << request.header("User-Agent").value_or("(none)");
  }
};

TEST_F(PropertiesServiceIntegrationTests, GetPropertyYieldsTheBodyAsItStands) {
  answer(ServerReply::text(200, "\"british\" \n"));
  EXPECT_EQ(awaitTaskResult(client->getProperty("dialectStrong")).get(), "\"british\" \n");
  const auto request = lastRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, std::string(kBase) + "/dialectStrong");
  EXPECT_FALSE(request.header("Content-Type"));
  expectIdentified(request);
}

TEST_F(PropertiesServiceIntegrationTests, SetPropertyPostsOneMemberToTheCollection) {
  answer(ServerReply::text(200, "ignored"));
  ASSERT_TRUE(awaitTaskResult(client->setProperty("dialectStrong", "british")).isSuccess());
  const auto request = lastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, std::string(kBase) + "/");
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(json::parse(request.body), json::parse(R"({"dialectStrong":"british"})"));
  expectIdentified(request);

  // A name that would be a path elsewhere is only a key here.
  ASSERT_TRUE(awaitTaskResult(client->setProperty("../admin", "x")).isSuccess());
  EXPECT_EQ(lastRequest().target, std::string(kBase) + "/");
  EXPECT_EQ(json::parse(lastRequest().body), json::parse(R"({"../admin":"x"})"));
}

TEST_F(PropertiesServiceIntegrationTests, BooleansAreTheExactTextsTrueAndFalse) {
  answer(ServerReply::text(204, ""));
  ASSERT_TRUE(awaitTaskResult(client->setBoolProperty("onboarded", true)).isSuccess());
  EXPECT_EQ(json::parse(lastRequest().body), json::parse(R"({"onboarded":"true"})"));
  ASSERT_TRUE(awaitTaskResult(client->setBoolProperty("onboarded", false)).isSuccess());
  EXPECT_EQ(json::parse(lastRequest().body), json::parse(R"({"onboarded":"false"})"));

  const struct {
    const char* body;
    bool value;
  } cases[] = {{"true", true}, {"True", false}, {"false", false}, {"\"true\"", false}, {"true\n", false}};
  for (const auto& c : cases) {
    answer(ServerReply::text(200, c.body));
    EXPECT_EQ(awaitTaskResult(client->getBoolProperty("onboarded")).get(), c.value) << c.body;
  }
  answer(ServerReply::json(404, "{}"));
  EXPECT_TRUE(awaitTaskResult(client->getBoolProperty("onboarded")).isFailure());
}

TEST_F(PropertiesServiceIntegrationTests, NamesGoIntoThePathAsOneSegmentOrNotAtAll) {
  answer(ServerReply::text(200, "v"));
  const struct {
    const char* name;
    const char* segment;
  } encoded[] = {
      {"../admin", "..%2Fadmin"}, {"a/b", "a%2Fb"},     {"a?b#c", "a%3Fb%23c"},
      {"50%", "50%25"},           {"dé jà", "d%C3%A9%20j%C3%A0"}, {"safe-name_1.~", "safe-name_1.~"},
  };
  for (const auto& c : encoded) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(awaitTaskResult(client->getProperty(c.name)).isSuccess());
    EXPECT_EQ(lastRequest().target, std::string(kBase) + "/" + c.segment);
  }

  server.clearRequests();
  for (const char* name : {"", ".", ".."}) {
    const auto result = awaitTaskResult(client->getProperty(name));
    ASSERT_TRUE(result.isFailure()) << name;
    EXPECT_TRUE(result.error()->is<foundation::OptionalError<platform::foundation::URL>>()) << name;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PropertiesServiceIntegrationTests, GetAllPropertiesNeedsAJSONObject) {
  answer(ServerReply::json(200, R"({"dialectStrong":"british","count":3,"flags":[true],"nested":{"a":null}})"));
  const auto all = awaitTaskResult(client->getAllProperties()).get();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all.at("dialectStrong"), "british");
  EXPECT_EQ(all.at("count"), 3);
  EXPECT_EQ(all.at("nested"), json::parse(R"({"a":null})"));
  const auto request = lastRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, std::string(kBase) + "/");
  EXPECT_FALSE(request.header("Content-Type"));
  expectIdentified(request);

  answer(ServerReply::json(200, "{}"));
  EXPECT_TRUE(awaitTaskResult(client->getAllProperties()).get().empty());

  answer(ServerReply::json(200, R"(["dialectStrong"])"));
  auto result = awaitTaskResult(client->getAllProperties());
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(foundation::OptionalError<PropertiesDictionary>::unexpectedNilError()));

  answer(ServerReply::text(200, "{\"unterminated\":"));
  result = awaitTaskResult(client->getAllProperties());
  ASSERT_TRUE(result.isFailure());
  ASSERT_TRUE(result.error()->is<foundation::DecodingError>());
  EXPECT_EQ(result.error()->as<foundation::DecodingError>()->value(), foundation::DecodingError::Case::dataCorrupted);
}

TEST_F(PropertiesServiceIntegrationTests, ErrorAnswersFailWithTheNetworkError) {
  const struct {
    const char* name;
    ServerReply reply;
    int status;  // 0: not a server error
  } cases[] = {
      {"unauthorized", ServerReply::json(401, "{}"), 401},
      {"server error", ServerReply::text(502, "bad gateway"), 502},
      {"connection dropped", ServerReply::drop(), 0},
  };
  const auto errorOf = [](const auto& task) -> std::optional<foundation::Error> {
    const auto result = awaitTaskResult(task);
    if (result.isSuccess()) return std::nullopt;
    return *result.error();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer(c.reply);
    for (const auto& failure : {errorOf(client->getProperty("p")), errorOf(client->setProperty("p", "v")),
                                errorOf(client->getAllProperties())}) {
      ASSERT_TRUE(failure);
      const auto* error = failure->as<NetworkServiceError>();
      ASSERT_TRUE(error);
      if (c.status == 0) {
        EXPECT_TRUE(error->as<NetworkServiceError::networkError>());
      } else {
        const auto* server = error->as<NetworkServiceError::serverError>();
        ASSERT_TRUE(server);
        EXPECT_EQ(server->response->statusCode(), c.status);
      }
    }
  }

  answer(ServerReply::text(200, std::string("caf\xE9", 4)));
  const auto notText = awaitTaskResult(client->getProperty("p"));
  ASSERT_TRUE(notText.isFailure());
  ASSERT_TRUE(notText.error()->is<NetworkServiceError>());
  EXPECT_TRUE(notText.error()->as<NetworkServiceError>()->as<NetworkServiceError::dataIsNotUTF8>());
}

TEST_F(PropertiesServiceIntegrationTests, NoAnswerTimesOutOnTheInjectedClock) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  answer(ServerReply::silence());
  auto task = client->getProperty("p");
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
