#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"

#include <gtest/gtest.h>

#include "Foundation/DispatchQueue.h"
#include "TestDoubles.h"

namespace lx::network {
namespace {

using namespace testing;
using foundation::Error;
using foundation::LogLevel;
using foundation::Result;
using platform::foundation::DispatchQueue;
using platform::network::URLError;

struct Fixture {
  std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
  std::shared_ptr<FakeAuthorizer> authorizer = std::make_shared<FakeAuthorizer>();
  DispatchQueue queue{"NetworkServiceImplTests"};
  std::shared_ptr<NetworkServiceImpl> service;
  URLRequest request{url("https://api.example/v1/items?token=abc")};

  explicit Fixture(bool withLogger = true)
      : service(std::make_shared<NetworkServiceImpl>(session, authorizer, queue,
                                                     withLogger ? std::optional(foundation::Logger(foundation::Logger::Name::network()))
                                                                : std::nullopt)) {}

  // Loads, answers the task with what the platform gave, and returns the result.
  Result<NetworkResponse> load(std::optional<Data> data, std::shared_ptr<const platform::network::URLResponse> response,
                               std::optional<URLError> error) {
    auto outcome = std::make_shared<std::optional<Result<NetworkResponse>>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::size_t index = session->count();
    service->load(request, [outcome, done](Result<NetworkResponse> result) {
      *outcome = std::move(result);
      done->store(true);
    });
    session->answer(index, std::move(data), std::move(response), std::move(error));
    EXPECT_TRUE(waitFor([&] { return done->load(); }));
    return **outcome;
  }
};

const NetworkServiceError* serviceError(const Result<NetworkResponse>& result) {
  return result.isFailure() ? result.error()->as<NetworkServiceError>() : nullptr;
}

TEST(NetworkServiceImplTests, PlatformAnswersBecomeResultsWithoutLookingAtTheStatus) {
  Fixture f;
  const auto lost = f.load(bytes("body"), httpResponse(200), URLError::url(-1005));
  ASSERT_TRUE(serviceError(lost));
  const auto* networkError = serviceError(lost)->as<NetworkServiceError::networkError>();
  ASSERT_TRUE(networkError);
  EXPECT_EQ(networkError->underlyingError->errorDomain(), "NSURLErrorDomain");
  EXPECT_EQ(networkError->underlyingError->errorCode(), -1005);

  EXPECT_TRUE(serviceError(f.load(std::nullopt, nullptr, std::nullopt))->as<NetworkServiceError::noResponse>());
  auto other = std::make_shared<platform::network::URLResponse>(url("https://api.example/"), std::nullopt, -1, std::nullopt);
  EXPECT_TRUE(serviceError(f.load(bytes("x"), other, std::nullopt))->as<NetworkServiceError::invalidResponse>());

  const auto unavailable = f.load(bytes("busy"), httpResponse(503), std::nullopt);
  ASSERT_TRUE(unavailable.isSuccess());
  EXPECT_EQ(unavailable.value()->response->statusCode(), 503);
  EXPECT_EQ(unavailable.value()->data, bytes("busy"));
  EXPECT_FALSE(f.load(std::nullopt, httpResponse(204), std::nullopt).value()->data.has_value());
}

TEST(NetworkServiceImplTests, CompletionsRunOnTheDelegateQueueAndOutliveTheService) {
  Fixture f;
  platform::foundation::DispatchSpecificKey<int> key;
  f.queue.setSpecific(key, 7);
  std::atomic<bool> onQueue{false};
  std::atomic<bool> done{false};
  f.service->load(f.request, [&](Result<NetworkResponse>) {
    onQueue = DispatchQueue::currentSpecific(key) == 7;
    done = true;
  });
  f.service.reset();
  f.session->answer(0, Data{}, httpResponse(200), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  EXPECT_TRUE(onQueue.load());
}

// A retrier in the manner of the sign-in subsystem: it asks a policy and carries out its answer.
class PolicyRetrier final : public RequestRetrier {
 public:
  PolicyRetrier(std::shared_ptr<RetryPolicy> policy, std::weak_ptr<NetworkService> service)
      : policy_(std::move(policy)), service_(std::move(service)) {}

  void retryIfNeeded(const DispatchQueue&, const URLRequest& request, const Error& error, Completion completion) override {
    ++errorCalls;
    carryOut(policy_->resolveRetryAction(request, error), request, std::move(completion));
  }
  void retryIfNeeded(const DispatchQueue& queue, const URLRequest& request, const NetworkResponse& response,
                     Completion completion) override {
    ++responseCalls;
    onQueue = queue == queue_;
    carryOut(policy_->resolveRetryAction(request, response), request, std::move(completion));
  }

  std::atomic<int> errorCalls{0};
  std::atomic<int> responseCalls{0};
  std::atomic<bool> onQueue{false};
  std::optional<DispatchQueue> queue_;

 private:
  void carryOut(const RetryAction& action, const URLRequest& request, Completion completion) {
    std::visit(
        [&](const auto& step) {
          using S = std::decay_t<decltype(step)>;
          if constexpr (std::is_same_v<S, RetryAction::Plain>) {
            service_.lock()->load(request, std::move(completion));
          } else if constexpr (std::is_same_v<S, RetryAction::WithTokenRefresh>) {
            service_.lock()->authorizeAndLoad(request, std::move(completion));
          } else if constexpr (std::is_same_v<S, RetryAction::EndRetry>) {
            completion(step.response);
          } else {
            completion(step.error);
          }
        },
        action.value);
  }
  std::shared_ptr<RetryPolicy> policy_;
  std::weak_ptr<NetworkService> service_;
};

// Retries 503 plainly, refreshes on 401, ends on anything else; a transport error fails.
class FakePolicy final : public RetryPolicy {
 public:
  RetryAction resolveRetryAction(const URLRequest&, const NetworkResponse& response) override {
    if (response.response->statusCode() == 503) return RetryAction::plain(0);
    if (response.isUnauthorized()) return RetryAction::withTokenRefresh(0, response);
    return RetryAction::endRetry(response);
  }
  RetryAction resolveRetryAction(const URLRequest&, const Error& error) override { return RetryAction::fail(error); }
};

TEST(NetworkServiceImplTests, TheRetrierOwnsEveryOutcomeAndMaySendAgain) {
  Fixture f;
  auto retrier = std::make_shared<PolicyRetrier>(std::make_shared<FakePolicy>(), f.service);
  retrier->queue_ = f.queue;
  f.service->setRequestRetrier(retrier);

  std::atomic<bool> done{false};
  std::optional<Result<NetworkResponse>> outcome;
  f.service->load(f.request, [&](Result<NetworkResponse> result) {
    outcome = std::move(result);
    done = true;
  });
  f.session->answer(0, bytes("busy"), httpResponse(503), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return f.session->count() == 2; }));
  f.session->answer(1, bytes("who?"), httpResponse(401), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return f.session->count() == 3; }));
  EXPECT_EQ(f.session->started[2].request.valueForHTTPHeaderField("Authorization"), "Bearer t");
  EXPECT_FALSE(f.session->started[1].request.valueForHTTPHeaderField("Authorization"));
  f.session->answer(2, bytes("ok"), httpResponse(200), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  EXPECT_EQ(outcome->value()->data, bytes("ok"));
  EXPECT_EQ(retrier->responseCalls.load(), 3);
  EXPECT_TRUE(retrier->onQueue.load());

  done = false;
  f.service->load(f.request, [&](Result<NetworkResponse> result) {
    outcome = std::move(result);
    done = true;
  });
  f.session->answer(3, std::nullopt, nullptr, URLError::url(-1009));
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  EXPECT_EQ(retrier->errorCalls.load(), 1);
  EXPECT_EQ(outcome->error()->base().errorCode(), -1009);
}

