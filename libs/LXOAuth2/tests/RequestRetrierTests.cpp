#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/RunLoop.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "LXOAuth2/Core/RequestRetrierImpl.h"
#include "Network/URLError.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"

namespace lx::oauth2 {
namespace {

using network::NetworkResponse;
using network::RetryAction;
using network::URLRequest;
using platform::foundation::DispatchQueue;
using platform::foundation::URL;

NetworkResponse responseWith(int status) {
  return NetworkResponse(platform::network::HTTPURLResponse::make(*URL::fromString("https://api.example.com/"), status),
                         std::nullopt);
}

foundation::Error timedOut() {
  return network::errorFromURLError(platform::network::URLError::url(platform::network::URLErrorCode::timedOut));
}

// A network service that answers from a script and hands every outcome to its retrier on the
// main queue, as the real service does on its delegate queue.
class ScriptedNetworkService final : public network::NetworkService {
 public:
  using Outcome = std::variant<int, foundation::Error>;  // a status or a transport error

  explicit ScriptedNetworkService(std::vector<Outcome> script) : script_(script.begin(), script.end()) {}

  void setRetrier(std::shared_ptr<network::RequestRetrier> retrier) { retrier_ = std::move(retrier); }

  using NetworkService::authorizeAndLoad;
  using NetworkService::load;
  void load(const URLRequest& request, TaskDelegate, LoadCompletion completion) override {
    Outcome outcome = 404;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back("load " + request.valueForHTTPHeaderField("Authorization").value_or("-"));
      if (!script_.empty()) {
        outcome = script_.front();
        script_.pop_front();
      }
    }
    DispatchQueue::main().async([retrier = retrier_, request, outcome, completion = std::move(completion)]() mutable {
      if (const int* status = std::get_if<int>(&outcome)) {
        retrier->retryIfNeeded(DispatchQueue::main(), request, responseWith(*status), std::move(completion));
      } else {
        retrier->retryIfNeeded(DispatchQueue::main(), request, std::get<foundation::Error>(outcome), std::move(completion));
      }
    });
  }
  void authorizeAndLoad(const URLRequest& request, TaskDelegate delegate, AuthorizeAndLoadCompletion completion) override {
    URLRequest signedRequest = request;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back("authorize");
      signedRequest.setValueForHTTPHeaderField("Bearer " + token_, "Authorization");
    }
    load(signedRequest, std::move(delegate),
         [signedRequest, completion = std::move(completion)](foundation::Result<NetworkResponse> result) {
           completion(signedRequest, std::move(result));
         });
  }

  void setToken(std::string token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
  }
  [[nodiscard]] std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Outcome> script_;
  std::vector<std::string> calls_;
  std::string token_ = "new";
  std::shared_ptr<network::RequestRetrier> retrier_;
};

// A policy that always answers with the same action (a caller's own policy, say).
class FixedPolicy final : public network::RetryPolicy {
 public:
  explicit FixedPolicy(std::function<RetryAction(const NetworkResponse&)> action) : action_(std::move(action)) {}
  RetryAction resolveRetryAction(const URLRequest&, const NetworkResponse& response) override { return action_(response); }
  RetryAction resolveRetryAction(const URLRequest&, const foundation::Error& error) override { return RetryAction::fail(error); }

 private:
  std::function<RetryAction(const NetworkResponse&)> action_;
};

struct Completion {
  int calls = 0;
  std::optional<foundation::Result<NetworkResponse>> result;
};

class RequestRetrierTest : public ::testing::Test {
 protected:
  RequestRetrierTest() : scope_(clock_) {}

