#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "LXOAuth2/Core/RetryProgression.h"
#include "Network/URLError.h"

namespace lx::oauth2 {
namespace {

using network::NetworkResponse;
using network::RetryAction;
using network::URLRequest;
using platform::foundation::URL;
namespace codes = platform::network::URLErrorCode;

URLRequest makeRequest(const std::string& url = "https://api.example.com/v1/items", const std::string& method = "GET",
                       std::string body = "") {
  URLRequest request(*URL::fromString(url));
  request.setHTTPMethod(method);
  if (!body.empty()) request.setHTTPBody(platform::foundation::dataFromString(body));
  return request;
}

URLRequest withBearer(URLRequest request, const std::string& token) {
  request.setValueForHTTPHeaderField("Bearer " + token, "Authorization");
  return request;
}

NetworkResponse responseWith(int status) {
  return NetworkResponse(platform::network::HTTPURLResponse::make(*URL::fromString("https://api.example.com/"), status),
                         std::nullopt);
}

foundation::Error urlError(std::int64_t code) {
  return network::errorFromURLError(platform::network::URLError{std::string(platform::network::URLError::urlDomain), code, {}});
}

// "plain 1", "refresh 1", "end 503", "fail".
std::string describe(const RetryAction& action) {
  return std::visit(
      [](const auto& value) -> std::string {
        using C = std::decay_t<decltype(value)>;
        auto seconds = [](double d) {
          std::string text = std::to_string(d);
          text.erase(text.find_last_not_of('0') + 1);
          if (text.back() == '.') text.pop_back();
          return text;
        };
        if constexpr (std::is_same_v<C, RetryAction::Plain>) return "plain " + seconds(value.delay);
        if constexpr (std::is_same_v<C, RetryAction::WithTokenRefresh>) return "refresh " + seconds(value.delay);
        if constexpr (std::is_same_v<C, RetryAction::EndRetry>) return "end " + std::to_string(value.response.response->statusCode());
        if constexpr (std::is_same_v<C, RetryAction::Fail>) return "fail";
      },
      action.value);
}

TEST(RetryProgressionTests, YieldsEachDelayOnceInOrder) {
  RetryProgression progression = RetryProgression::makeStandardProgression(false);
  std::vector<RetryDescriptor> read;
  while (auto descriptor = progression.next()) read.push_back(*descriptor);
  EXPECT_EQ(read, (std::vector<RetryDescriptor>{{1, 1.0}, {2, 2.0}, {3, 4.0}}));
  EXPECT_FALSE(progression.next().has_value()) << "no wrap-around";
}

TEST(RetryProgressionTests, JitterIsDrawnOnceWithinZeroAndTheDelay) {
  for (int round = 0; round < 200; ++round) {
    RetryProgression progression({1.0, 2.0, 4.0, 0.0}, true);
    const auto descriptors = progression.retryProgression();
    ASSERT_EQ(descriptors.size(), 4u);
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
      const double limit = std::vector<double>{1.0, 2.0, 4.0, 0.0}[i];
      EXPECT_GE(descriptors[i].delay, 0.0);
      EXPECT_LE(descriptors[i].delay, limit);
      EXPECT_EQ(descriptors[i].attempt, static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(progression.next()->delay, descriptors[0].delay);
  }
  // Delays that no interval can hold jitter to 0 instead of failing.
  RetryProgression odd({-1.0, std::numeric_limits<double>::infinity(), std::nan("")}, true);
  for (const auto& descriptor : odd.retryProgression()) EXPECT_EQ(descriptor.delay, 0.0);
}

TEST(RetryProgressionManagerTests, KeysProgressionsByTheWholeRequest) {
  RetryProgressionManagerImpl manager;
  auto factory = [] { return RetryProgression::makeStandardProgression(false); };
  const std::string big(1 << 20, 'a');
  std::string bigChanged = big;
  bigChanged[(1 << 19) + 7] = 'b';  // far from both ends and between the sampled spots

  struct Case {
    std::string name;
    URLRequest first;
    URLRequest second;
    bool shared;
  };
  const std::vector<Case> cases{
      {"equal copies", makeRequest(), makeRequest(), true},
      {"other method", makeRequest(), makeRequest("https://api.example.com/v1/items", "POST"), false},
      {"other query", makeRequest(), makeRequest("https://api.example.com/v1/items?page=2"), false},
      {"other header value", withBearer(makeRequest(), "a"), withBearer(makeRequest(), "b"), false},
      {"other body", makeRequest("https://h.example/x", "POST", "1"), makeRequest("https://h.example/x", "POST", "2"), false},
      {"large bodies differing in the middle", makeRequest("https://h.example/x", "POST", big),
       makeRequest("https://h.example/x", "POST", bigChanged), false},
      {"equal large bodies", makeRequest("https://h.example/x", "POST", big), makeRequest("https://h.example/x", "POST", big),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager.nextRetryDescription(c.first, factory)->attempt, 1);
    EXPECT_EQ(manager.nextRetryDescription(c.second, factory)->attempt, c.shared ? 2 : 1);
    manager.resetRetryProgression(c.first);
    manager.resetRetryProgression(c.second);
    EXPECT_EQ(manager.count(), 0u);
  }
}

TEST(RetryProgressionManagerTests, UsedUpProgressionStaysUntilReset) {
  RetryProgressionManagerImpl manager;
  int made = 0;
  auto factory = [&] {
    ++made;
    return RetryProgression({0.5}, false);
  };
  const URLRequest request = makeRequest();
  EXPECT_EQ(manager.nextRetryDescription(request, factory), (RetryDescriptor{1, 0.5}));
  EXPECT_FALSE(manager.nextRetryDescription(request, factory).has_value());
  EXPECT_FALSE(manager.nextRetryDescription(request, factory).has_value());
  EXPECT_EQ(made, 1);
  manager.resetRetryProgression(request);
  manager.resetRetryProgression(request);  // no entry: no effect
  EXPECT_EQ(manager.nextRetryDescription(request, factory), (RetryDescriptor{1, 0.5}));
  EXPECT_EQ(made, 2);
}

TEST(RetryProgressionManagerTests, SharedManagerKeepsEachRequestsProgressionUnderConcurrentUse) {
  RetryProgressionManagerImpl manager;
  auto factory = [] { return RetryProgression::makeStandardProgression(false); };
  std::atomic<int> wrongAttempts{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const URLRequest request = makeRequest("https://api.example.com/v1/items/" + std::to_string(t));
      for (int round = 0; round < 200; ++round) {
        for (std::int64_t attempt = 1; attempt <= 3; ++attempt) {
          auto descriptor = manager.nextRetryDescription(request, factory);
          if (!descriptor || descriptor->attempt != attempt) ++wrongAttempts;
        }
        if (manager.nextRetryDescription(request, factory).has_value()) ++wrongAttempts;
        manager.resetRetryProgression(request);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrongAttempts.load(), 0);
  EXPECT_EQ(manager.count(), 0u);
}

struct Step {
  // A status, or 0 for a transport error.
  int status;
  std::string expected;
};

void runSteps(network::RetryPolicy& policy, const URLRequest& request, const std::vector<Step>& steps,
              std::int64_t errorCode = codes::timedOut) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const RetryAction action = steps[i].status == 0 ? policy.resolveRetryAction(request, urlError(errorCode))
                                                    : policy.resolveRetryAction(request, responseWith(steps[i].status));
    EXPECT_EQ(describe(action), steps[i].expected);
  }
}

TEST(LooseRetryPolicyTests, RetriesRateLimitsServerErrorsAndTransportErrorsThreeTimes) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases{
      {"503 every time, then a new chain starts over",
       {{503, "plain 1"}, {503, "plain 2"}, {503, "plain 4"}, {503, "end 503"}, {503, "plain 1"}}},
      {"429 then 200 resets", {{429, "plain 1"}, {200, "end 200"}, {429, "plain 1"}}},
      {"5xx range", {{500, "plain 1"}, {599, "plain 2"}, {600, "end 600"}}},
      {"401 and 403 are never retried", {{401, "end 401"}, {403, "end 403"}, {404, "end 404"}}},
      {"transport errors", {{0, "plain 1"}, {0, "plain 2"}, {0, "plain 4"}, {0, "fail"}, {0, "plain 1"}}},
      {"errors and answers share one progression", {{0, "plain 1"}, {503, "plain 2"}, {0, "plain 4"}, {503, "end 503"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LooseRetryPolicy policy(std::make_shared<RetryProgressionManagerImpl>(), false);
    runSteps(policy, makeRequest(), c.steps);
  }
}

TEST(LooseRetryPolicyTests, GivingUpDeliversTheSameErrorValue) {
  LooseRetryPolicy policy(std::make_shared<RetryProgressionManagerImpl>(), false);
  const URLRequest request = makeRequest();
  const foundation::Error error = urlError(codes::notConnectedToInternet);
  for (int i = 0; i < 3; ++i) (void)policy.resolveRetryAction(request, error);
  const RetryAction last = policy.resolveRetryAction(request, error);
  const auto* fail = std::get_if<RetryAction::Fail>(&last.value);
  ASSERT_NE(fail, nullptr);
  EXPECT_TRUE(fail->error.isSameObject(error));
}

TEST(LooseRetryPolicyTests, TokenRequestsAreNotResentAfterErrorsThatMayFollowSending) {
  struct Case {
    std::string name;
    URLRequest request;
    std::int64_t code;
    std::string expected;
  };
  const std::string token = "https://auth.example.com/tokens/v4/api/oauth2/token";
  const std::vector<Case> cases{
      {"time-out after sending", makeRequest(token, "POST", "{}"), codes::timedOut, "fail"},
      {"connection lost", makeRequest(token, "POST", "{}"), codes::networkConnectionLost, "fail"},
      {"bad answer", makeRequest(token, "POST", "{}"), codes::badServerResponse, "fail"},
      {"no connection: never sent", makeRequest(token, "POST", "{}"), codes::notConnectedToInternet, "plain 1"},
      {"host not found: never sent", makeRequest(token, "POST", "{}"), codes::cannotFindHost, "plain 1"},
      {"refused: never sent", makeRequest(token, "POST", "{}"), codes::cannotConnectToHost, "plain 1"},
      {"TLS failure: never sent", makeRequest(token, "POST", "{}"), codes::secureConnectionFailed, "plain 1"},
      {"GET of the token path", makeRequest(token, "GET"), codes::timedOut, "plain 1"},
      {"POST elsewhere", makeRequest("https://api.example.com/v1/items", "POST", "{}"), codes::timedOut, "plain 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manager = std::make_shared<RetryProgressionManagerImpl>();
    LooseRetryPolicy policy(manager, false);
    EXPECT_EQ(describe(policy.resolveRetryAction(c.request, urlError(c.code))), c.expected);
    if (c.expected == "fail") {
      EXPECT_EQ(manager->count(), 0u);
    }
  }
  // Answers of token requests keep the usual retries.
  LooseRetryPolicy policy(std::make_shared<RetryProgressionManagerImpl>(), false);
  EXPECT_EQ(describe(policy.resolveRetryAction(makeRequest(token, "POST", "{}"), responseWith(503))), "plain 1");
}

struct OAuth2PolicyFixture {
  std::shared_ptr<RetryProgressionManagerImpl> looseManager = std::make_shared<RetryProgressionManagerImpl>();
  std::shared_ptr<RetryProgressionManagerImpl> ownManager = std::make_shared<RetryProgressionManagerImpl>();
  OAuth2RetryPolicy policy{LooseRetryPolicy(looseManager, false), ownManager, false};
};

TEST(OAuth2RetryPolicyTests, OneRefreshPerRequestThenTheAnswerGoesToTheCaller) {
  struct Case {
    std::string name;
    // Requests are signed with "t0", and with the next token after each refresh.
    std::vector<Step> steps;
  };
  const std::vector<Case> cases{
      {"refresh, then 200", {{401, "refresh 1"}, {200, "end 200"}}},
      {"refresh, then 401 again", {{401, "refresh 1"}, {401, "end 401"}}},
      {"a later 401 may refresh again", {{401, "refresh 1"}, {401, "end 401"}, {401, "refresh 1"}}},
      {"after a 200 the next 401 refreshes", {{401, "refresh 1"}, {200, "end 200"}, {401, "refresh 1"}}},
      {"503 after the refresh uses the loose retries", {{401, "refresh 1"}, {503, "plain 1"}, {200, "end 200"}}},
      {"403 is never retried", {{403, "end 403"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OAuth2PolicyFixture fixture;
    int token = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      // A refresh signs the resent request anew; plain retries resend it as it was.
      if (i > 0 && c.steps[i - 1].expected.starts_with("refresh")) ++token;
      const URLRequest request = withBearer(makeRequest(), "t" + std::to_string(token));
      EXPECT_EQ(describe(fixture.policy.resolveRetryAction(request, responseWith(c.steps[i].status))), c.steps[i].expected);
    }
    if (c.steps.back().expected.starts_with("end")) {
      // Nothing piles up once a chain is over.
      EXPECT_EQ(fixture.policy.retriedAfterRefreshCount(), 0u);
      EXPECT_EQ(fixture.ownManager->count(), 0u);
      EXPECT_EQ(fixture.looseManager->count(), 0u);
    }
  }
}

TEST(OAuth2RetryPolicyTests, FailedRefreshForgetsTheKeySoTheNext401RefreshesAgain) {
  OAuth2PolicyFixture fixture;
  const URLRequest request = withBearer(makeRequest(), "t0");
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(request, responseWith(401))), "refresh 1");
  fixture.policy.tokenRefreshDidFail(request);
  EXPECT_EQ(fixture.policy.retriedAfterRefreshCount(), 0u);
  EXPECT_EQ(fixture.ownManager->count(), 0u);
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(request, responseWith(401))), "refresh 1");
}

TEST(OAuth2RetryPolicyTests, GivingUpOnTransportErrorsForgetsTheKey) {
  OAuth2PolicyFixture fixture;
  const URLRequest first = withBearer(makeRequest(), "t0");
  const URLRequest resent = withBearer(makeRequest(), "t1");
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(first, responseWith(401))), "refresh 1");
  runSteps(fixture.policy, resent, {{0, "plain 1"}, {0, "plain 2"}, {0, "plain 4"}, {0, "fail"}});
  EXPECT_EQ(fixture.policy.retriedAfterRefreshCount(), 0u);
  EXPECT_EQ(fixture.ownManager->count(), 0u);
}

TEST(OAuth2RetryPolicyTests, RequestsSignedWithTheCallersCredentialsGetNoRefresh) {
  OAuth2PolicyFixture fixture;
  fixture.policy.setAuthorizedRequestCheck(
      [](const URLRequest& request) { return request.valueForHTTPHeaderField("Authorization") == "Bearer ours"; });
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(withBearer(makeRequest(), "theirs"), responseWith(401))), "end 401");
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(makeRequest(), responseWith(401))), "end 401");
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(withBearer(makeRequest(), "ours"), responseWith(401))), "refresh 1");
}

