#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Date.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/Services/DesktopCrossSellService.h"
#include "LXServices/Services/StyleGuideService.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AppServiceFakes.h"
#include "support/AuthorizedTestNetwork.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using coremodel::StyleGuide;
using coremodel::StyleGuideList;
using coremodel::StyleGuideRule;
using nlohmann::json;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;
using testing::failureOf;

json guide(const std::string& id) {
  return {{"id", id},
          {"name", "House style"},
          {"numberOfVocraRules", 4},
          {"aggregateViews", 10},
          {"percentAccepted", 0.5},
          {"isActivated", true},
          {"isDefault", true},
          {"isAllowedDomainsEnabled", false},
          {"createdAt", "2024-03-01T10:00:00.000+0000"},
          {"updatedAt", "2024-03-01T12:30:00.000+0200"}};
}

json ruleJSON(const std::string& id) {
  return {{"id", id},          {"styleGuide", "sg-1"}, {"description", "Prefer plain words"},
          {"sources", {"utilize"}}, {"hasTarget", true},   {"target", "use"},
          {"sample", false},   {"accepted", 3},        {"ignored", 1},
          {"looked", 9}};
}

class StyleGuideServiceIntegrationTests : public ::testing::Test {
 protected:
  StyleGuideServiceIntegrationTests()
      : environment(std::make_shared<testing::TestBackendEnvironment>(server.url("/gw"))),
        network(testing::makeAuthorizedTestNetworkService()),
        service(std::make_shared<StyleGuideServiceImpl>(network, std::make_shared<testing::FakeAppService>(),
                                                        environment)) {}

  LocalServer server;
  std::shared_ptr<testing::TestBackendEnvironment> environment;
  std::shared_ptr<network::NetworkServiceImpl> network;
  std::shared_ptr<StyleGuideServiceImpl> service;
};

