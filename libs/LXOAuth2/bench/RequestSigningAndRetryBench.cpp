// The per-request costs of the authorized network service: authorizing a request with stored
// credentials, resolving the retry action of an answer, and tracking a finished request.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "Foundation/RunLoop.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Core/OAuth2HeadersProvider.h"
#include "LXOAuth2/Core/OAuth2RequestAuthorizer.h"
#include "LXOAuth2/Core/OAuth2RetryPolicy.h"
#include "LXOAuth2/Core/OAuth2URLRequestSigner.h"
#include "LXOAuth2/Tracking/AuthNetworkServiceTracker.h"
#include "Network/HTTPCookie.h"
#include "Security/KeychainTesting.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace {

using namespace lx::oauth2;
using lx::network::NetworkResponse;
using lx::network::URLRequest;
using platform::foundation::URL;

// A refresh service that is never reached: the stored credentials are fresh.
class UnusedRefreshService final : public OAuth2TokenRefreshService {
 public:
  std::shared_ptr<lx::foundation::LXTask<OAuth2Credentials>> refresh(const OAuth2Credentials&) override {
    return lx::foundation::LXTask<OAuth2Credentials>::failure(lx::foundation::Error(OAuth2Error::credentialsRefreshGenericError));
  }
  std::shared_ptr<lx::foundation::LXTask<void>> revoke(const OAuth2Credentials&) override {
    return lx::foundation::LXTask<void>::success();
  }
};

std::filesystem::path makeTemporaryFolder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / name).string();
  return ::mkdtemp(pattern.data());
}

struct AuthorizeSetup {
  std::filesystem::path folder = makeTemporaryFolder("lx-authorize-XXXXXX");
  std::shared_ptr<OAuth2CredentialsServiceImpl> service;
  std::shared_ptr<OAuth2URLRequestSignerImpl> signer;
  std::shared_ptr<OAuth2RequestAuthorizer> authorizer;

