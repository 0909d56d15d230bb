#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/backend/HTTPCAPI.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "NetworkTesting/LocalServer.h"

namespace lx::coreapi {
namespace {

using foundation::MemoryLogSender;
using foundation::ScopedLogSender;
using platform::network::URLRequest;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

constexpr auto kWait = std::chrono::seconds(30);

// Adds a bearer token, or refuses every request.
class TestAuthorizer final : public network::RequestAuthorizer {
 public:
  explicit TestAuthorizer(bool refuse = false) : refuse_(refuse) {}
  void authorize(const URLRequest& request, const Callback& callback) override {
    if (refuse_) {
      callback(foundation::Error(foundation::GenericError("no credentials")));
      return;
    }
    URLRequest authorized = request;
    (void)authorized.setValueForHTTPHeaderField("Bearer test-token", "Authorization");
    callback(authorized);
  }

 private:
  bool refuse_;
};

class HTTPCAPIIntegrationTests : public ::testing::Test {
 protected:
  std::shared_ptr<HTTPCAPI> makeClient(const std::string& basePath = "", bool refuse = false) {
    auto url = platform::foundation::URL::fromString(server.url(basePath));
    auto client = HTTPCAPI::make(*url, std::make_shared<TestAuthorizer>(refuse), HTTPCAPI::makeEphemeralSession());
    client->setOnInvalidAuthCallback([this] {
      if (++invalidAuthCount == 1) invalidAuth.set_value();
    });
    return client;
  }

  std::vector<std::string> fetch(HTTPCAPI& client) {
    std::promise<std::vector<std::string>> words;
    auto future = words.get_future();
    std::atomic<int> calls{0};
    client.getDictionary([&](std::vector<std::string> result) {
      if (++calls == 1) words.set_value(std::move(result));
    });
    EXPECT_EQ(future.wait_for(kWait), std::future_status::ready);
    return future.get();
  }

  void answerGet(ServerReply reply) {
    server.route("GET", "/api/dict", [reply](const RecordedRequest&) { return reply; });
  }

  bool invalidAuthReported() { return invalidAuthFuture.wait_for(kWait) == std::future_status::ready; }

  // The CAPI lines logged so far.
  std::vector<std::string> capiLog() const {
    std::vector<std::string> texts;
    for (const auto& entry : log->entries()) {
      if (entry.name == "CAPI") texts.push_back(entry.message);
    }
    return texts;
  }

