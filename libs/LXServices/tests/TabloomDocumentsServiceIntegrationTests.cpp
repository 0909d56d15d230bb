#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXServices/Services/TabloomDocumentsService.h"
#include "Network/URLError.h"
#include "NetworkTesting/LocalServer.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using foundation::DecodingError;
using network::NetworkServiceError;
using nlohmann::json;
using platform::foundation::Date;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using testing::awaitTaskResult;

constexpr const char* recentPath = "/internal/doclist/recent";

// A preview with every key of the wire form, optional ones included.
json fullPreview(const std::string& docId) {
  return {{"docId", docId},
          {"workspaceId", "ws-1"},
          {"folderId", "folder-1"},
          {"title", "Quarterly plan"},
          {"icon", "📄"},
          {"lastActivityTimestamp", "2024-03-05T14:07:09.123+0000"},
          {"lastActivityTimestampType", "EDITED_BY_SOMEONE_NEW"},
          {"lastActivityUserId", 9007199254740993LL},
          {"lastActivityUserName", "Ada"},
          {"isOwner", true},
          {"isDeleted", false},
          {"isPinnedInFolder", true},
          {"isPinnedInWorkspace", false},
          {"canShare", true},
          {"canCopy", false},
          {"canEdit", true},
          {"isStarred", false},
          {"documentType", "WHITEBOARD_NEW"},
          {"sourceDocId", "src-9"},
          {"userAccessScope", "WORKSPACE"},
          {"gracePeriodDeadlineTimestamp", "2024-03-05T14:07:09.123+0200"},
          {"creationTimestamp", "2023-12-31T23:59:59.999-0100"},
          {"someFutureKey", {{"nested", 1}}}};
}

class TabloomDocumentsServiceIntegrationTests : public ::testing::Test {
 protected:
  TabloomDocumentsServiceIntegrationTests()
      : service(std::make_shared<TabloomDocumentsServiceImpl>(testing::makeClientTestNetworkService(),
                                                               foundation::parseURL(server.url("/internal")).get())) {}

  void answer(ServerReply reply) {
    server.route("GET", recentPath, [reply](const RecordedRequest&) { return reply; });
  }
  void answerItems(const json& items) { answer(ServerReply::json(200, json{{"items", items}}.dump())); }

  LocalServer server;
  std::shared_ptr<TabloomDocumentsServiceImpl> service;
};

TEST_F(TabloomDocumentsServiceIntegrationTests, AsksForTheFirstPageWithTheFixedQuery) {
  struct Row {
    std::optional<std::int64_t> limit;
    const char* query;
  };
  const Row rows[] = {
      {std::nullopt, "pageToken=0&sortOrder=modified&viewType=OWNED_NON_DELETED"},
      {0, "pageToken=0&sortOrder=modified&viewType=OWNED_NON_DELETED&limit=0"},
      {-5, "pageToken=0&sortOrder=modified&viewType=OWNED_NON_DELETED&limit=-5"},
      {25, "pageToken=0&sortOrder=modified&viewType=OWNED_NON_DELETED&limit=25"},
  };
  answerItems(json::array());
  EXPECT_EQ(service->recentDocumentsURL().absoluteString(), server.url(recentPath));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.query);
    server.clearRequests();
    const auto result = awaitTaskResult(service->getDocuments(row.limit));
    ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
    EXPECT_TRUE(result.value()->empty());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path(), recentPath);
    EXPECT_EQ(requests[0].query(), row.query);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(requests[0].body, "");
  }
}