TEST_F(StyleGuideServiceIntegrationTests, ReadsGuidesWithTheServiceDateFormat) {
  server.route("GET", "/gw/vocra/v1/institution/42/sg", [](const RecordedRequest&) {
    return ServerReply::json(200, json{{"styleGuides", {guide("a"), guide("b")}}}.dump());
  });
  const auto result = awaitTaskResult(service->getStyleGuides(42));
  ASSERT_TRUE(result.isSuccess()) << failureOf(*result.error());
  const StyleGuideList& list = result.get();
  ASSERT_EQ(list.styleGuides.size(), 2u);
  EXPECT_EQ(list.styleGuides[1].id, "b");
  EXPECT_EQ(list.styleGuides[0].createdAt, platform::foundation::Date::fromTimeIntervalSince1970(1709287200));
  EXPECT_EQ(list.styleGuides[0].updatedAt, platform::foundation::Date::fromTimeIntervalSince1970(1709289000));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/gw/vocra/v1/institution/42/sg");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + testing::kTestBearerToken);
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(StyleGuideServiceIntegrationTests, ReadsRulesWithTheDefaultDecoder) {
  server.route("GET", "/gw/vocra/v1/institution/7/sg/sg-1/rules", [](const RecordedRequest&) {
    return ServerReply::json(200, json::array({ruleJSON("r1"), ruleJSON("r2")}).dump());
  });
  const auto result = awaitTaskResult(service->getRules(7, "sg-1"));
  ASSERT_TRUE(result.isSuccess()) << failureOf(*result.error());
  ASSERT_EQ(result.get().size(), 2u);
  EXPECT_EQ(result.get()[0], StyleGuideRule("r1", "sg-1", "Prefer plain words", {"utilize"}, true, "use", false, 3, 1, 9));
  EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer " + testing::kTestBearerToken);
}

// The style-guide id cannot steer the authorised request elsewhere on the gateway.
TEST_F(StyleGuideServiceIntegrationTests, StyleGuideIDIsExactlyOnePathSegment) {
  server.setFallback([](const RecordedRequest&) { return ServerReply::json(200, "[]"); });
  const struct {
    std::string id;
    std::string target;
  } rows[] = {
      {"../../admin", "/gw/vocra/v1/institution/1/sg/..%2F..%2Fadmin/rules"},
      {"a/b?x=1#f", "/gw/vocra/v1/institution/1/sg/a%2Fb%3Fx%3D1%23f/rules"},
      {"sg 1", "/gw/vocra/v1/institution/1/sg/sg%201/rules"},
      {"...", "/gw/vocra/v1/institution/1/sg/.../rules"},
  };
  for (const auto& row : rows) {
    server.clearRequests();
    const auto result = awaitTaskResult(service->getRules(1, row.id));
    ASSERT_TRUE(result.isSuccess()) << row.id << ": " << failureOf(*result.error());
    ASSERT_EQ(server.requests().size(), 1u) << row.id;
    EXPECT_EQ(server.requests()[0].target, row.target);
  }

  server.clearRequests();
  for (const std::string id : {"", ".", ".."}) {
    const auto result = awaitTaskResult(service->getRules(1, id));
    ASSERT_TRUE(result.isFailure()) << id;
    EXPECT_TRUE(result.error()->is<foundation::OptionalError<platform::foundation::URL>>()) << id;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(StyleGuideServiceIntegrationTests, FailuresPassUnchanged) {
  json badDate = guide("a");
  badDate["createdAt"] = "2024-03-01";
  const struct {
    const char* name;
    ServerReply reply;
    std::string failure;
  } rows[] = {
      {"status", ServerReply::json(503, "{}"), "serverError 503"},
      {"not JSON", ServerReply::json(200, "<html>"), "dataCorrupted "},
      {"bad date",
       ServerReply::json(200, json{{"styleGuides", {badDate}}}.dump()),
       "dataCorrupted styleGuides.Index 0.createdAt"},
      {"missing list", ServerReply::json(200, "{}"), "keyNotFound styleGuides"},
      {"dropped", ServerReply::drop(), "networkError"},
  };
  for (const auto& row : rows) {
    server.route("GET", "/gw/vocra/v1/institution/3/sg", [reply = row.reply](const RecordedRequest&) { return reply; });
    const auto result = awaitTaskResult(service->getStyleGuides(3));
    ASSERT_TRUE(result.isFailure()) << row.name;
    EXPECT_EQ(failureOf(*result.error()), row.failure) << row.name;
  }

  server.route("GET", "/gw/vocra/v1/institution/3/sg/x/rules", [](const RecordedRequest&) {
    return ServerReply::json(200, json::array({ruleJSON("r1"), json{{"id", "r2"}}}).dump());
  });
  const auto rules = awaitTaskResult(service->getRules(3, "x"));
  ASSERT_TRUE(rules.isFailure());
  EXPECT_EQ(failureOf(*rules.error()), "keyNotFound Index 1.styleGuide");
}

// The shared decoder is read when the call is made: a caller that replaces it changes how
// the next answer's dates are read.
TEST_F(StyleGuideServiceIntegrationTests, UsesTheSharedDecoderOfTheMomentOfTheCall) {
  json plain = guide("a");
  plain["createdAt"] = 0.0;
  plain["updatedAt"] = 86400.0;
  server.route("GET", "/gw/vocra/v1/institution/5/sg", [plain](const RecordedRequest&) {
    return ServerReply::json(200, json{{"styleGuides", {plain}}}.dump());
  });
  const coremodel::JSONDecoder original = StyleGuide::decoder();
  EXPECT_EQ(failureOf(*awaitTaskResult(service->getStyleGuides(5)).error()),
            "typeMismatch styleGuides.Index 0.createdAt");

  StyleGuide::setDecoder(coremodel::JSONDecoder{});
  const auto result = awaitTaskResult(service->getStyleGuides(5));
  StyleGuide::setDecoder(original);
  ASSERT_TRUE(result.isSuccess()) << failureOf(*result.error());
  EXPECT_EQ(result.get().styleGuides[0].updatedAt, platform::foundation::Date::fromTimeIntervalSinceReferenceDate(86400));
}

TEST_F(StyleGuideServiceIntegrationTests, CrossSellPostsAnAuthorisedEmptyJSONRequest) {
  DesktopCrossSellServiceImpl crossSell(network, environment);
  const std::string path = "/gw/quarn/api/v1/email/send/desktop-installation-instructions";
  server.route("POST", path, [](const RecordedRequest&) { return ServerReply::text(204, ""); });
  const auto sent = awaitTaskResult(crossSell.requestDesktopInstallationInstructions());
  ASSERT_TRUE(sent.isSuccess()) << failureOf(*sent.error());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, path);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + testing::kTestBearerToken);
  EXPECT_EQ(requests[0].body, "");

  server.route("POST", path, [](const RecordedRequest&) { return ServerReply::json(401, "{}"); });
  const auto refused = awaitTaskResult(crossSell.requestDesktopInstallationInstructions());
  ASSERT_TRUE(refused.isFailure());
  EXPECT_EQ(failureOf(*refused.error()), "serverError 401");
}

}  // namespace
}  // namespace lx::services