  LocalServer server;
  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>(foundation::LogLevel::error);
  ScopedLogSender installed{log};
  std::atomic<int> invalidAuthCount{0};
  std::promise<void> invalidAuth;
  std::future<void> invalidAuthFuture = invalidAuth.get_future();
};

TEST_F(HTTPCAPIIntegrationTests, GetsTheWordsWithCredentialsUnderTheBaseURL) {
  server.route("GET", "/api/dict", [](const RecordedRequest&) {
    return ServerReply::json(200, R"(["colour", "caf\u00e9", "\ud83d\ude00", "e\u0301"])");
  });
  server.route("GET", "/base/api/dict", [](const RecordedRequest&) { return ServerReply::json(200, R"(["x"])"); });

  EXPECT_EQ(fetch(*makeClient()), (std::vector<std::string>{"colour", "caf\u00e9", "\U0001F600", "e\u0301"}));
  EXPECT_EQ(fetch(*makeClient("/")), (std::vector<std::string>{"colour", "caf\u00e9", "\U0001F600", "e\u0301"}));
  EXPECT_EQ(fetch(*makeClient("/base")), std::vector<std::string>{"x"});
  EXPECT_EQ(fetch(*makeClient("/base/")), std::vector<std::string>{"x"});

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/api/dict");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer test-token");
  EXPECT_TRUE(requests[0].body.empty());
  EXPECT_EQ(requests[3].target, "/base/api/dict");
  EXPECT_TRUE(capiLog().empty());
}

TEST_F(HTTPCAPIIntegrationTests, EveryUnusableAnswerGivesAnEmptyList) {
  const std::vector<std::pair<const char*, ServerReply>> rows{
      {"an object in place of an array", ServerReply::json(200, R"({"words": ["a"]})")},
      {"an array holding a number", ServerReply::json(200, R"(["a", 1])")},
      {"no JSON", ServerReply::text(200, "a, b")},
      {"no body", ServerReply::text(200, "")},
      {"a server error", ServerReply::json(500, R"({"error": "internal"})")},
  };
  auto client = makeClient();
  for (const auto& [name, reply] : rows) {
    answerGet(reply);
    EXPECT_TRUE(fetch(*client).empty()) << name;
  }
  EXPECT_TRUE(capiLog().empty());
  EXPECT_EQ(invalidAuthCount, 0);

  answerGet(ServerReply::drop());
  EXPECT_TRUE(fetch(*client).empty());
  EXPECT_EQ(capiLog(), std::vector<std::string>{"CAPI error: getDictionary"});
}

TEST_F(HTTPCAPIIntegrationTests, RefusedAuthorizationAnswersAtOnceAndSendsNothing) {
  auto client = makeClient("", /*refuse=*/true);
  EXPECT_TRUE(fetch(*client).empty());
  client->addToDictionary("word");
  client->deleteFromDictionary("word");
  answerGet(ServerReply::json(200, R"(["a"])"));
  EXPECT_EQ(fetch(*makeClient()), std::vector<std::string>{"a"});
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HTTPCAPIIntegrationTests, AnUntrustedTokenIsNoInvalidAuthentication) {
  answerGet(ServerReply::json(401, R"({"error": "TOKEN_IS_NOT_TRUSTED"})"));
  server.route("POST", "/api/dict", [](const RecordedRequest&) {
    return ServerReply::json(401, R"({"error": "Token_Is_Not_Trusted"})");
  });
  auto client = makeClient();
  client->addToDictionary("word");
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(fetch(*client).empty());
  EXPECT_TRUE(fetch(*client).empty());

  // A plain 401 afterwards is reported, once: the untrusted answers above were not.
  server.route("DELETE", "/api/dict/word", [](const RecordedRequest&) { return ServerReply::json(401, "{}"); });
  client->deleteFromDictionary("word");
  ASSERT_TRUE(invalidAuthReported());
  EXPECT_EQ(invalidAuthCount, 1);
  EXPECT_EQ(capiLog(), std::vector<std::string>{"CAPI: getDictionary invalid token"});
}

TEST_F(HTTPCAPIIntegrationTests, Every401VariantReportsInvalidAuthentication) {
  const std::vector<std::pair<const char*, ServerReply>> rows{
      {"no body", ServerReply::text(401, "")},
      {"no JSON", ServerReply::text(401, "Unauthorized")},
      {"another error", ServerReply::json(401, R"({"error": "token_expired"})")},
      {"an error that is no text", ServerReply::json(401, R"({"error": 7})")},
      {"an array", ServerReply::json(401, R"(["token_is_not_trusted"])")},
  };
  for (const auto& [name, reply] : rows) {
    answerGet(reply);
    std::atomic<int> calls{0};
    auto client = makeClient();
    client->setOnInvalidAuthCallback([&] { ++calls; });
    EXPECT_TRUE(fetch(*client).empty()) << name;
    EXPECT_EQ(calls, 1) << name;
  }
  EXPECT_EQ(capiLog(), std::vector<std::string>(rows.size(), "CAPI: getDictionary invalid token"));

  // The same through the two fire-and-forget requests.
  server.route("POST", "/api/dict", [](const RecordedRequest&) { return ServerReply::text(401, ""); });
  auto client = makeClient();
  client->addToDictionary("word");
  ASSERT_TRUE(invalidAuthReported());
}

TEST_F(HTTPCAPIIntegrationTests, AddPostsTheWordAsJSONAndSkipsAnEmptyWord) {
  server.route("POST", "/api/dict", [](const RecordedRequest&) { return ServerReply::json(200, "{}"); });
  auto client = makeClient();
  client->addToDictionary("");
  client->addToDictionary("na\u00efve \U0001F600 \"quoted\"\r\n");
  ASSERT_TRUE(server.waitForRequests(1));
  answerGet(ServerReply::json(200, "[]"));
  EXPECT_TRUE(fetch(*client).empty());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);  // the POST of the non-empty word, then the GET
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/dict");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer test-token");
  EXPECT_EQ(nlohmann::json::parse(requests[0].body), (nlohmann::json{{"word", "na\u00efve \U0001F600 \"quoted\"\r\n"}}));
}

// A deleted word is one path segment: it can never name the collection, another path or a query.
TEST_F(HTTPCAPIIntegrationTests, DeleteSendsTheWordAsOneEncodedSegmentAndNeverTheCollection) {
  server.setFallback([](const RecordedRequest&) { return ServerReply::json(200, "{}"); });
  auto client = makeClient();
  for (const std::string refused : {"", ".", ".."}) client->deleteFromDictionary(refused);
  const std::vector<std::pair<std::string, std::string>> rows{
      {"colour", "/api/dict/colour"},
      {"../../admin", "/api/dict/..%2F..%2Fadmin"},
      {"a b?c=1#d", "/api/dict/a%20b%3Fc%3D1%23d"},
      {"50%", "/api/dict/50%25"},
      {"\U0001F600e\u0301", "/api/dict/%F0%9F%98%80e%CC%81"},
      {"...", "/api/dict/..."},
  };
  for (const auto& row : rows) client->deleteFromDictionary(row.first);
  ASSERT_TRUE(server.waitForRequests(rows.size()));

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), rows.size());
  std::vector<std::string> targets;
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.header("Authorization"), "Bearer test-token");
    targets.push_back(request.target);
  }
  std::vector<std::string> expected;
  for (const auto& row : rows) expected.push_back(row.second);
  std::sort(targets.begin(), targets.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(targets, expected);
  const auto lines = capiLog();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "CAPI error: deleteFromDictionary refused a word that is no path segment"),
            3);
}

TEST_F(HTTPCAPIIntegrationTests, ATransportFailureOfAFireAndForgetRequestIsLogged) {
  server.route("DELETE", "/api/dict/word", [](const RecordedRequest&) { return ServerReply::drop(); });
  auto client = makeClient();
  client->deleteFromDictionary("word");
  ASSERT_TRUE(server.waitForRequests(1));
  // The failure is logged on the session's queue; a later GET on the same queue comes after it
  // only when the transfer ended first, so look for the line rather than at the order.
  answerGet(ServerReply::json(200, "[]"));
  for (int attempt = 0; attempt < 50 && capiLog().empty(); ++attempt) (void)fetch(*client);
  EXPECT_EQ(capiLog(), std::vector<std::string>{"CAPI error: deleteFromDictionary"});
  EXPECT_EQ(invalidAuthCount, 0);
}

}  // namespace
}  // namespace lx::coreapi