TEST(OAuth2RetryPolicyTests, RefreshKeyIgnoresOnlyAuthorizationAndCookieValues) {
  struct Case {
    std::string name;
    URLRequest first;
    URLRequest second;
    // The second request's 401 after the first one's refresh: "end 401" when the two share a key.
    std::string expected;
  };
  URLRequest cookieA = withBearer(makeRequest(), "a");
  cookieA.setValueForHTTPHeaderField("lxauth=1", "Cookie");
  URLRequest cookieB = withBearer(makeRequest(), "b");
  cookieB.setValueForHTTPHeaderField("lxauth=2", "Cookie");
  URLRequest otherHeader = withBearer(makeRequest(), "b");
  otherHeader.setValueForHTTPHeaderField("2", "X-Other");
  const std::vector<Case> cases{
      {"other token", withBearer(makeRequest(), "a"), withBearer(makeRequest(), "b"), "end 401"},
      {"other cookie", cookieA, cookieB, "end 401"},
      {"other header", withBearer(makeRequest(), "a"), otherHeader, "refresh 1"},
      {"other body", withBearer(makeRequest("https://h.example/x", "POST", "1"), "a"),
       withBearer(makeRequest("https://h.example/x", "POST", "2"), "b"), "refresh 1"},
      // A request without header fields is its own key; with any field it gains blank credentials.
      {"no header fields", makeRequest(), withBearer(makeRequest(), "b"), "refresh 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OAuth2PolicyFixture fixture;
    EXPECT_EQ(describe(fixture.policy.resolveRetryAction(c.first, responseWith(401))), "refresh 1");
    EXPECT_EQ(describe(fixture.policy.resolveRetryAction(c.second, responseWith(401))), c.expected);
  }
}

TEST(OAuth2RetryPolicyTests, SharesTheLooseManagerWithTheLoosePolicy) {
  OAuth2PolicyFixture fixture;
  LooseRetryPolicy loose(fixture.looseManager, false);
  const URLRequest request = makeRequest();
  EXPECT_EQ(describe(loose.resolveRetryAction(request, responseWith(503))), "plain 1");
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(request, responseWith(503))), "plain 2");
  EXPECT_EQ(describe(fixture.policy.resolveRetryAction(request, urlError(codes::timedOut))), "plain 4");
}

}  // namespace
}  // namespace lx::oauth2
