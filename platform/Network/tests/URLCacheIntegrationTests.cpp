#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "Foundation/DispatchSemaphore.h"
#include "LocalHTTPServer.h"
#include "Network/URLCache.h"
#include "Network/URLSession.h"

namespace platform::network {
namespace {

using foundation::Data;
using foundation::DispatchSemaphore;
using foundation::DispatchTime;
using foundation::DispatchTimeoutResult;
using foundation::URL;
using Server = testing::LocalHTTPServer;

struct Outcome {
  std::optional<std::string> body;
  int status = 0;
  std::optional<std::int64_t> errorCode;
  bool fromCacheAlone = false;
};

// Loads through the cache and waits for the answer.
Outcome load(URLSession& session, const std::shared_ptr<URLCache>& cache, URLRequest request) {
  DispatchSemaphore done(0);
  Outcome outcome;
  auto task = startCachingDataTask(session, cache, request,
                                   [&](std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                                       std::optional<URLError> error) {
                                     if (data) outcome.body = std::string(data->begin(), data->end());
                                     if (auto http = std::dynamic_pointer_cast<const HTTPURLResponse>(response)) {
                                       outcome.status = http->statusCode();
                                     }
                                     if (error) outcome.errorCode = error->code;
                                     done.signal();
                                   });
  outcome.fromCacheAlone = task == nullptr;
  EXPECT_EQ(done.wait(DispatchTime::now() + std::chrono::seconds(30)), DispatchTimeoutResult::success);
  return outcome;
}

class URLCacheLoadingTest : public ::testing::Test {
 protected:
  std::shared_ptr<URLSession> session = URLSession::make(URLSessionConfiguration::ephemeralSessionConfiguration());
  std::shared_ptr<URLCache> cache = std::make_shared<URLCache>(1024 * 1024, 0, std::nullopt);

  URLRequest request(const Server& server, const std::string& path) {
    return URLRequest(*URL::fromString(server.url(path)));
  }
};

TEST_F(URLCacheLoadingTest, AFreshResponseAnswersWithoutTheServer) {
  Server server([](const Server::Request&) {
    return Server::Reply{200, {{"Cache-Control", "max-age=3600"}}, "fresh body"};
  });
  auto first = load(*session, cache, request(server, "/fresh"));
  EXPECT_EQ(first.body, "fresh body");
  EXPECT_FALSE(first.fromCacheAlone);

  auto second = load(*session, cache, request(server, "/fresh"));
  EXPECT_TRUE(second.fromCacheAlone);
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "fresh body");
  EXPECT_EQ(server.requests().size(), 1U);

  URLRequest reload = request(server, "/fresh");
  reload.setCachePolicy(URLRequestCachePolicy::reloadIgnoringLocalCacheData);
  EXPECT_FALSE(load(*session, cache, reload).fromCacheAlone);
  EXPECT_EQ(server.requests().size(), 2U);
}

TEST_F(URLCacheLoadingTest, AStaleResponseIsRevalidatedWithItsETag) {
  Server server([](const Server::Request& request) {
    if (request.header("If-None-Match") == "\"v1\"") return Server::Reply{304, {{"Cache-Control", "max-age=0"}}, ""};
    return Server::Reply{200, {{"Cache-Control", "max-age=0"}, {"ETag", "\"v1\""}}, "original"};
  });
  EXPECT_EQ(load(*session, cache, request(server, "/etag")).body, "original");
  auto revalidated = load(*session, cache, request(server, "/etag"));
  EXPECT_EQ(revalidated.status, 200);
  EXPECT_EQ(revalidated.body, "original");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_FALSE(requests[0].header("If-None-Match").has_value());
  EXPECT_EQ(requests[1].header("If-None-Match"), "\"v1\"");
}

TEST_F(URLCacheLoadingTest, NoStoreAndFailuresAreNotKept) {
  Server server([](const Server::Request& request) {
    if (request.target == "/missing") return Server::Reply{404, {{"Cache-Control", "max-age=3600"}}, "no"};
    return Server::Reply{200, {{"Cache-Control", "no-store"}, {"ETag", "\"v\""}}, "secret"};
  });
  load(*session, cache, request(server, "/private"));
  load(*session, cache, request(server, "/private"));
  load(*session, cache, request(server, "/missing"));
  EXPECT_EQ(load(*session, cache, request(server, "/missing")).status, 404);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4U);
  EXPECT_FALSE(requests[1].header("If-None-Match").has_value());
  EXPECT_EQ(cache->cachedResponse(request(server, "/private")), nullptr);
}

TEST_F(URLCacheLoadingTest, CacheOnlyPoliciesAnswerFromTheCacheOrFail) {
  Server server([](const Server::Request&) { return Server::Reply{200, {{"Cache-Control", "max-age=0"}}, "body"}; });
  URLRequest cacheOnly = request(server, "/only");
  cacheOnly.setCachePolicy(URLRequestCachePolicy::returnCacheDataDontLoad);
  auto missing = load(*session, cache, cacheOnly);
  EXPECT_EQ(missing.errorCode, -1008);
  EXPECT_TRUE(server.requests().empty());

  load(*session, cache, request(server, "/only"));
  auto stale = load(*session, cache, cacheOnly);
  EXPECT_TRUE(stale.fromCacheAlone);
  EXPECT_EQ(stale.body, "body");
}

}  // namespace
}  // namespace platform::network
