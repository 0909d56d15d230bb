// A refresh storm: 200 credential requests and 50 refresh triggers from 10 threads arrive
// while one refresh is in flight against a local backend. Measures the time from the first
// call until every caller is answered; fails the run unless exactly one HTTP refresh was made
// per storm and all 250 callers got the new credentials.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "Foundation/RunLoop.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "NetworkTesting/LocalServer.h"
#include "Security/KeychainTesting.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace {

using namespace lx::oauth2;
using namespace lx::oauth2::testing;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

constexpr int getCount = 200;
constexpr int refreshCount = 50;
constexpr int threadCount = 10;

void BM_RefreshStorm(benchmark::State& state) {
  auto logs = RecordingLogSender::install();
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-storm-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());

  // The backend answers once every caller has made its call, so that all of them arrive
  // during the one refresh.
  std::mutex mutex;
  std::condition_variable callsMade;
  int pendingCalls = 0;
  LocalServer server;
  server.route("POST", tokenPath, [&](const RecordedRequest&) {
    std::unique_lock lock(mutex);
    callsMade.wait_for(lock, std::chrono::seconds(30), [&] { return pendingCalls == 0; });
    TokenAnswer answer;
    answer.accessToken = "access-stormed";
    return ServerReply::json(200, answer.body());
  });

  TrackingFixture tracking;
  auto storage = std::make_shared<InMemoryCredentialsStorage>();
  auto refresher = std::make_shared<OAuth2TokenRefreshServiceImpl>(std::make_shared<TestClientEnvironment>(),
                                                                  std::make_shared<TestURLEnvironment>(server.url()),
                                                                  makeTestNetworkService(), tracking.tracker);
  OAuth2CredentialsServiceOptions options;
  options.notificationsManager = std::make_shared<FakeTokenRefreshNotificationsManager>();
  auto service = std::make_shared<OAuth2CredentialsServiceImpl>(storage, refresher, folder / "tokenRefreshFileLock",
                                                                std::make_shared<RecordingBackgroundExecutor>(), options);

  std::size_t storms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    storage->set(makeCredentials("expiring", 10));
    server.clearRequests();
    {
      std::lock_guard lock(mutex);
      pendingCalls = getCount + refreshCount;
    }
    std::atomic<int> answered{0};
    std::atomic<int> fresh{0};
    state.ResumeTiming();

    std::vector<std::thread> callers;
    for (int t = 0; t < threadCount; ++t) {
      callers.emplace_back([&, t] {
        for (int i = t; i < getCount + refreshCount; i += threadCount) {
          if (i < getCount) {
            service->getOAuth2Credentials([&](lx::foundation::Result<OAuth2Credentials> result) {
              if (result && result.value()->accessToken == "access-stormed") ++fresh;
              ++answered;
            });
          } else {
            service->refreshOAuth2CredentialsIfNeeded(i % 2 == 0, OAuth2CredentialsRefreshSource::requestRetrial,
                                                      [&](lx::foundation::Result<void> result) {
                                                        if (result) ++fresh;
                                                        ++answered;
                                                      });
          }
          std::lock_guard lock(mutex);
          if (--pendingCalls == 0) callsMade.notify_all();
        }
      });
    }
    for (auto& caller : callers) caller.join();
    platform::foundation::RunLoop::main().runUntil([&] { return answered.load() == getCount + refreshCount; },
                                                   std::chrono::seconds(30));

    state.PauseTiming();
    if (answered.load() != getCount + refreshCount || fresh.load() != getCount + refreshCount) {
      state.SkipWithError("not every caller got the new credentials");
      break;
    }
    if (server.count("POST", tokenPath) != 1) {
      state.SkipWithError("the storm made more than one HTTP refresh");
      break;
    }
    ++storms;
    state.ResumeTiming();
  }
  state.counters["callers"] = getCount + refreshCount;
  state.counters["http_refreshes_per_storm"] = storms > 0 ? 1 : 0;
  service.reset();
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_RefreshStorm)->Unit(benchmark::kMillisecond)->UseRealTime();

// Handing out fresh credentials from the file-backed keychain store (what every authorized
// request pays).
void BM_GetFreshCredentialsFromKeychain(benchmark::State& state) {
  auto logs = RecordingLogSender::install();
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-get-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  platform::security::KeychainTesting::setRootDirectory(folder / "keychain");
  auto storage = std::make_shared<KeychainCredentialsStorage>();
  if (!storage->storeOAuth2Credentials(makeCredentials("fresh", 3600))) state.SkipWithError("keychain not writable");
  OAuth2CredentialsServiceOptions options;
  options.notificationsManager = std::make_shared<FakeTokenRefreshNotificationsManager>();
  auto service = std::make_shared<OAuth2CredentialsServiceImpl>(storage, std::make_shared<FakeTokenRefreshService>(),
                                                                folder / "tokenRefreshFileLock",
                                                                std::make_shared<RecordingBackgroundExecutor>(), options);
  for (auto _ : state) {
    bool ok = false;
    service->getOAuth2Credentials([&](lx::foundation::Result<OAuth2Credentials> result) { ok = result.isSuccess(); });
    if (!ok) {
      state.SkipWithError("no credentials");
      break;
    }
  }
  service.reset();
  platform::security::KeychainTesting::setRootDirectory(std::nullopt);
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_GetFreshCredentialsFromKeychain)->Unit(benchmark::kMicrosecond);

}  // namespace
