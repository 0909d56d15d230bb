// A local server sends 10,000 messages of 1 kB and 50 of 1.9 MB to a NativeWebSocket:
// time from the server's send to onText (mean, p50, p99), throughput, and the process's peak
// resident memory afterwards; a message over the 2,000,000-byte limit must end the connection
// with 1009 instead of being held. The per-message diagnostics line is measured switched off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../../../platform/Network/tests/WebSocketTestServer.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/WebSocket/NativeWebSocket.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "LXNetwork/WebSocket/WebSocketError.h"

namespace {

using lx::network::DiagnosticsLog;
using lx::network::NativeWebSocket;
using platform::foundation::RunLoop;
using platform::foundation::URL;
using platform::network::URLRequest;

std::int64_t nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Peak resident memory of the process so far, in MiB (VmHWM).
double peakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

class QuietLogs {
 public:
  QuietLogs() {
    DiagnosticsLog::networkDiagnostics()->setEnabled(DiagnosticsLog::Level::info, false);
    DiagnosticsLog::networkDiagnostics()->setEnabled(DiagnosticsLog::Level::error, false);
    previous_ = lx::foundation::Logger::logSender();
    lx::foundation::Logger::setLogSender(std::make_shared<Silent>());
  }
  ~QuietLogs() {
    lx::foundation::Logger::setLogSender(previous_);
    DiagnosticsLog::networkDiagnostics()->setEnabled(DiagnosticsLog::Level::info, true);
    DiagnosticsLog::networkDiagnostics()->setEnabled(DiagnosticsLog::Level::error, true);
  }