  void build(std::vector<ScriptedNetworkService::Outcome> script, std::shared_ptr<network::RetryPolicy> policy = nullptr) {
    looseManager = std::make_shared<RetryProgressionManagerImpl>();
    ownManager = std::make_shared<RetryProgressionManagerImpl>();
    oauth2Policy = std::make_shared<OAuth2RetryPolicy>(LooseRetryPolicy(looseManager, false), ownManager, false);
    service = std::make_shared<ScriptedNetworkService>(std::move(script));
    retrier = std::make_shared<RequestRetrierImpl>(policy ? policy : oauth2Policy);
    retrier->setNetworkService(service);
    retrier->setCredentialsRefresher(credentials);
    service->setRetrier(retrier);
  }

  // Sends the request through `authorizeAndLoad` (or `load`) and returns the completion record.
  std::shared_ptr<Completion> send(bool authorized = true) {
    auto record = std::make_shared<Completion>();
    auto completion = [record](foundation::Result<NetworkResponse> result) {
      ++record->calls;
      record->result = std::move(result);
    };
    URLRequest request(*URL::fromString("https://api.example.com/v1/me"));
    if (authorized) {
      service->setToken("old");
      service->authorizeAndLoad(request, completion);
      service->setToken("new");
    } else {
      request.setValueForHTTPHeaderField("Bearer callers-own", "Authorization");
      service->load(request, completion);
    }
    return record;
  }

  // Runs the main queue, moving virtual time on by `seconds` once it is idle.
  void settle(double seconds = 0) {
    drain();
    if (seconds > 0) clock_.advance(seconds);
    drain();
  }
  static void drain() {
    for (int round = 0; round < 100 && platform::foundation::RunLoop::main().runPending() > 0; ++round) {
    }
  }

  int statusOf(const Completion& record) {
    EXPECT_TRUE(record.result.has_value());
    if (!record.result || record.result->isFailure()) return 0;
    return record.result->get().response->statusCode();
  }

  platform::foundation::VirtualClock clock_;
  platform::foundation::ScopedClock scope_;
  std::shared_ptr<testing::InMemoryCredentialsStorage> storage =
      std::make_shared<testing::InMemoryCredentialsStorage>(testing::makeCredentials("a"));
  std::shared_ptr<testing::StubCredentialsService> credentials = std::make_shared<testing::StubCredentialsService>(storage);
  std::shared_ptr<RetryProgressionManagerImpl> looseManager;
  std::shared_ptr<RetryProgressionManagerImpl> ownManager;
  std::shared_ptr<OAuth2RetryPolicy> oauth2Policy;
  std::shared_ptr<ScriptedNetworkService> service;
  std::shared_ptr<RequestRetrierImpl> retrier;
};

TEST_F(RequestRetrierTest, ServerErrorsAreResentAfterTheDelaysThenDelivered) {
  build({503, 503, 503, 503});
  auto record = send();
  settle();
  EXPECT_EQ(service->calls().size(), 2u);  // authorize + first load
  settle(0.999);
  EXPECT_EQ(service->calls().size(), 2u) << "not before the first delay";
  settle(0.001);
  settle(2);
  settle(4);
  EXPECT_EQ(service->calls(), (std::vector<std::string>{"authorize", "load Bearer old", "load Bearer old",
                                                        "load Bearer old", "load Bearer old"}));
  EXPECT_EQ(record->calls, 1);
  EXPECT_EQ(statusOf(*record), 503);
  EXPECT_EQ(looseManager->count(), 0u);
}

TEST_F(RequestRetrierTest, TransportErrorsEndWithTheLastErrorItself) {
  build({timedOut(), timedOut(), timedOut(), timedOut()});
  auto record = send();
  settle();
  settle(1);
  settle(2);
  settle(4);
  EXPECT_EQ(record->calls, 1);
  ASSERT_TRUE(record->result->isFailure());
  EXPECT_EQ((*record->result->error())->errorDomain(), "NSURLErrorDomain");
  EXPECT_EQ((*record->result->error())->errorCode(), platform::network::URLErrorCode::timedOut);
}

