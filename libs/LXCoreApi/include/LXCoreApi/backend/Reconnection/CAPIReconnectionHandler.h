#pragma once

// CAPIReconnectionHandler: decides, for one checking client, whether and when to connect again.
//
// - handleDisconnect() classifies the close, writes one "[websocket] Websocket disconnected: "
//   line (debug for codes 1000 and 1001, error otherwise) and arms the reconnect timer:
//   30.0 s after "forbidden", the backoff's next delay after "serverError", "networkError" and
//   "unknown". Invalid credentials cancel any pending timer and arm none.
// - At most one timer is pending: a disconnect while one is pending only logs; it neither
//   advances the backoff nor re-arms the timer.
// - The tracker hears "scheduled" per armed timer, "attempted" when it fires and "succeeded"
//   on the next established connection, each under the category of the reconnect.
// - The backoff grows across failures and is reset by an established connection.
// - No locks: every call on the owner's thread; the scheduler runs the action there. The
//   action holds the handler weakly, so a released handler is never called back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LXCoreApi/CAPIDisconnectReason.h"
#include "LXCoreApi/backend/Reconnection/CAPIReconnectStrategy.h"
#include "LXFoundation/FoundationExtensions/TimerToken.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/WebSocket/WebSocketError.h"

namespace lx::coreapi {

enum class CAPIReconnectionEvent { scheduled, attempted, succeeded };

// "scheduled", "attempted", "succeeded".
[[nodiscard]] std::string_view rawValue(CAPIReconnectionEvent event);

class CAPIReconnectionTracker {
 public:
  virtual ~CAPIReconnectionTracker() = default;
  virtual void trackReconnection(CAPIReconnectionEvent event, CAPIDisconnectCategory category) = 0;
};

enum class CAPIReconnectionOutcome {
  invalidAuth,  // the credentials were refused: run the invalid-authentication callback
  notScheduled,
  scheduled,
};

class CAPIReconnectionHandler : public std::enable_shared_from_this<CAPIReconnectionHandler> {
 public:
  // Runs the action once after the delay (seconds) on the owner's thread; invalidating the
  // token cancels it.
  using ReconnectScheduler =
      std::function<std::shared_ptr<foundation::InvalidationToken>(double delay, std::function<void()> action)>;

  // The payload of the disconnect line: {"code": integer, "message": text (left out when absent)}.
  struct LogPayload final : public foundation::LogExtra {
    LogPayload(std::int64_t code, std::optional<std::string> message) : code(code), message(std::move(message)) {}
    void encode(nlohmann::json& out) const override;
    [[nodiscard]] std::string typeName() const override { return "LogPayload"; }

    std::int64_t code;
    std::optional<std::string> message;
  };

  // The handler must be owned by a shared_ptr: its timer action refers to it weakly. No
  // strategy gives a new standard one, no scheduler the run-loop one, no tracker no events.
  [[nodiscard]] static std::shared_ptr<CAPIReconnectionHandler> make(
      std::shared_ptr<CAPIReconnectStrategy> strategy, std::shared_ptr<CAPIReconnectionTracker> analyticsTracker,
      ReconnectScheduler reconnectScheduler);

  // A scheduler of one-shot timers on the calling thread's run loop.
  [[nodiscard]] static ReconnectScheduler runLoopScheduler();

  CAPIReconnectionHandler(const CAPIReconnectionHandler&) = delete;
  CAPIReconnectionHandler& operator=(const CAPIReconnectionHandler&) = delete;
  ~CAPIReconnectionHandler();

  // An open socket closed.
  CAPIReconnectionOutcome handleDisconnect(const std::optional<network::WebSocketError>& error);
  // Connecting failed before the socket opened: reconnect as after a server error.
  CAPIReconnectionOutcome handleConnectionFailure();
  // A connection (first or repeated) opened.
  void handleConnectionEstablished();
  // The owner disconnects or suspends on request.
  void cancelReconnect();

  [[nodiscard]] const std::function<void()>& onReconnectAttempt() const { return onReconnectAttempt_; }
  void setOnReconnectAttempt(std::function<void()> callback) { onReconnectAttempt_ = std::move(callback); }

  [[nodiscard]] static CAPIDisconnectCategory disconnectCategory(const std::optional<network::WebSocketError>& error) {
    return coreapi::disconnectCategory(error);
  }
  [[nodiscard]] const std::shared_ptr<CAPIReconnectStrategy>& strategy() const { return strategy_; }
  [[nodiscard]] bool isReconnectPending() const { return timerToken_ != nullptr; }
  [[nodiscard]] std::optional<CAPIDisconnectCategory> currentCategory() const { return currentCategory_; }

 private:
  struct Passkey {};

 public:
  CAPIReconnectionHandler(Passkey, std::shared_ptr<CAPIReconnectStrategy> strategy,
                          std::shared_ptr<CAPIReconnectionTracker> analyticsTracker,
                          ReconnectScheduler reconnectScheduler);

 private:
  void logDisconnect(const std::optional<network::WebSocketError>& error, CAPIDisconnectCategory category) const;
  bool scheduleReconnectIfNeeded(CAPIDisconnectCategory category);
  void timerFired();
  [[nodiscard]] CAPIReconnectionOutcome pendingOutcome() const {
    return timerToken_ ? CAPIReconnectionOutcome::scheduled : CAPIReconnectionOutcome::notScheduled;
  }

  const foundation::Logger logger_;
  std::shared_ptr<CAPIReconnectStrategy> strategy_;
  ReconnectScheduler reconnectScheduler_;
  std::shared_ptr<CAPIReconnectionTracker> analyticsTracker_;
  std::function<void()> onReconnectAttempt_;
  std::shared_ptr<foundation::InvalidationToken> timerToken_;
  std::optional<CAPIDisconnectCategory> currentCategory_;
};

}  // namespace lx::coreapi