  AuthorizeSetup() {
    platform::security::KeychainTesting::setRootDirectory(folder / "keychain");
    // The credentials service over the file-backed keychain, as the application has it.
    auto storage = std::make_shared<testing::KeychainCredentialsStorage>();
    (void)storage->storeOAuth2Credentials(testing::makeCredentials("fresh", 3600));
    OAuth2CredentialsServiceOptions options;
    options.notificationsManager = std::make_shared<testing::FakeTokenRefreshNotificationsManager>();
    service = std::make_shared<OAuth2CredentialsServiceImpl>(storage, std::make_shared<UnusedRefreshService>(),
                                                             folder / "tokenRefreshFileLock",
                                                             std::make_shared<testing::RecordingBackgroundExecutor>(), options);
    signer = std::make_shared<OAuth2URLRequestSignerImpl>(
        std::make_shared<OAuth2HeadersProviderImpl>(std::make_shared<testing::TestClientEnvironment>(), std::nullopt));
    authorizer = std::make_shared<OAuth2RequestAuthorizer>(service, signer);
  }
  ~AuthorizeSetup() {
    platform::security::KeychainTesting::setRootDirectory(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// One authorization: credentials read from the keychain store, checked and the request signed;
// the callback's main-queue turn is run right away (the benchmark runs on the main thread).
void BM_AuthorizeWithStoredCredentials(benchmark::State& state) {
  AuthorizeSetup setup;
  const URLRequest request(*URL::fromString("https://api.example.com/v1/me"));
  benchmark::IterationCount signedCount = 0;
  for (auto _ : state) {
    setup.authorizer->authorize(request, [&](lx::foundation::Result<URLRequest> result) {
      if (result.isSuccess()) ++signedCount;
    });
    platform::foundation::RunLoop::main().runPending();
  }
  if (signedCount != state.iterations()) state.SkipWithError("an authorization failed");
}
BENCHMARK(BM_AuthorizeWithStoredCredentials)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The same work without the main-queue hop: credentials from the service, then signing.
void BM_CredentialsAndSigningWithoutHop(benchmark::State& state) {
  AuthorizeSetup setup;
  const URLRequest request(*URL::fromString("https://api.example.com/v1/me"));
  for (auto _ : state) {
    setup.service->getOAuth2Credentials([&](lx::foundation::Result<OAuth2Credentials> credentials) {
      benchmark::DoNotOptimize(setup.signer->sign(request, credentials.get().accessToken));
    });
  }
}
BENCHMARK(BM_CredentialsAndSigningWithoutHop)->Iterations(10000)->Unit(benchmark::kMicrosecond);

URLRequest requestWithBody(std::size_t bodySize, int variant) {
  URLRequest request(*URL::fromString("https://api.example.com/v1/documents/" + std::to_string(variant)));
  request.setHTTPMethod("POST");
  request.setValueForHTTPHeaderField("Bearer token-" + std::to_string(variant), "Authorization");
  request.setValueForHTTPHeaderField("application/json", "Content-Type");
  request.setHTTPBody(platform::foundation::Data(bodySize, static_cast<std::uint8_t>('a' + variant % 26)));
  return request;
}

NetworkResponse responseWith(int status) {
  return NetworkResponse(platform::network::HTTPURLResponse::make(*URL::fromString("https://api.example.com/"), status),
                         std::nullopt);
}

struct PolicySetup {
  std::shared_ptr<RetryProgressionManagerImpl> looseManager = std::make_shared<RetryProgressionManagerImpl>();
  OAuth2RetryPolicy policy{LooseRetryPolicy(looseManager, true), std::make_shared<RetryProgressionManagerImpl>(), true};

  // Other requests of the same size in the middle of their retries, so that look-ups hash.
  explicit PolicySetup(std::size_t bodySize) {
    for (int variant = 1; variant <= 8; ++variant) {
      (void)policy.resolveRetryAction(requestWithBody(bodySize, variant), responseWith(503));
    }
  }
};

// The answer of almost every request: a success ending a chain that never retried.
void BM_ResolveRetryActionSuccess(benchmark::State& state) {
  const auto bodySize = static_cast<std::size_t>(state.range(0));
  PolicySetup setup(bodySize);
  const URLRequest request = requestWithBody(bodySize, 0);
  const NetworkResponse ok = responseWith(200);
  for (auto _ : state) benchmark::DoNotOptimize(setup.policy.resolveRetryAction(request, ok));
}
BENCHMARK(BM_ResolveRetryActionSuccess)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A server error and the success of its retry: the request is stored, found and forgotten.
void BM_ResolveRetryActionRetryCycle(benchmark::State& state) {
  const auto bodySize = static_cast<std::size_t>(state.range(0));
  PolicySetup setup(bodySize);
  const URLRequest request = requestWithBody(bodySize, 0);
  const NetworkResponse unavailable = responseWith(503);
  const NetworkResponse ok = responseWith(200);
  for (auto _ : state) {
    benchmark::DoNotOptimize(setup.policy.resolveRetryAction(request, unavailable));
    benchmark::DoNotOptimize(setup.policy.resolveRetryAction(request, ok));
  }
}
BENCHMARK(BM_ResolveRetryActionRetryCycle)->Arg(1024)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

class NullCollector final : public UnifiedAuthTracker::MetricsCollector {
 public:
  void incrementCounter(const std::string& name, const UnifiedAuthTracker::Labels& labels) override {
    benchmark::DoNotOptimize(name.size() + labels.size());
  }
  void recordValue(const std::string&, const UnifiedAuthTracker::Labels&, double) override {}
};

class NullEventSender final : public UnifiedAuthTracker::EventSender {
 public:
  void sendEvent(const std::string&, const UnifiedAuthTracker::EventProperties&) override {}
};

class NullHook final : public AuthNetworkServiceTracker::MetricsCollectorProvider,
                       public AuthNetworkServiceTracker::TrelkTrackerProvider {
 public:
  void trackHTTPCall(const std::string& domain, const std::string& path, int statusCode,
                     AuthNetworkServiceTracker::AuthFlow) override {
    benchmark::DoNotOptimize(domain.size() + path.size() + static_cast<std::size_t>(statusCode));
  }
};

// Tracking one finished request (of 100,000 different paths): cookie look-up, path
// replacement, labels and hooks.
void BM_AuthNetworkServiceTracker(benchmark::State& state) {
  auto storage = platform::network::HTTPCookieStorage::sharedHTTPCookieStorage();
  std::vector<platform::network::HTTPCookie> cookies;
  for (const char* name : {"lxauth", "csrf-token", "tdi", "experiment_groups"}) {
    auto cookie = platform::network::HTTPCookie::cookieWithProperties(
        {{platform::network::HTTPCookiePropertyKey::name(), name},
         {platform::network::HTTPCookiePropertyKey::value(), "v"},
         {platform::network::HTTPCookiePropertyKey::domain(), "api.example.com"},
         {platform::network::HTTPCookiePropertyKey::path(), "/"}});
    if (cookie) {
      storage->setCookie(*cookie);
      cookies.push_back(*cookie);
    }
  }
  auto unified = std::make_shared<UnifiedAuthTracker>("client", "1.0", std::make_shared<testing::InMemoryTrackerStorage>(),
                                                      std::make_shared<NullCollector>(),
                                                      std::make_shared<NullEventSender>(), [] { return true; });
  auto hook = std::make_shared<NullHook>();
  AuthNetworkServiceTracker tracker(AuthNetworkServiceTracker::AuthFlow::oauth2, hook, hook, unified);

  constexpr int pathCount = 100000;
  std::vector<URLRequest> requests;
  requests.reserve(pathCount);
  for (int i = 0; i < pathCount; ++i) {
    URLRequest request(*URL::fromString("https://api.example.com/api/institution/" + std::to_string(i) + "/users/" +
                                        std::to_string(i * 7) + "?page=" + std::to_string(i % 10)));
    request.setValueForHTTPHeaderField("Bearer token", "Authorization");
    requests.push_back(std::move(request));
  }
  const lx::foundation::Result<NetworkResponse> ok = responseWith(200);
  std::size_t next = 0;
  for (auto _ : state) {
    tracker.track(requests[next], ok);
    next = (next + 1) % requests.size();
  }
  for (const auto& cookie : cookies) storage->deleteCookie(cookie);
}
BENCHMARK(BM_AuthNetworkServiceTracker)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
