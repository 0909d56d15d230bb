#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/Services/Authorship/AuthorshipReportService.h"
#include "NetworkTesting/LocalServer.h"
#include "support/AuthorizedTestNetwork.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using Payload = AuthorshipReportUploadPayload;
using platform::foundation::URL;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;
using testing::failureOf;

const char* const kUploadPath = "/gw/authorship/v1/upload";
const char* const kReportBase = "https://reports.example.com/authorship";

Payload samplePayload() {
  Payload payload{.documentID = "doc-9", .title = "Essay"};
  payload.chars.push_back({.character = "I", .timestamp = 1700000000000, .isSelfAuthored = true});
  payload.deltaEdits.push_back(
      {.delta = delta::Delta::withInsert(u"I"), .timestamp = 1700000000000, .isSelfAuthored = true});
  return payload;
}

class AuthorshipReportServiceIntegrationTests : public ::testing::Test {
 protected:
  AuthorshipReportServiceIntegrationTests() {
    environment.values.gatewayServiceBaseURL = *URL::fromString(server.url("/gw"));
    environment.values.authorshipServiceBaseURL = *URL::fromString(kReportBase);
  }
  void answer(ServerReply reply) {
    server.route("POST", kUploadPath, [reply](const RecordedRequest&) { return reply; });
  }
  std::string reportFor(const std::string& reportID) {
    answer(ServerReply::json(200, nlohmann::json{{"reportId", reportID}, {"documentId", "doc-9"}}.dump()));
    const auto result = awaitTaskResult(service().generateReport(samplePayload()));
    if (result.isFailure()) {
      return result.error()->is<foundation::OptionalError<URL>>() ? "refused" : failureOf(*result.error());
    }
    return result.get().absoluteString();
  }
  AuthorshipReportServiceImpl& service() {
    if (!service_) service_.emplace(network, environment);
    return *service_;
  }

  LocalServer server;
  std::shared_ptr<network::NetworkServiceImpl> network = testing::makeAuthorizedTestNetworkService();
  testing::TestBackendEnvironment environment{server.url()};

 private:
  std::optional<AuthorshipReportServiceImpl> service_;
};

TEST_F(AuthorshipReportServiceIntegrationTests, UploadsThePayloadAndAnswersWithTheReportPage) {
  answer(ServerReply::json(200, R"({"reportId": "r-1", "documentId": "doc-9", "status": "queued"})"));
  const auto first = awaitTaskResult(service().generateReport(samplePayload()));
  ASSERT_TRUE(first.isSuccess()) << first.error()->sanitizedDescription();
  EXPECT_EQ(first.get().absoluteString(), std::string(kReportBase) + "/report-generate/r-1");

  answer(ServerReply::json(200, R"({"reportId": "r-2", "documentId": "doc-9"})"));
  const auto second = awaitTaskResult(service().generateReport(samplePayload()));
  ASSERT_TRUE(second.isSuccess()) << second.error()->sanitizedDescription();
  EXPECT_EQ(second.get().absoluteString(), std::string(kReportBase) + "/report-generate/r-2");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, kUploadPath);
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + testing::kTestBearerToken);
    EXPECT_EQ(request.body, requests[0].body);
  }
  EXPECT_EQ(nlohmann::json::parse(requests[0].body), nlohmann::json::parse(R"({
    "documentId": "doc-9", "title": "Essay",
    "chars": [{"character": "I", "timestamp": 1700000000000, "isSelfAuthored": true}],
    "deltaEdits": [{"delta": {"ops": [{"insert": "I"}]}, "timestamp": 1700000000000, "isSelfAuthored": true}]
  })"));
}

TEST_F(AuthorshipReportServiceIntegrationTests, TheReportIdentifierIsOnePathSegment) {
  // A server's identifier holding "/" or ".." would otherwise point the page elsewhere on the
  // report host; "", "." and ".." name no report at all.
  const std::string page = std::string(kReportBase) + "/report-generate/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"r 1?x=2", page + "r%201%3Fx%3D2"},
      {"../../account/delete", page + "..%2F..%2Faccount%2Fdelete"},
      {"a/b#c", page + "a%2Fb%23c"},
      {"r\xC3\xA9;1%", page + "r%C3%A9%3B1%25"},
      {"Ab-9._~", page + "Ab-9._~"},
      {"", "refused"},
      {".", "refused"},
      {"..", "refused"},
  };
  for (const auto& [reportID, expected] : cases) EXPECT_EQ(reportFor(reportID), expected) << reportID;
}

TEST_F(AuthorshipReportServiceIntegrationTests, ErrorAnswersAndMalformedAnswersFailTheReport) {
  const std::vector<std::pair<ServerReply, std::string>> cases = {
      {ServerReply::json(200, R"({"reportId": "r-1"})"), "keyNotFound documentId"},
      {ServerReply::json(200, R"({"reportId": 5, "documentId": "d"})"), "typeMismatch reportId"},
      {ServerReply::json(200, R"({"reportId": null, "documentId": "d"})"), "valueNotFound reportId"},
      {ServerReply::json(200, R"(["r-1"])"), "typeMismatch "},
      {ServerReply::text(200, "<html>ok</html>"), "dataCorrupted "},
      {ServerReply::text(204, ""), "dataCorrupted "},  // the body is there, empty
      {ServerReply::json(413, R"({"ErrorDomain": "authorship", "ErrorCode": 2, "ErrorMessage": "too large"})"),
       "serverError 413 info"},
      {ServerReply::json(503, "{}"), "serverError 503"},
      {ServerReply::drop(), "networkError"},
  };
  for (const auto& [reply, failure] : cases) {
    answer(reply);
    const auto result = awaitTaskResult(service().generateReport(samplePayload()));
    ASSERT_TRUE(result.isFailure()) << failure;
    EXPECT_EQ(failureOf(*result.error()), failure);
  }
}

TEST_F(AuthorshipReportServiceIntegrationTests, APayloadThatCannotBeEncodedGoesWithoutABody) {
  answer(ServerReply::json(400, "{}"));
  Payload payload = samplePayload();
  payload.title = "not UTF-8 \xC3";
  const auto result = awaitTaskResult(service().generateReport(payload));
  ASSERT_TRUE(result.isFailure());
  EXPECT_EQ(failureOf(*result.error()), "serverError 400");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(AuthorshipReportServiceIntegrationTests, TheEnvironmentIsReadOnceAtConstruction) {
  AuthorshipReportServiceImpl& made = service();
  environment.values.gatewayServiceBaseURL = *URL::fromString(server.url("/elsewhere"));
  environment.values.authorshipServiceBaseURL = *URL::fromString("https://other.example.com");
  answer(ServerReply::json(200, R"({"reportId": "r-3", "documentId": "doc-9"})"));
  const auto result = awaitTaskResult(made.generateReport(samplePayload()));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  EXPECT_EQ(result.get().absoluteString(), std::string(kReportBase) + "/report-generate/r-3");
}

}  // namespace
}  // namespace lx::services
