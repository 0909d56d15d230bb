#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/URLComponents.h"
#include "LXServices/Services/Permitto/PermittoService.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthorizedTestNetwork.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using platform::foundation::URL;
using platform::foundation::URLComponents;
using platform::foundation::URLQueryItem;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;
using testing::failureOf;
using namespace Permitto;

const char* const kPath = "/permitto/api/v1/permitto";
const char* const kExample =
    R"({"permitto": {"userDetails": {"userId": "42"}, "permittoStatus": {"permittoStatusCode": "PERMITTO_STATUS_SUCCEEDED"},)"
    R"( "featureVisa": [{"featureReference": "branding_set", "entitlement": {"stringValue": "PREMIUM"}}]}})";

URL url(const std::string& text) {
  auto parsed = URL::fromString(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(*URL::fromString("http://127.0.0.1"));
}

// The decoded query items of a recorded request.
std::vector<URLQueryItem> queryOf(const RecordedRequest& request) {
  auto components = URLComponents::fromString("http://127.0.0.1" + request.target);
  EXPECT_TRUE(components) << request.target;
  return components ? components->queryItems().value_or(std::vector<URLQueryItem>()) : std::vector<URLQueryItem>();
}

class PermittoServiceIntegrationTests : public ::testing::Test {
 protected:
  void answer(ServerReply reply) {
    server.route("GET", kPath, [reply](const RecordedRequest&) { return reply; });
  }

  LocalServer server;
  std::shared_ptr<network::NetworkServiceImpl> network = testing::makeAuthorizedTestNetworkService();
  testing::TestBackendEnvironment environment{server.url()};
  PermittoServiceImpl service{network, environment.gatewayServiceBaseURL()};
};

TEST_F(PermittoServiceIntegrationTests, AsksOnceForEachDistinctFeatureAndDeliversTheRightsRecord) {
  answer(ServerReply::json(200, kExample));
  const auto result = awaitTaskResult(service.getPermitto(
      {Feature::brandingSet(), Feature::brandingSet(), Feature("new feature&x=1"), Feature::personalizedInsights()}));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  const Permitto::Permitto& record = result.get();
  EXPECT_EQ(record.userDetails().userID, 42);
  EXPECT_EQ(record.permittoStatus().permittoStatusCode, PermittoStatusCode::permittoStatusSucceeded());
  EXPECT_FALSE(record.hasInstitutionDetails());
  ASSERT_EQ(record.featureVisa.size(), 1u);
  EXPECT_EQ(record.featureVisa[0].feature, Feature::brandingSet());
  EXPECT_EQ(BrandingSetFeature(record.featureVisa[0].entitlement->stringValue().value_or("")),
            BrandingSetFeature::premium());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& request = requests[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path(), kPath);
  EXPECT_EQ(queryOf(request), (std::vector<URLQueryItem>{{"features", "branding_set"},
                                                         {"features", "new feature&x=1"},
                                                         {"features", "personalizedInsights"}}));
  EXPECT_EQ(request.header("Accept"), "application/json;charset=UTF-8");
  EXPECT_EQ(request.header("Content-Type"), std::nullopt);
  EXPECT_EQ(request.header("Authorization"), "Bearer " + testing::kTestBearerToken);
  EXPECT_TRUE(request.body.empty());
}

TEST_F(PermittoServiceIntegrationTests, KeepsTheBaseURLsPathAndQueryItemsFirst) {
  server.route("GET", std::string("/gateway") + kPath,
               [](const RecordedRequest&) { return ServerReply::json(200, R"({"permitto": {}})"); });
  PermittoServiceImpl withQuery(network, url(server.url("/gateway?tenant=a%20b&features=kept")));

  ASSERT_TRUE(awaitTaskResult(withQuery.getPermitto({Feature::sso()})).isSuccess());
  ASSERT_TRUE(awaitTaskResult(withQuery.getPermitto({})).isSuccess());
  ASSERT_TRUE(awaitTaskResult(service.getPermitto({})).isFailure());  // no route: 404

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path(), std::string("/gateway") + kPath);
  EXPECT_EQ(queryOf(requests[0]),
            (std::vector<URLQueryItem>{{"tenant", "a b"}, {"features", "kept"}, {"features", "sso"}}));
  EXPECT_EQ(queryOf(requests[1]), (std::vector<URLQueryItem>{{"tenant", "a b"}, {"features", "kept"}}));
  EXPECT_EQ(requests[2].target, kPath);
}

TEST_F(PermittoServiceIntegrationTests, AnswersThatAreNotARightsRecordFailAndBadPartsAreDropped) {
  struct Case {
    const char* name;
    ServerReply reply;
    std::string failure;  // empty: succeeds
  };
  const std::vector<Case> cases = {
      {"an empty record", ServerReply::json(200, R"({"permitto": {}})"), ""},
      {"a bad visa among good ones",
       ServerReply::json(200, R"({"permitto": {"userDetails": {"userId": 1},
           "featureVisa": [{"featureReference": "sso"}, {"entitlement": {"stringValue": "x"}}]}})"),
       ""},
      {"no permitto key", ServerReply::json(200, "{}"), "keyNotFound permitto"},
      {"a null record", ServerReply::json(200, R"({"permitto": null})"), "valueNotFound permitto"},
      {"a record that is a list", ServerReply::json(200, R"({"permitto": []})"), "typeMismatch permitto"},
      {"a body that is a list", ServerReply::json(200, "[]"), "typeMismatch "},
      {"a body that is no JSON", ServerReply::text(200, "<html>oops</html>"), "dataCorrupted "},
      {"a number beyond any type", ServerReply::json(200, R"({"permitto": {"userDetails": {"userId": 1e400}}})"),
       "dataCorrupted "},
      {"deep nesting", ServerReply::json(200, std::string(50000, '[') + std::string(50000, ']')), "typeMismatch "},
      {"an empty body", ServerReply::json(200, ""), "dataCorrupted "},
      {"unauthorised", ServerReply::json(401, R"({"error": "unauthorized"})"), "serverError 401"},
      {"a server error with its body",
       ServerReply::json(500, R"({"ErrorDomain": "permitto", "ErrorCode": 3, "ErrorMessage": "down"})"),
       "serverError 500 info"},
      {"a dropped connection", ServerReply::drop(), "networkError"},
  };
  for (const auto& c : cases) {
    answer(c.reply);
    const auto result = awaitTaskResult(service.getPermitto({Feature::brandingSet()}));
    if (c.failure.empty()) {
      ASSERT_TRUE(result.isSuccess()) << c.name << ": " << result.error()->sanitizedDescription();
      EXPECT_TRUE(result.get().featureVisa.empty()) << c.name;
    } else {
      ASSERT_TRUE(result.isFailure()) << c.name;
      EXPECT_EQ(failureOf(*result.error()), c.failure) << c.name;
    }
  }
}

TEST_F(PermittoServiceIntegrationTests, AnAnswerThatNeverComesTimesOutAsANetworkError) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  answer(ServerReply::silence());
  const auto task = service.getPermitto({Feature::brandingSet()});
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "networkError");
}

}  // namespace
}  // namespace lx::services