 private:
  class Silent final : public lx::foundation::LogSender {
   public:
    bool isEnabled(lx::foundation::LogLevel) const override { return false; }
    void setUserID(std::optional<std::string>) override {}
    void setUser(std::optional<lx::foundation::LogUser>) override {}
    void setContainerID(std::optional<std::string>) override {}
    void send(const lx::foundation::Logger::Name&, lx::foundation::LogLevel, const lx::foundation::Logger::Message&,
              const lx::foundation::Logger::Extra&, std::string_view, std::uint32_t, std::string_view) override {}
  };
  std::shared_ptr<lx::foundation::LogSender> previous_;
};

void receiveMessages(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto size = static_cast<std::size_t>(state.range(1));
  QuietLogs quiet;
  std::vector<double> latencies;
  std::size_t bytes = 0;
  for (auto _ : state) {
    lx_test::WebSocketTestServer server([&](lx_test::ServerConnection& connection) {
      if (!connection.accept()) return;
      std::string message(size, 'x');
      for (std::size_t i = 0; i < count; ++i) {
        const std::string stamp = std::to_string(nowNanoseconds()) + "|";
        std::copy(stamp.begin(), stamp.end(), message.begin());
        if (!connection.sendText(message)) return;
      }
      connection.drain();
    });
    auto socket = NativeWebSocket::make(URLRequest(*URL::fromString(server.url())));
    std::size_t received = 0;
    socket->setOnText([&](const std::string& text) {
      const std::int64_t sent = std::stoll(text.substr(0, text.find('|')));
      latencies.push_back(static_cast<double>(nowNanoseconds() - sent) / 1000.0);
      bytes += text.size();
      ++received;
    });
    bool ended = false;
    socket->setOnDisconnect([&](const auto&) { ended = true; });
    socket->connect();
    if (!RunLoop::main().runUntil([&] { return received == count; }, std::chrono::minutes(5))) {
      state.SkipWithError("messages did not arrive");
      break;
    }
    socket->disconnect();
    RunLoop::main().runUntil([&] { return ended; });
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    double sum = 0;
    for (double value : latencies) sum += value;
    state.counters["latency_mean_us"] = sum / static_cast<double>(latencies.size());
    state.counters["latency_p50_us"] = latencies[latencies.size() / 2];
    state.counters["latency_p99_us"] = latencies[latencies.size() * 99 / 100];
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
  state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(receiveMessages)->Args({10'000, 1'000})->Args({50, 1'900'000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One 1 kB message at a time: the server sends the next one after the client answered, so the
// figure is the time from send to onText without a backlog.
void pingPong(benchmark::State& state) {
  const std::size_t count = 1'000;
  QuietLogs quiet;
  std::vector<double> latencies;
  for (auto _ : state) {
    lx_test::WebSocketTestServer server([&](lx_test::ServerConnection& connection) {
      if (!connection.accept()) return;
      std::string message(1'000, 'x');
      for (std::size_t i = 0; i < count; ++i) {
        const std::string stamp = std::to_string(nowNanoseconds()) + "|";
        std::copy(stamp.begin(), stamp.end(), message.begin());
        if (!connection.sendText(message) || !connection.read()) return;
      }
      connection.drain();
    });
    auto socket = NativeWebSocket::make(URLRequest(*URL::fromString(server.url())));
    std::size_t received = 0;
    socket->setOnText([&](const std::string& text) {
      const std::int64_t sent = std::stoll(text.substr(0, text.find('|')));
      latencies.push_back(static_cast<double>(nowNanoseconds() - sent) / 1000.0);
      ++received;
      socket->write("ack");
    });
    bool ended = false;
    socket->setOnDisconnect([&](const auto&) { ended = true; });
    socket->connect();
    if (!RunLoop::main().runUntil([&] { return received == count; }, std::chrono::minutes(5))) {
      state.SkipWithError("messages did not arrive");
      break;
    }
    socket->disconnect();
    RunLoop::main().runUntil([&] { return ended; });
    socket->setOnText(nullptr);
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    state.counters["latency_p50_us"] = latencies[latencies.size() / 2];
    state.counters["latency_p99_us"] = latencies[latencies.size() * 99 / 100];
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(latencies.size()));
}
BENCHMARK(pingPong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A message one byte over the limit: the connection ends with the client-side "message too
// long" error and the server sees close 1009; peak memory stays near one message.
void oversizedMessage(benchmark::State& state) {
  QuietLogs quiet;
  bool limitHeld = true;
  for (auto _ : state) {
    std::atomic<int> serverSawClose{0};
    lx_test::WebSocketTestServer server([&](lx_test::ServerConnection& connection) {
      if (!connection.accept()) return;
      connection.sendText(std::string(2'000'001, 'x'));
      connection.read();
      if (connection.lastClose()) serverSawClose = connection.lastClose()->code;
    });
    auto socket = NativeWebSocket::make(URLRequest(*URL::fromString(server.url())));
    std::optional<lx::network::WebSocketError> error;
    bool ended = false;
    socket->setOnDisconnect([&](const std::optional<lx::foundation::Error>& reported) {
      error = socket->transformError(reported);
      ended = true;
    });
    socket->connect();
    RunLoop::main().runUntil([&] { return ended; });
    RunLoop::main().runUntil([&] { return server.finishedCount() == 1; });
    limitHeld &= error && error->code == 40 && error->isClientSide() && serverSawClose == 1009;
  }
  state.counters["limit_held"] = limitHeld ? 1 : 0;
  state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(oversizedMessage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The diagnostics line of one received message, with the info level switched off and on
// (on: written to a sink that drops it).
void diagnosticsLinePerMessage(benchmark::State& state) {
  auto log = std::make_shared<DiagnosticsLog>("com.lexivolta", "network-diagnostics");
  log->setEnabled(DiagnosticsLog::Level::info, state.range(0) != 0);
  class Dropping final : public lx::foundation::SystemLogSink {
   public:
    void write(std::string_view, std::string_view, lx::foundation::SystemLogType, std::string_view) override {}
  };
  const auto previous = lx::foundation::SystemLog::setSink(std::make_shared<Dropping>());
  const lx::network::NetworkDiagnosticsLogger logger(log);
  const std::string message(1000, 'x');
  for (auto _ : state) {
    logger.didReceiveMessage(message);
    benchmark::ClobberMemory();
  }
  lx::foundation::SystemLog::setSink(previous);
}
BENCHMARK(diagnosticsLinePerMessage)->Arg(0)->Arg(1);

}  // namespace