TEST(NetworkServiceImplTests, ALoadKeepsTheRetrierItStartedWith) {
  Fixture f;
  std::atomic<bool> done{false};
  f.service->load(f.request, [&](Result<NetworkResponse>) { done = true; });
  auto retrier = std::make_shared<PolicyRetrier>(std::make_shared<FakePolicy>(), f.service);
  f.service->setRequestRetrier(retrier);
  f.session->answer(0, Data{}, httpResponse(503), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  EXPECT_EQ(retrier->responseCalls.load(), 0);
  EXPECT_EQ(f.session->count(), 1u);
}

TEST(NetworkServiceImplTests, AuthorizationFailuresAndReleasedServicesNeverLoad) {
  auto sender = std::make_shared<CapturingLogSender>(LogLevel::trace);
  ScopedLogSender scope(sender);
  Fixture f;
  f.authorizer->error = Error(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders));
  std::optional<URLRequest> sent;
  std::optional<Result<NetworkResponse>> outcome;
  f.service->authorizeAndLoad(f.request, nullptr, [&](const URLRequest& request, Result<NetworkResponse> result) {
    sent = request;
    outcome = std::move(result);
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*sent, f.request);
  EXPECT_TRUE(outcome->error()->matches(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders)));
  EXPECT_EQ(f.session->count(), 0u);
  for (const auto& entry : sender->entries()) EXPECT_EQ(entry.full.find("Load request: "), std::string::npos);

  f.authorizer->error.reset();
  outcome.reset();
  // The last owner lets go while the authorizer works.
  std::shared_ptr<NetworkServiceImpl> service = std::move(f.service);
  f.authorizer->beforeCallback = [&] { service.reset(); };
  NetworkServiceImpl* raw = service.get();
  raw->authorizeAndLoad(f.request, nullptr, [&](const URLRequest& request, Result<NetworkResponse> result) {
    sent = request;
    outcome = std::move(result);
  });
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->error()->as<NetworkServiceError>()->as<NetworkServiceError::networkServiceDeallocatedWhileAuthorize>());
  EXPECT_EQ(*sent, f.request);
}

