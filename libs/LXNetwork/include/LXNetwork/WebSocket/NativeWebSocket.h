#pragma once

// NativeWebSocket: the WebSocketType over the platform's URL-session WebSocket task.
//
// Guarantees:
// - Every session and task event, every receive and send completion, and so all three
//   callbacks run on the main operation queue (the main thread). The socket takes no lock:
//   connect(), disconnect() and write() belong on the main thread too.
// - onDisconnect is called at most once per connection: the server's close while open
//   (server side, the close code and reason), or the task's completion while opening or open
//   (client side, or absent for a clean end). Events of an earlier connection's task change
//   nothing.
// - Messages up to 2,000,000 bytes are accepted; a larger one ends the connection (the
//   socket closes it with 1009) instead of being held.
// - While a connection exists its session holds the socket; completions hold it weakly, so
//   a socket that was closed and released gets no further callback.
// - Every step is written to the network diagnostics log.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/WebSocket/NetworkDiagnosticsLogger.h"
#include "LXNetwork/WebSocket/WebSocketType.h"
#include "Network/URLRequest.h"
#include "Network/WebSocketTask.h"

namespace lx::network {

class NativeWebSocket final : public WebSocketType,
                              public platform::network::WebSocketSessionDelegate,
                              public std::enable_shared_from_this<NativeWebSocket> {
 public:
  enum class SocketState { closed, opening, open };

  // The largest message a connection accepts, in bytes.
  static constexpr std::int64_t maximumMessageSize = 2'000'000;

  // Use make(): the socket must be shared to be its session's delegate.
  NativeWebSocket(platform::network::URLRequest request, NetworkDiagnosticsLogger networkDiagnosticsLogger);
  [[nodiscard]] static std::shared_ptr<NativeWebSocket> make(
      platform::network::URLRequest request, NetworkDiagnosticsLogger networkDiagnosticsLogger = NetworkDiagnosticsLogger());

  void connect() override;
  void disconnect() override;
  [[nodiscard]] OnConnect onConnect() const override { return onConnect_; }
  void setOnConnect(OnConnect callback) override { onConnect_ = std::move(callback); }
  [[nodiscard]] OnDisconnect onDisconnect() const override { return onDisconnect_; }
  void setOnDisconnect(OnDisconnect callback) override { onDisconnect_ = std::move(callback); }
  [[nodiscard]] OnText onText() const override { return onText_; }
  void setOnText(OnText callback) override { onText_ = std::move(callback); }
  void write(const std::string& string) override;
  [[nodiscard]] std::optional<WebSocketError> transformError(const std::optional<foundation::Error>& error) const override;

  [[nodiscard]] SocketState socketState() const { return socketState_; }
  [[nodiscard]] const platform::network::URLRequest& request() const { return request_; }
  [[nodiscard]] const std::shared_ptr<platform::network::WebSocketTask>& task() const { return task_; }
  [[nodiscard]] const std::shared_ptr<platform::network::WebSocketSession>& session() const { return session_; }

  // Session and task events.
  void didOpen(platform::network::WebSocketSession& session, platform::network::WebSocketTask& task,
               const std::optional<std::string>& protocol) override;
  void didClose(platform::network::WebSocketSession& session, platform::network::WebSocketTask& task,
                std::int64_t closeCode, const std::optional<platform::foundation::Data>& reason) override;
  void didComplete(platform::network::WebSocketSession& session, platform::network::WebSocketTask& task,
                   const std::optional<platform::network::URLError>& error) override;
  void didReceiveChallenge(platform::network::WebSocketSession& session,
                           const platform::network::WebSocketAuthChallenge& challenge,
                           platform::network::ChallengeCompletion completion) override;
  void didReceiveTaskChallenge(platform::network::WebSocketSession& session, platform::network::WebSocketTask& task,
                               const platform::network::WebSocketAuthChallenge& challenge,
                               platform::network::ChallengeCompletion completion) override;

 private:
  void debug(std::string_view event) const;
  void logMessageTooLongError(const platform::network::URLError& error) const;
  void receiveNext(const std::shared_ptr<platform::network::WebSocketTask>& task);
  void endConnection();
  [[nodiscard]] bool isCurrent(const platform::network::WebSocketTask& task) const { return task_.get() == &task; }

  platform::network::URLRequest request_;
  std::shared_ptr<platform::network::WebSocketTask> task_;
  std::shared_ptr<platform::network::WebSocketSession> session_;
  foundation::Logger logger_;
  NetworkDiagnosticsLogger networkDiagnosticsLogger_;
  SocketState socketState_ = SocketState::closed;
  OnConnect onConnect_;
  OnDisconnect onDisconnect_;
  OnText onText_;
};

// "closed", "opening", "open".
[[nodiscard]] std::string_view rawName(NativeWebSocket::SocketState state);

}  // namespace lx::network