TEST_F(TabloomDocumentsServiceIntegrationTests, DecodesEveryFieldAndKeepsTheServerOrder) {
  json sparse = fullPreview("doc-2");
  sparse["icon"] = nullptr;
  sparse.erase("sourceDocId");
  sparse["lastActivityTimestamp"] = nullptr;
  sparse.erase("gracePeriodDeadlineTimestamp");
  sparse.erase("creationTimestamp");
  answerItems(json::array({fullPreview("doc-1"), sparse}));

  const auto result = awaitTaskResult(service->getDocuments(std::nullopt));
  ASSERT_TRUE(result.isSuccess()) << result.error()->sanitizedDescription();
  const auto previews = *result.value();
  ASSERT_EQ(previews.size(), 2u);

  const auto& full = previews[0];
  EXPECT_EQ(full.id.rawValue, "doc-1");
  EXPECT_EQ(full.workspaceID, "ws-1");
  EXPECT_EQ(full.folderID, "folder-1");
  EXPECT_EQ(full.title, "Quarterly plan");
  EXPECT_EQ(full.icon, "📄");
  EXPECT_EQ(full.lastActivityDate, Date::fromTimeIntervalSince1970(1709647629.123));
  EXPECT_EQ(full.lastActivityType, "EDITED_BY_SOMEONE_NEW");  // carried as received
  EXPECT_EQ(full.lastActivityUserID, 9007199254740993LL);     // beyond a double's precision
  EXPECT_EQ(full.lastActivityUserName, "Ada");
  EXPECT_TRUE(full.isOwner);
  EXPECT_FALSE(full.isDeleted);
  EXPECT_TRUE(full.isPinnedInFolder);
  EXPECT_FALSE(full.isPinnedInWorkspace);
  EXPECT_TRUE(full.canShare);
  EXPECT_FALSE(full.canCopy);
  EXPECT_TRUE(full.canEdit);
  EXPECT_FALSE(full.isStarred);
  EXPECT_EQ(full.documentType, "WHITEBOARD_NEW");
  EXPECT_EQ(full.sourceDocID, "src-9");
  EXPECT_EQ(full.userAccessScope, "WORKSPACE");
  // Another offset is the corresponding instant.
  EXPECT_EQ(full.gracePeriodDeadlineDate, Date::fromTimeIntervalSince1970(1709640429.123));
  EXPECT_EQ(full.creationDate, Date::fromTimeIntervalSince1970(1704070799.999));

  const auto& partial = previews[1];
  EXPECT_EQ(partial.id.rawValue, "doc-2");
  EXPECT_EQ(partial.icon, std::nullopt);
  EXPECT_EQ(partial.sourceDocID, std::nullopt);
  EXPECT_EQ(partial.lastActivityDate, std::nullopt);
  EXPECT_EQ(partial.gracePeriodDeadlineDate, std::nullopt);
  EXPECT_EQ(partial.creationDate, std::nullopt);
}

TEST_F(TabloomDocumentsServiceIntegrationTests, AMalformedPreviewFailsTheWholeAnswerWithItsCodingPath) {
  struct Row {
    const char* what;
    std::function<void(json&)> change;
    DecodingError::Case expected;
    std::vector<std::string> path;
  };
  const std::vector<std::string> second = {"items", "Index 1"};
  auto at = [&](const char* key) {
    auto path = second;
    path.emplace_back(key);
    return path;
  };
  const Row rows[] = {
      {"docId as a number", [](json& p) { p["docId"] = 42; }, DecodingError::Case::typeMismatch, at("docId")},
      {"missing title", [](json& p) { p.erase("title"); }, DecodingError::Case::keyNotFound, second},
      {"null title", [](json& p) { p["title"] = nullptr; }, DecodingError::Case::valueNotFound, at("title")},
      {"user id with a fraction", [](json& p) { p["lastActivityUserId"] = 12.5; }, DecodingError::Case::typeMismatch,
       at("lastActivityUserId")},
      {"user id as text", [](json& p) { p["lastActivityUserId"] = "12"; }, DecodingError::Case::typeMismatch,
       at("lastActivityUserId")},
      {"user id beyond 64 bits", [](json& p) { p["lastActivityUserId"] = 9223372036854775808ULL; },
       DecodingError::Case::typeMismatch, at("lastActivityUserId")},
      {"flag as text", [](json& p) { p["isOwner"] = "true"; }, DecodingError::Case::typeMismatch, at("isOwner")},
      {"flag as number", [](json& p) { p["canEdit"] = 1; }, DecodingError::Case::typeMismatch, at("canEdit")},
      {"date without milliseconds", [](json& p) { p["creationTimestamp"] = "2024-03-05T14:07:09+0000"; },
       DecodingError::Case::dataCorrupted, at("creationTimestamp")},
      {"date as a number", [](json& p) { p["lastActivityTimestamp"] = 1709647629; },
       DecodingError::Case::typeMismatch, at("lastActivityTimestamp")},
      {"optional text of another kind", [](json& p) { p["icon"] = json::array(); }, DecodingError::Case::typeMismatch,
       at("icon")},
      {"preview that is no object", [](json& p) { p = "doc"; }, DecodingError::Case::typeMismatch, second},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    json bad = fullPreview("doc-2");
    row.change(bad);
    answerItems(json::array({fullPreview("doc-1"), bad}));
    const auto result = awaitTaskResult(service->getDocuments(10));
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_TRUE(error) << result.error()->sanitizedDescription();
    EXPECT_EQ(error->value(), row.expected);
    EXPECT_EQ(error->context().codingPath, row.path);
  }
}