TEST_F(RequestRetrierTest, UnauthorizedIsRefreshedOnceAndSignedAgain) {
  struct Case {
    std::string name;
    std::vector<ScriptedNetworkService::Outcome> script;
    bool refreshFails;
    bool withRefresher;
    int expectedStatus;
    std::vector<std::string> expectedCalls;
    std::size_t expectedRefreshes;
  };
  const std::vector<Case> cases{
      {"refresh then 200", {401, 200}, false, true, 200,
       {"authorize", "load Bearer old", "authorize", "load Bearer new"}, 1},
      {"refresh then 401 again", {401, 401}, false, true, 401,
       {"authorize", "load Bearer old", "authorize", "load Bearer new"}, 1},
      {"refresh fails", {401}, true, true, 401, {"authorize", "load Bearer old"}, 1},
      {"no refresher", {401}, false, false, 401, {"authorize", "load Bearer old"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    credentials = std::make_shared<testing::StubCredentialsService>(storage);
    if (c.refreshFails) credentials->setRefreshResult(foundation::Error(OAuth2Error::credentialsRefreshGenericError));
    build(c.script);
    if (!c.withRefresher) retrier->setCredentialsRefresher(nullptr);
    auto record = send();
    settle();
    settle(1);
    settle();
    EXPECT_EQ(record->calls, 1);
    EXPECT_EQ(statusOf(*record), c.expectedStatus);
    EXPECT_EQ(service->calls(), c.expectedCalls);
    const auto refreshes = credentials->refreshCalls();
    ASSERT_EQ(refreshes.size(), c.expectedRefreshes);
    for (const auto& refresh : refreshes) EXPECT_EQ(refresh.source, OAuth2CredentialsRefreshSource::requestRetrial);
    EXPECT_EQ(oauth2Policy->retriedAfterRefreshCount(), 0u);
    EXPECT_EQ(ownManager->count(), 0u);
  }
}

TEST_F(RequestRetrierTest, RequestsSentWithoutTheAuthorizerAreNeverSignedAgain) {
  // The application's policy, told which requests its authorizer signed: no refresh at all.
  build({401});
  oauth2Policy->setAuthorizedRequestCheck([](const URLRequest& request) {
    return request.valueForHTTPHeaderField("Authorization") == "Bearer old";
  });
  auto record = send(false);
  settle();
  settle(1);
  EXPECT_EQ(statusOf(*record), 401);
  EXPECT_TRUE(credentials->refreshCalls().empty());

  // A policy that asks for a refresh anyway: the request is resent as it was, with load.
  build({401, 200}, std::make_shared<FixedPolicy>([](const NetworkResponse& response) {
          return response.isUnauthorized() ? RetryAction::withTokenRefresh(0.5, response) : RetryAction::endRetry(response);
        }));
  retrier->setAuthorizedRequestCheck([](const URLRequest& request) {
    return request.valueForHTTPHeaderField("Authorization") == "Bearer old";
  });
  record = send(false);
  settle();
  settle(0.5);
  settle();
  EXPECT_EQ(statusOf(*record), 200);
  EXPECT_EQ(service->calls(), (std::vector<std::string>{"load Bearer callers-own", "load Bearer callers-own"}));
}

TEST_F(RequestRetrierTest, ReleasedServiceCompletesOnceWithAnError) {
  struct Case {
    std::string name;
    ScriptedNetworkService::Outcome first;
  };
  for (const auto& c : std::vector<Case>{{"plain retry", 503}, {"retry after refresh", 401}}) {
    SCOPED_TRACE(c.name);
    build({c.first});
    auto record = send();
    // Released before its answer reaches the retrier.
    service.reset();
    settle();
    settle(1);
    settle();
    EXPECT_EQ(record->calls, 1);
    ASSERT_TRUE(record->result.has_value());
    ASSERT_TRUE(record->result->isFailure());
    const auto* error = record->result->error()->as<network::NetworkServiceError>();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->as<network::NetworkServiceError::networkServiceDeallocatedWhileAuthorize>(), nullptr);
  }
}

}  // namespace
}  // namespace lx::oauth2
