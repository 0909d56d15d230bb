#pragma once

// StreamWebSocket: the library socket behind the checking clients' WebSocketType, and the two
// factories that make sockets for them.
//
// - The library here is LXNetwork's socket over the platform's WebSocket task. StreamWebSocket
//   forwards connect, disconnect, write and the three callbacks to it unchanged.
// - transformError() turns the library's WebSocketError into one with the same message and
//   code and the origin serverSide; any other error, or none, gives no value.
// - The socket stream's SOCKS switch is kept with the socket; the platform's WebSocket task
//   has no SOCKS support yet, so the switch changes nothing on the wire.
// - Sub-protocols are offered in the Sec-WebSocket-Protocol header of the opening request.
// - The opening request carries credentials, so a plain ws:// connection is opened only to a
//   loopback host (localhost, 127.0.0.0/8, ::1). Any other one is refused: connect() logs an
//   error and reports one disconnect, on the main queue, with the code -1022
//   (insecureConnectionRefusedCode); nothing goes on the wire. The experiment factory hands
//   such requests to this socket even when the platform's own is asked for.
// - Make it shared (the factories do): the refusal is reported only while the socket lives.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXNetwork/WebSocket/NativeWebSocket.h"
#include "LXNetwork/WebSocket/WebSocketType.h"
#include "Network/URLRequest.h"

namespace lx::coreapi {

// The library's socket stream.
struct WebSocketStream {
  bool enableSOCKSProxy = false;
};

// The platform's code for a plain connection its transport policy refuses.
inline constexpr std::int64_t insecureConnectionRefusedCode = -1022;

// Whether the request may be opened: wss://, or ws:// to a loopback host.
[[nodiscard]] bool isAllowedWebSocketRequest(const platform::network::URLRequest& request);

class StreamWebSocket final : public network::WebSocketType, public std::enable_shared_from_this<StreamWebSocket> {
 public:
  StreamWebSocket(platform::network::URLRequest request, std::optional<std::vector<std::string>> protocols,
                  WebSocketStream stream);

  void connect() override;
  void disconnect() override { socket_->disconnect(); }
  [[nodiscard]] OnConnect onConnect() const override { return socket_->onConnect(); }
  void setOnConnect(OnConnect callback) override { socket_->setOnConnect(std::move(callback)); }
  [[nodiscard]] OnDisconnect onDisconnect() const override { return socket_->onDisconnect(); }
  void setOnDisconnect(OnDisconnect callback) override { socket_->setOnDisconnect(std::move(callback)); }
  [[nodiscard]] OnText onText() const override { return socket_->onText(); }
  void setOnText(OnText callback) override { socket_->setOnText(std::move(callback)); }
  void write(const std::string& string) override { socket_->write(string); }
  [[nodiscard]] std::optional<network::WebSocketError> transformError(
      const std::optional<foundation::Error>& error) const override;

  [[nodiscard]] const WebSocketStream& stream() const { return stream_; }
  [[nodiscard]] const platform::network::URLRequest& request() const { return socket_->request(); }

 private:
  WebSocketStream stream_;
  std::shared_ptr<network::NativeWebSocket> socket_;
};

// Always the library socket.
class DefaultWebSocketFactory final : public network::WebSocketFactory {
 public:
  explicit DefaultWebSocketFactory(bool enableSOCKSProxy) : enableSOCKSProxy_(enableSOCKSProxy) {}

  [[nodiscard]] std::shared_ptr<network::WebSocketType> makeWebSocket(
      const platform::network::URLRequest& request) override;

  [[nodiscard]] bool enableSOCKSProxy() const { return enableSOCKSProxy_; }

 private:
  bool enableSOCKSProxy_;
};

// The platform's own socket when asked for and available, the library socket otherwise.
class ExperimentWebSocketFactory final : public network::WebSocketFactory {
 public:
  // Whether the platform's own socket can be used; the platform layer always has one.
  using NativeSocketAvailable = std::function<bool()>;

  ExperimentWebSocketFactory(bool useNativeSocketIfAvailable, bool enableSOCKSProxy,
                             NativeSocketAvailable nativeSocketAvailable = [] { return true; })
      : useNativeSocketIfAvailable_(useNativeSocketIfAvailable),
        enableSOCKSProxy_(enableSOCKSProxy),
        nativeSocketAvailable_(std::move(nativeSocketAvailable)) {}

  [[nodiscard]] std::shared_ptr<network::WebSocketType> makeWebSocket(
      const platform::network::URLRequest& request) override;

  [[nodiscard]] bool useNativeSocketIfAvailable() const { return useNativeSocketIfAvailable_; }
  [[nodiscard]] bool enableSOCKSProxy() const { return enableSOCKSProxy_; }

 private:
  bool useNativeSocketIfAvailable_;
  bool enableSOCKSProxy_;
  NativeSocketAvailable nativeSocketAvailable_;
};

}  // namespace lx::coreapi