TEST(NetworkServiceImplTests, AuthorizedLoadsCompleteWithTheAuthorizedRequest) {
  Fixture f;
  std::optional<URLRequest> sent;
  std::atomic<bool> done{false};
  f.service->authorizeAndLoad(f.request, nullptr, [&](const URLRequest& request, Result<NetworkResponse>) {
    sent = request;
    done = true;
  });
  f.session->answer(0, Data{}, httpResponse(200), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  EXPECT_EQ(sent->valueForHTTPHeaderField("Authorization"), "Bearer t");
  EXPECT_FALSE(f.request.valueForHTTPHeaderField("Authorization"));
}

TEST(NetworkServiceImplTests, DebugLogsShowCommandLinesAndCutBodiesAsPrivateValues) {
  auto sender = std::make_shared<CapturingLogSender>(LogLevel::debug);
  ScopedLogSender scope(sender);
  Fixture f;
  (void)f.request.setValueForHTTPHeaderField("Bearer secret-token", "Authorization");
  const std::string text(200000, 'a');
  std::string multibyte(102399, 'b');
  multibyte += "é";
  const std::vector<std::pair<std::optional<Data>, std::string>> bodies = {
      {bytes(text), std::string(102400, 'a')},
      {Data{0xFF, 0x00, 0xFE}, "3 bytes"},
      {bytes(multibyte), "102401 bytes"},
      {std::nullopt, "Data: nil"},
      {bytes(R"({"access_token":"abc"})"), "<redacted 22 bytes>"},
  };
  for (const auto& [body, logged] : bodies) {
    const auto result = f.load(body, httpResponse(200), std::nullopt);
    EXPECT_EQ(result.value()->data, body);
    const auto entries = sender->entries();
    ASSERT_GE(entries.size(), 2u);
    const auto& load = entries[entries.size() - 2];
    const auto& response = entries.back();
    EXPECT_EQ(load.level, LogLevel::debug);
    EXPECT_EQ(load.name, "Network");
    EXPECT_EQ(load.file, "LXCommon/LXNetwork/GenericNetworkService/NetworkServiceImpl");
    EXPECT_EQ(load.function, "load(request:delegate:completion:)");
    EXPECT_EQ(load.full, "Load request: curl -X \"GET\" \"https://api.example/v1/items\" \\\n\t-H 'Authorization: Bearer <redacted>' \\");
    EXPECT_EQ(load.redacted.find("curl"), std::string::npos);
    EXPECT_EQ(response.full, "Response data: " + logged);
    EXPECT_EQ(response.function, "load(request:delegate:completion:)");
  }
}

TEST(NetworkServiceImplTests, NothingIsLoggedOrBuiltBelowDebugOrWithoutALogger) {
  auto sender = std::make_shared<CapturingLogSender>(LogLevel::info);
  ScopedLogSender scope(sender);
  Fixture f;
  Fixture silent(false);
  const auto before = NetworkServiceImpl::logTextsBuilt();
  (void)f.load(bytes("x"), httpResponse(200), std::nullopt);
  (void)silent.load(bytes("x"), httpResponse(200), std::nullopt);
  f.service->upload(bytes("u"), f.request);
  EXPECT_EQ(NetworkServiceImpl::logTextsBuilt(), before);
  EXPECT_TRUE(sender->entries().empty());

  auto debug = std::make_shared<CapturingLogSender>(LogLevel::trace);
  ScopedLogSender debugScope(debug);
  (void)silent.load(bytes("x"), httpResponse(200), std::nullopt);
  silent.service->upload(bytes("u"), silent.request);
  EXPECT_TRUE(debug->entries().empty());
}

TEST(NetworkServiceImplTests, UploadsStartOnTheSessionAfterAuthorization) {
  auto sender = std::make_shared<CapturingLogSender>(LogLevel::debug);
  ScopedLogSender scope(sender);
  Fixture f;
  const auto file = URL::fileURLWithPath("/tmp/reports/crash report.txt");
  auto started = f.service->authorizeAndUpload(file, f.request);
  ASSERT_TRUE(waitFor([&] { return started->result().isReady(); }));
  EXPECT_TRUE(started->result().get().isSuccess());
  ASSERT_EQ(f.session->fileUploads.size(), 1u);
  EXPECT_EQ(f.session->fileUploads[0].second.valueForHTTPHeaderField("Authorization"), "Bearer t");
  const auto entries = sender->entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].full.rfind("Authorize and Uploading file: crash report.txt, request: curl -X \"GET\"", 0), 0u);
  EXPECT_EQ(entries[0].function, "authorizeAndUpload(file:request:completion:)");
  EXPECT_EQ(entries[1].full.rfind("Uploading file: crash report.txt, request: ", 0), 0u);
  EXPECT_NE(entries[1].redacted.find("crash report.txt"), std::string::npos);

  f.authorizer->error = Error(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders));
  auto refused = f.service->authorizeAndUpload(bytes("data"), f.request);
  ASSERT_TRUE(waitFor([&] { return refused->result().isReady(); }));
  EXPECT_TRUE(refused->result().get().error()->is<RequestAuthorizerError>());
  EXPECT_TRUE(f.session->dataUploads.empty());
}

}  // namespace
}  // namespace lx::network