TEST_F(TabloomDocumentsServiceIntegrationTests, AnswersWithoutAListOfItemsFail) {
  struct Row {
    const char* body;
    DecodingError::Case expected;
  };
  const Row rows[] = {
      {R"({"nextPageToken":"1"})", DecodingError::Case::keyNotFound},
      {R"({"items":{"docId":"x"}})", DecodingError::Case::typeMismatch},
      {R"({"items":null})", DecodingError::Case::valueNotFound},
      {R"([])", DecodingError::Case::typeMismatch},
      {"<html>maintenance</html>", DecodingError::Case::dataCorrupted},
      {"", DecodingError::Case::dataCorrupted},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    answer(ServerReply::json(200, row.body));
    const auto result = awaitTaskResult(service->getDocuments(std::nullopt));
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<DecodingError>();
    ASSERT_TRUE(error) << result.error()->sanitizedDescription();
    EXPECT_EQ(error->value(), row.expected);
  }
}

TEST_F(TabloomDocumentsServiceIntegrationTests, ServerAndTransportErrorsPassUnchanged) {
  answer(ServerReply::json(403, R"({"ErrorDomain":"docs","ErrorCode":7,"ErrorMessage":"no access"})"));
  auto result = awaitTaskResult(service->getDocuments(std::nullopt));
  ASSERT_TRUE(result.isFailure());
  const auto* serverError = result.error()->as<NetworkServiceError>()->as<NetworkServiceError::serverError>();
  ASSERT_TRUE(serverError);
  EXPECT_EQ(serverError->response->statusCode(), 403);
  const auto* info = dynamic_cast<const NetworkServiceError::ErrorInfo*>(serverError->errorInfo.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, NetworkServiceError::ErrorInfo("docs", 7, "no access"));

  answer(ServerReply::text(503, "down"));
  result = awaitTaskResult(service->getDocuments(std::nullopt));
  ASSERT_TRUE(result.isFailure());
  serverError = result.error()->as<NetworkServiceError>()->as<NetworkServiceError::serverError>();
  ASSERT_TRUE(serverError);
  EXPECT_EQ(serverError->response->statusCode(), 503);
  EXPECT_EQ(serverError->errorInfo, nullptr);

  answer(ServerReply::drop());
  result = awaitTaskResult(service->getDocuments(std::nullopt));
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>());

  VirtualClock clock;
  ScopedClock scope(clock);
  server.clearRequests();
  answer(ServerReply::silence());
  auto task = service->getDocuments(std::nullopt);
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  const auto* failure = result.error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->underlyingError->errorCode(), platform::network::URLErrorCode::timedOut);
}

TEST(TabloomDocumentPreviewTests, PreviewsAreEqualOnlyWhenEveryFieldIs) {
  const auto a = fullPreview("doc-1").get<TabloomDocumentPreview>();
  auto b = a;
  EXPECT_EQ(a, b);
  b.title = "Other";
  EXPECT_NE(a, b);
  EXPECT_EQ(a.id, b.id);  // same identity
  EXPECT_EQ(std::hash<TabloomDocumentPreview::ID>()(a.id), std::hash<TabloomDocumentPreview::ID>()(b.id));
  b = a;
  b.creationDate.reset();
  EXPECT_NE(a, b);

  EXPECT_EQ(json(a.id), json("doc-1"));
  EXPECT_EQ(json("x").get<TabloomDocumentPreview::ID>(), TabloomDocumentPreview::ID{"x"});
}

}  // namespace
}  // namespace lx::services
