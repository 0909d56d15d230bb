#pragma once

// NetworkDiagnosticsLogger: one line in the system log for every step of a native WebSocket
// connection, under subsystem "com.lexivolta" and category "network-diagnostics".
//
// Guarantees:
// - Each line is built only when its level is enabled on the log handle; a disabled level
//   costs one atomic read.
// - URLs are written without user-info, query and fragment, and a proxy only by its type,
//   host and port, so no token or password reaches the log.
// - Nothing fails: absent values are written as "<nil>", unnamed values as "<unknown>" or
//   "<unnamed> (n)".

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Data.h"
#include "LXFoundation/FoundationExtensions/NetworkSettings.h"
#include "Network/URLError.h"
#include "Network/URLRequest.h"
#include "Network/WebSocketTask.h"

namespace lx::network {

// A handle of the system log for one subsystem and category, with the two levels the
// diagnostics use. Lines go to lx::foundation::SystemLog (info as its default type).
class DiagnosticsLog {
 public:
  enum class Level { info, error };

  DiagnosticsLog(std::string subsystem, std::string category)
      : subsystem_(std::move(subsystem)), category_(std::move(category)) {}
  DiagnosticsLog(const DiagnosticsLog&) = delete;
  DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;

  // The shared handle of "com.lexivolta" / "network-diagnostics". Both levels start enabled.
  [[nodiscard]] static const std::shared_ptr<DiagnosticsLog>& networkDiagnostics();

  [[nodiscard]] bool isEnabled(Level level) const {
    return (level == Level::info ? infoEnabled_ : errorEnabled_).load(std::memory_order_relaxed);
  }
  void setEnabled(Level level, bool enabled) {
    (level == Level::info ? infoEnabled_ : errorEnabled_).store(enabled, std::memory_order_relaxed);
  }
  void write(Level level, std::string_view text) const;

  [[nodiscard]] const std::string& subsystem() const { return subsystem_; }
  [[nodiscard]] const std::string& category() const { return category_; }

 private:
  std::string subsystem_;
  std::string category_;
  std::atomic<bool> infoEnabled_{true};
  std::atomic<bool> errorEnabled_{true};
};

class NetworkDiagnosticsLogger {
 public:
  using Task = platform::network::WebSocketTask;
  using Configuration = platform::network::WebSocketSessionConfiguration;
  using Challenge = platform::network::WebSocketAuthChallenge;
  using ProxyLookup = std::function<std::optional<foundation::NetworkSettings::ProxySettings>(
      const platform::foundation::URL&)>;

  // Proxies are looked up with NetworkSettings::proxySettings unless `proxyLookup` is given.
  explicit NetworkDiagnosticsLogger(std::shared_ptr<DiagnosticsLog> logger = DiagnosticsLog::networkDiagnostics(),
                                    ProxyLookup proxyLookup = {});

  [[nodiscard]] const std::shared_ptr<DiagnosticsLog>& logger() const { return logger_; }

  void willConnect(const platform::network::URLRequest& request) const;
  void didCreateSession(const Configuration& configuration) const;
  void didCreateTask(const Task& task) const;
  void taskDidOpen(const Task& task, const std::optional<std::string>& protocol) const;
  void didReceiveChallenge(const Challenge& challenge, const Configuration& session) const;
  void didReceiveChallenge(const Challenge& challenge, const Task& task) const;
  void taskDidReceiveError(const Task& task, const platform::network::URLError& error) const;
  void didHandleChallenge(platform::network::WebSocketChallengeDisposition disposition) const;
  void didSendMessage(std::string_view message) const;
  void didFailToSendMessage(const platform::network::URLError& error) const;
  void didReceiveMessage(std::string_view message) const;
  void willCancelTask(const Task& task, std::optional<std::int64_t> closeCode, bool immediately) const;
  void taskDidClose(const Task& task, std::int64_t code, const std::optional<platform::foundation::Data>& reason) const;
  void taskDidComplete(const Task& task, const std::optional<platform::network::URLError>& error) const;

  // The text forms the lines use.
  [[nodiscard]] static std::string describe(const Configuration& configuration);
  [[nodiscard]] static std::string describe(const Task& task);
  [[nodiscard]] static std::string describe(const platform::network::WebSocketProtectionSpace& space);
  [[nodiscard]] static std::string describe(const Challenge& challenge);
  // The platform's description of an error, with failing URLs redacted.
  [[nodiscard]] static std::string describe(const platform::network::URLError& error);
  // "normalClosure (1000)", "<unnamed> (4001)".
  [[nodiscard]] static std::string describeCloseCode(std::int64_t code);
  // "1.2" for 0x0303, "<unknown>" for values without a name.
  [[nodiscard]] static std::string_view describeTLSVersion(int version);
  [[nodiscard]] static std::string_view describeDisposition(platform::network::WebSocketChallengeDisposition disposition);
  // Only the type, host and port of a proxy entry.
  [[nodiscard]] static std::string describeProxy(const foundation::NetworkSettings::ProxySettings& proxy);

 private:
  template <class F>
  void info(F&& line) const {
    if (logger_->isEnabled(DiagnosticsLog::Level::info)) logger_->write(DiagnosticsLog::Level::info, line());
  }
  template <class F>
  void error(F&& line) const {
    if (logger_->isEnabled(DiagnosticsLog::Level::error)) logger_->write(DiagnosticsLog::Level::error, line());
  }

  std::shared_ptr<DiagnosticsLog> logger_;
  ProxyLookup proxyLookup_;
};

// Whether `bytes` are well-formed UTF-8.
[[nodiscard]] bool isValidUTF8(std::string_view bytes);

}  // namespace lx::network
