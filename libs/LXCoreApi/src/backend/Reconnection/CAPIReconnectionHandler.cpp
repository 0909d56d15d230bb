#include "LXCoreApi/backend/Reconnection/CAPIReconnectionHandler.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace lx::coreapi {

using foundation::Logger;
using foundation::LogLevel;

namespace {

std::string_view disconnectText(CAPIDisconnectCategory category) {
  switch (category) {
    case CAPIDisconnectCategory::invalidAuth:
      return "invalid token";
    case CAPIDisconnectCategory::forbidden:
      return "connection forbidden";
    case CAPIDisconnectCategory::serverError:
      return "server error";
    case CAPIDisconnectCategory::networkError:
      return "network error";
    case CAPIDisconnectCategory::unknown:
      return "unknown error";
  }
  return "unknown error";
}

}  // namespace

std::string_view rawValue(CAPIReconnectionEvent event) {
  switch (event) {
    case CAPIReconnectionEvent::scheduled:
      return "scheduled";
    case CAPIReconnectionEvent::attempted:
      return "attempted";
    case CAPIReconnectionEvent::succeeded:
      return "succeeded";
  }
  return "scheduled";
}

void CAPIReconnectionHandler::LogPayload::encode(nlohmann::json& out) const {
  out = nlohmann::json::object();
  out["code"] = code;
  if (message) out["message"] = *message;
}

std::shared_ptr<CAPIReconnectionHandler> CAPIReconnectionHandler::make(
    std::shared_ptr<CAPIReconnectStrategy> strategy, std::shared_ptr<CAPIReconnectionTracker> analyticsTracker,
    ReconnectScheduler reconnectScheduler) {
  return std::make_shared<CAPIReconnectionHandler>(Passkey{}, std::move(strategy), std::move(analyticsTracker),
                                                   std::move(reconnectScheduler));
}

CAPIReconnectionHandler::ReconnectScheduler CAPIReconnectionHandler::runLoopScheduler() {
  return [](double delay, std::function<void()> action) {
    return foundation::scheduledTimerToken(delay, false,
                                           [action = std::move(action)](foundation::Timer&) { action(); });
  };
}

CAPIReconnectionHandler::CAPIReconnectionHandler(Passkey, std::shared_ptr<CAPIReconnectStrategy> strategy,
                                                 std::shared_ptr<CAPIReconnectionTracker> analyticsTracker,
                                                 ReconnectScheduler reconnectScheduler)
    : logger_(Logger::Name::capi()),
      strategy_(strategy ? std::move(strategy) : std::make_shared<CAPIReconnectStrategy>()),
      reconnectScheduler_(reconnectScheduler ? std::move(reconnectScheduler) : runLoopScheduler()),
      analyticsTracker_(std::move(analyticsTracker)) {}

CAPIReconnectionHandler::~CAPIReconnectionHandler() {
  if (timerToken_) timerToken_->invalidate();
}

CAPIReconnectionOutcome CAPIReconnectionHandler::handleDisconnect(const std::optional<network::WebSocketError>& error) {
  const CAPIDisconnectCategory category = disconnectCategory(error);
  logDisconnect(error, category);
  if (category == CAPIDisconnectCategory::invalidAuth) {
    cancelReconnect();
    return CAPIReconnectionOutcome::invalidAuth;
  }
  scheduleReconnectIfNeeded(category);
  return pendingOutcome();
}

CAPIReconnectionOutcome CAPIReconnectionHandler::handleConnectionFailure() {
  logger_.error("[websocket] Connection failed before WebSocket was established, scheduling reconnection");
  scheduleReconnectIfNeeded(CAPIDisconnectCategory::serverError);
  return pendingOutcome();
}

void CAPIReconnectionHandler::handleConnectionEstablished() {
  if (currentCategory_ && analyticsTracker_) {
    analyticsTracker_->trackReconnection(CAPIReconnectionEvent::succeeded, *currentCategory_);
  }
  cancelReconnect();
  strategy_->exponentialBackoffStrategy().reset();
}

void CAPIReconnectionHandler::cancelReconnect() {
  if (timerToken_) timerToken_->invalidate();
  timerToken_.reset();
  currentCategory_.reset();
}

void CAPIReconnectionHandler::logDisconnect(const std::optional<network::WebSocketError>& error,
                                            CAPIDisconnectCategory category) const {
  const bool closedNormally =
      error && (error->code == rawValue(CAPIDisconnectReason::normalClosure) ||
                error->code == rawValue(CAPIDisconnectReason::idleTimeout));
  const LogLevel level = closedNormally ? LogLevel::debug : LogLevel::error;
  logger_.log(
      level,
      [&] { return Logger::Message(std::string("[websocket] Websocket disconnected: ") + std::string(disconnectText(category))); },
      [&]() -> Logger::Extra {
        if (!error) return std::make_shared<const LogPayload>(0, std::nullopt);
        return std::make_shared<const LogPayload>(error->code, foundation::Error(*error).sanitizedDescription());
      });
}

bool CAPIReconnectionHandler::scheduleReconnectIfNeeded(CAPIDisconnectCategory category) {
  if (timerToken_) return false;
  double delay = 0;
  switch (category) {
    case CAPIDisconnectCategory::invalidAuth:
      return false;
    case CAPIDisconnectCategory::forbidden:
      delay = CAPIReconnectStrategy::longDelay;
      break;
    case CAPIDisconnectCategory::serverError:
    case CAPIDisconnectCategory::networkError:
    case CAPIDisconnectCategory::unknown:
      delay = strategy_->exponentialBackoffStrategy().nextDelay();
      break;
  }
  logger_.trace([&] {
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%.1f", delay);
    return Logger::Message(std::string("[websocket] Scheduling reconnection attempt for ") +
                           std::string(rawValue(category)) + " in " + formatted);
  });
  currentCategory_ = category;
  timerToken_ = reconnectScheduler_(delay, [weak = weak_from_this()] {
    if (auto handler = weak.lock()) handler->timerFired();
  });
  if (analyticsTracker_) analyticsTracker_->trackReconnection(CAPIReconnectionEvent::scheduled, category);
  return true;
}

void CAPIReconnectionHandler::timerFired() {
  timerToken_.reset();
  if (currentCategory_ && analyticsTracker_) {
    analyticsTracker_->trackReconnection(CAPIReconnectionEvent::attempted, *currentCategory_);
  }
  if (onReconnectAttempt_) {
    // A copy: the callback may replace itself.
    auto callback = onReconnectAttempt_;
    callback();
  } else {
    logger_.error("[websocket] Reconnection timer fired but onReconnectAttempt callback is nil");
  }
}

}  // namespace lx::coreapi
