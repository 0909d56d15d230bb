#pragma once

// WebSocketType: one WebSocket connection as the checking and documents clients hold it;
// WebSocketFactory: what makes one for a request.
//
// Guarantees (for every implementation):
// - onDisconnect is called at most once per connection; an absent error means a clean end.
// - Implementations are shared objects; callbacks are plain functions (empty: not set).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "LXFoundation/Foundation/Error.h"
#include "LXNetwork/WebSocket/WebSocketError.h"
#include "Network/URLRequest.h"

namespace lx::network {

class WebSocketType {
 public:
  using OnConnect = std::function<void()>;
  using OnDisconnect = std::function<void(const std::optional<foundation::Error>&)>;
  using OnText = std::function<void(const std::string&)>;

  virtual ~WebSocketType() = default;

  virtual void connect() = 0;
  virtual void disconnect() = 0;

  [[nodiscard]] virtual OnConnect onConnect() const = 0;
  virtual void setOnConnect(OnConnect callback) = 0;
  [[nodiscard]] virtual OnDisconnect onDisconnect() const = 0;
  virtual void setOnDisconnect(OnDisconnect callback) = 0;
  [[nodiscard]] virtual OnText onText() const = 0;
  virtual void setOnText(OnText callback) = 0;

  // Sends the text as one message.
  virtual void write(const std::string& string) = 0;
  // The WebSocketError that an error handed to onDisconnect stands for, if any.
  [[nodiscard]] virtual std::optional<WebSocketError> transformError(const std::optional<foundation::Error>& error) const = 0;
};

class WebSocketFactory {
 public:
  virtual ~WebSocketFactory() = default;
  [[nodiscard]] virtual std::shared_ptr<WebSocketType> makeWebSocket(const platform::network::URLRequest& request) = 0;
};

// A new native socket for `request`; nothing is opened yet.
[[nodiscard]] std::shared_ptr<WebSocketType> makeNativeWebSocket(const platform::network::URLRequest& request);

}  // namespace lx::network
