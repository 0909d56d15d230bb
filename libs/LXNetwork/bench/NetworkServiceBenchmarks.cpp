// Loads against a local server: plain libcurl, the platform session, and the network service
// (with a logger whose sender is below DEBUG, so no command line or body text is built).

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <mutex>

#include "Foundation/DispatchQueue.h"
#include "Foundation/OperationQueue.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "../../../platform/Network/tests/LocalHTTPServer.h"

namespace {

using platform::network::testing::LocalHTTPServer;

LocalHTTPServer& server() {
  static LocalHTTPServer instance([](const LocalHTTPServer::Request&) {
    return LocalHTTPServer::Reply{200, {{"Content-Type", "application/json"}}, R"({"ok":true,"items":[1,2,3]})"};
  });
  return instance;
}

class Signal {
 public:
  void notify() {
    std::lock_guard lock(mutex_);
    done_ = true;
    cv_.notify_one();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return done_; });
    done_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
};

std::size_t discard(char*, std::size_t size, std::size_t count, void* received) {
  *static_cast<std::size_t*>(received) += size * count;
  return size * count;
}

void BM_PlainCurl(benchmark::State& state) {
  const std::string url = server().url("/items");
  CURL* easy = curl_easy_init();
  std::size_t received = 0;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  for (auto _ : state) {
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("load failed");
  }
  curl_easy_cleanup(easy);
  benchmark::DoNotOptimize(received);
}
BENCHMARK(BM_PlainCurl)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_URLSessionLoad(benchmark::State& state) {
  auto session = platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration());
  const platform::network::URLRequest request(*platform::foundation::URL::fromString(server().url("/items")));
  Signal signal;
  for (auto _ : state) {
    session->dataTask(request, [&](auto, auto, auto) { signal.notify(); })->resume();
    signal.wait();
  }
}
BENCHMARK(BM_URLSessionLoad)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A sender that wants only INFO and above.
class InfoSender final : public lx::foundation::LogSender {
 public:
  [[nodiscard]] bool isEnabled(lx::foundation::LogLevel level) const override { return level >= lx::foundation::LogLevel::info; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<lx::foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const lx::foundation::Logger::Name&, lx::foundation::LogLevel, const lx::foundation::Logger::Message&,
            const lx::foundation::Logger::Extra&, std::string_view, std::uint32_t, std::string_view) override {}
};

class NoAuthorization final : public lx::network::RequestAuthorizer {
 public:
  void authorize(const lx::network::URLRequest& request, const Callback& callback) override { callback(request); }
};

void BM_NetworkServiceLoad(benchmark::State& state) {
  lx::foundation::Logger::setLogSender(std::make_shared<InfoSender>());
  auto service = std::make_shared<lx::network::NetworkServiceImpl>(
      platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration()),
      std::make_shared<NoAuthorization>(), platform::foundation::DispatchQueue("bench.delegate"),
      lx::foundation::Logger(lx::foundation::Logger::Name::network()));
  platform::network::URLRequest request(*platform::foundation::URL::fromString(server().url("/items")));
  (void)request.setValueForHTTPHeaderField("Bearer token", "Authorization");
  Signal signal;
  const auto textsBefore = lx::network::NetworkServiceImpl::logTextsBuilt();
  for (auto _ : state) {
    service->load(request, [&](lx::foundation::Result<lx::network::NetworkResponse>) { signal.notify(); });
    signal.wait();
  }
  state.counters["logTextsBuilt"] = static_cast<double>(lx::network::NetworkServiceImpl::logTextsBuilt() - textsBefore);
}
BENCHMARK(BM_NetworkServiceLoad)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The queue hops a load makes besides the transfer, for reading the figures above.
void BM_OperationQueueHop(benchmark::State& state) {
  platform::foundation::OperationQueue queue("bench.hop", platform::foundation::QualityOfService::default_, 1);
  Signal signal;
  for (auto _ : state) {
    queue.addOperation([&] { signal.notify(); });
    signal.wait();
  }
}
BENCHMARK(BM_OperationQueueHop)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DispatchQueueHop(benchmark::State& state) {
  platform::foundation::DispatchQueue queue("bench.hop");
  Signal signal;
  for (auto _ : state) {
    queue.async([&] { signal.notify(); });
    signal.wait();
  }
}
BENCHMARK(BM_DispatchQueueHop)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
