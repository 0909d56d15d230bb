#include "LXNetwork/WebSocket/NativeWebSocket.h"

#include <cstdio>

#include "Foundation/OperationQueue.h"
#include "LXFoundation/FoundationExtensions/NetworkSettings.h"

namespace lx::network {

namespace NS = foundation::NetworkSettings;
using foundation::Error;
using foundation::LogLevel;
using foundation::Logger;
using foundation::PlatformError;
using platform::network::URLError;
using platform::network::WebSocketChallengeDisposition;
using platform::network::WebSocketSession;
using platform::network::WebSocketTask;

namespace {

// The HTTP proxy that the system settings name for `url`, reached with CONNECT.
std::optional<platform::network::WebSocketSessionConfiguration::Proxy> proxyFor(const platform::foundation::URL& url) {
  const auto settings = NS::proxySettings(url);
  const auto type = NS::proxyType(settings);
  if (type != NS::ProxyType::http() && type != NS::ProxyType::https()) return std::nullopt;
  const auto host = settings->find(std::string(NS::kCFProxyHostNameKey));
  if (host == settings->end()) return std::nullopt;
  const auto* hostName = std::any_cast<std::string>(&host->second);
  if (!hostName) return std::nullopt;
  int port = 1080;  // what command-line clients assume for a proxy without a port
  if (const auto it = settings->find(std::string(NS::kCFProxyPortNumberKey)); it != settings->end()) {
    if (const auto* number = std::any_cast<int>(&it->second)) port = *number;
  }
  return platform::network::WebSocketSessionConfiguration::Proxy{*hostName, port};
}

PlatformError platformError(const URLError& error) { return PlatformError(error.domain, error.code, error.userInfo); }

std::string taskStateName(const std::shared_ptr<WebSocketTask>& task) {
  return task ? std::string(platform::network::rawName(task->state())) : "<nil>";
}

}  // namespace

std::string_view rawName(NativeWebSocket::SocketState state) {
  switch (state) {
    case NativeWebSocket::SocketState::closed: return "closed";
    case NativeWebSocket::SocketState::opening: return "opening";
    case NativeWebSocket::SocketState::open: return "open";
  }
  return "closed";
}

std::shared_ptr<WebSocketType> makeNativeWebSocket(const platform::network::URLRequest& request) {
  return NativeWebSocket::make(request);
}

NativeWebSocket::NativeWebSocket(platform::network::URLRequest request, NetworkDiagnosticsLogger networkDiagnosticsLogger)
    : request_(std::move(request)),
      logger_(Logger::Name::network()),
      networkDiagnosticsLogger_(std::move(networkDiagnosticsLogger)) {}

std::shared_ptr<NativeWebSocket> NativeWebSocket::make(platform::network::URLRequest request,
                                                       NetworkDiagnosticsLogger networkDiagnosticsLogger) {
  return std::make_shared<NativeWebSocket>(std::move(request), std::move(networkDiagnosticsLogger));
}

void NativeWebSocket::debug(std::string_view event) const {
  const auto sender = Logger::logSender();
  if (!sender || !sender->isEnabled(LogLevel::debug)) return;
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  const Logger::Message message(std::string("[<LXNetwork.NativeWebSocket: ") + address + ">] " + std::string(event) +
                                " task.state: " + taskStateName(task_) + " self.state: " + std::string(rawName(socketState_)));
  sender->send(logger_.name(), LogLevel::debug, message, nullptr, __FILE__, __LINE__, "debug(_:)");
}

void NativeWebSocket::logMessageTooLongError(const URLError& error) const {
  if (error.domain != platform::network::kNWErrorDomainPOSIX ||
      error.code != platform::network::NWPOSIXErrorCode::messageTooLong) {
    return;
  }
  const auto sender = Logger::logSender();
  if (!sender || !sender->isEnabled(LogLevel::warn)) return;
  const Logger::Message message(Error(platformError(error)).sanitizedDescription());
  sender->send(logger_.name(), LogLevel::warn, message, nullptr, __FILE__, __LINE__, "logMessageTooLongError(_:)");
}

void NativeWebSocket::connect() {
  debug("connect");
  if (socketState_ != SocketState::closed) return;
  socketState_ = SocketState::opening;
  networkDiagnosticsLogger_.willConnect(request_);

  // The platform's session takes the system's proxy by itself; ours is told it.
  auto configuration = platform::network::WebSocketSessionConfiguration::defaultSessionConfiguration();
  configuration.proxy = proxyFor(request_.url());
  session_ = WebSocketSession::make(std::move(configuration), shared_from_this(),
                                    platform::foundation::OperationQueue::main());
  networkDiagnosticsLogger_.didCreateSession(session_->configuration());

  auto task = session_->webSocketTask(request_);
  task->setMaximumMessageSize(maximumMessageSize);
  networkDiagnosticsLogger_.didCreateTask(*task);
  task->resume();
  task_ = task;
  receiveNext(task);
}

void NativeWebSocket::receiveNext(const std::shared_ptr<WebSocketTask>& task) {
  std::weak_ptr<NativeWebSocket> weak = weak_from_this();
  // The handler asks for the next message with itself, so it holds a copy of its own holder.
  auto handler = std::make_shared<WebSocketTask::ReceiveCompletion>();
  *handler = [weak, weakHandler = std::weak_ptr<WebSocketTask::ReceiveCompletion>(handler)](WebSocketTask::ReceiveResult result) {
    auto self = weak.lock();
    if (const auto* error = std::get_if<URLError>(&result)) {
      if (self && self->task_) self->networkDiagnosticsLogger_.taskDidReceiveError(*self->task_, *error);
      if (self) self->logMessageTooLongError(*error);
      return;
    }
    const auto& message = std::get<platform::network::URLSessionWebSocketMessage>(result);
    if (const auto* text = std::get_if<std::string>(&message.value)) {
      if (self) {
        self->networkDiagnosticsLogger_.didReceiveMessage(*text);
        if (self->onText_) self->onText_(*text);
      }
    }
    if (self && self->task_) {
      if (auto next = weakHandler.lock()) {
        self->task_->receive([next](WebSocketTask::ReceiveResult nextResult) { (*next)(std::move(nextResult)); });
      }
    }
  };
  task->receive([handler](WebSocketTask::ReceiveResult result) { (*handler)(std::move(result)); });
}

void NativeWebSocket::write(const std::string& string) {
  if (socketState_ != SocketState::open || !task_) return;
  std::weak_ptr<NativeWebSocket> weak = weak_from_this();
  task_->send(platform::network::URLSessionWebSocketMessage::string(string),
              [weak, string](const std::optional<URLError>& error) {
                auto self = weak.lock();
                if (!self) return;
                if (error) {
                  self->networkDiagnosticsLogger_.didFailToSendMessage(*error);
                } else {
                  self->networkDiagnosticsLogger_.didSendMessage(string);
                }
              });
}

void NativeWebSocket::disconnect() {
  if (!task_) return;
  debug("disconnect");
  switch (socketState_) {
    case SocketState::closed:
      break;
    case SocketState::opening:
      networkDiagnosticsLogger_.willCancelTask(*task_, std::nullopt, true);
      task_->cancel();
      break;
    case SocketState::open:
      networkDiagnosticsLogger_.willCancelTask(*task_, 1000, false);
      task_->cancel(1000, std::nullopt);
      break;
  }
}

std::optional<WebSocketError> NativeWebSocket::transformError(const std::optional<Error>& error) const {
  if (!error) return std::nullopt;
  if (const auto* webSocketError = error->as<WebSocketError>()) return *webSocketError;
  return std::nullopt;
}

void NativeWebSocket::endConnection() {
  socketState_ = SocketState::closed;
  if (session_) session_->invalidateAndCancel();
  session_.reset();
}

void NativeWebSocket::didOpen(WebSocketSession&, WebSocketTask& task, const std::optional<std::string>& protocol) {
  debug("didOpen");
  networkDiagnosticsLogger_.taskDidOpen(task, protocol);
  if (!isCurrent(task)) return;
  socketState_ = SocketState::open;
  if (onConnect_) onConnect_();
}

void NativeWebSocket::didClose(WebSocketSession&, WebSocketTask& task, std::int64_t closeCode,
                               const std::optional<platform::foundation::Data>& reason) {
  debug("didCloseWith: " + std::to_string(closeCode));
  networkDiagnosticsLogger_.taskDidClose(task, closeCode, reason);
  if (socketState_ != SocketState::open || !isCurrent(task)) return;
  // Keep this socket alive through the callback even when the session held the last reference.
  const auto keepAlive = shared_from_this();
  endConnection();
  if (onDisconnect_) {
    std::string message;
    if (reason) {
      const std::string_view text(reinterpret_cast<const char*>(reason->data()), reason->size());
      if (isValidUTF8(text)) message = std::string(text);
    }
    onDisconnect_(Error(WebSocketError(std::move(message), closeCode, WebSocketError::Origin::serverSide)));
  }
}

void NativeWebSocket::didComplete(WebSocketSession&, WebSocketTask& task, const std::optional<URLError>& error) {
  debug("didCompleteWithError: " + (error ? Error(platformError(*error)).sanitizedDescription() : std::string("unknown error")));
  networkDiagnosticsLogger_.taskDidComplete(task, error);
  if ((socketState_ != SocketState::opening && socketState_ != SocketState::open) || !isCurrent(task)) return;
  const auto keepAlive = shared_from_this();
  endConnection();
  if (!onDisconnect_) return;
  if (!error) {
    onDisconnect_(std::nullopt);
    return;
  }
  URLError copy = *error;
  copy.userInfo.erase(std::string(URLError::failingURLStringKey));
  copy.userInfo.erase(std::string(platform::network::kWebSocketFailingURLErrorKey));
  onDisconnect_(Error(WebSocketError("(" + copy.domain + ": " + NetworkDiagnosticsLogger::describe(copy), copy.code,
                                     WebSocketError::Origin::clientSide)));
}

void NativeWebSocket::didReceiveChallenge(WebSocketSession& session,
                                          const platform::network::WebSocketAuthChallenge& challenge,
                                          platform::network::ChallengeCompletion completion) {
  networkDiagnosticsLogger_.didReceiveChallenge(challenge, session.configuration());
  networkDiagnosticsLogger_.didHandleChallenge(WebSocketChallengeDisposition::performDefaultHandling);
  completion(WebSocketChallengeDisposition::performDefaultHandling);
}

void NativeWebSocket::didReceiveTaskChallenge(WebSocketSession&, WebSocketTask& task,
                                              const platform::network::WebSocketAuthChallenge& challenge,
                                              platform::network::ChallengeCompletion completion) {
  networkDiagnosticsLogger_.didReceiveChallenge(challenge, task);
  networkDiagnosticsLogger_.didHandleChallenge(WebSocketChallengeDisposition::performDefaultHandling);
  completion(WebSocketChallengeDisposition::performDefaultHandling);
}

}  // namespace lx::network
