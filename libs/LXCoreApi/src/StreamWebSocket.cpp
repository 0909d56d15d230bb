#include "LXCoreApi/StreamWebSocket.h"

#include <algorithm>
#include <cctype>

#include "Foundation/OperationQueue.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coreapi {

namespace {

platform::network::URLRequest withProtocols(platform::network::URLRequest request,
                                            const std::optional<std::vector<std::string>>& protocols) {
  if (!protocols || protocols->empty()) return request;
  std::string joined;
  for (const std::string& protocol : *protocols) {
    if (!joined.empty()) joined += ", ";
    joined += protocol;
  }
  // A protocol name with CR, LF or NUL is refused by the request and not offered.
  (void)request.setValueForHTTPHeaderField(joined, "Sec-WebSocket-Protocol");
  return request;
}

std::shared_ptr<network::WebSocketType> makeLibrarySocket(const platform::network::URLRequest& request,
                                                          bool enableSOCKSProxy) {
  WebSocketStream stream;
  stream.enableSOCKSProxy = enableSOCKSProxy;
  return std::make_shared<StreamWebSocket>(request, std::nullopt, stream);
}

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool isLoopbackHost(std::string host) {
  host = lowercased(std::move(host));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as four decimal parts.
  if (!host.starts_with("127.")) return false;
  int parts = 1;
  int digits = 0;
  for (char c : host) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 4 && digits > 0;
}

}  // namespace

bool isAllowedWebSocketRequest(const platform::network::URLRequest& request) {
  const std::optional<std::string> scheme = request.url().scheme();
  if (!scheme) return false;
  const std::string lower = lowercased(*scheme);
  if (lower == "wss") return true;
  if (lower != "ws") return false;
  const std::optional<std::string> host = request.url().host();
  return host && isLoopbackHost(*host);
}

void StreamWebSocket::connect() {
  if (isAllowedWebSocketRequest(socket_->request())) {
    socket_->connect();
    return;
  }
  const foundation::Logger logger(foundation::Logger::Name::capi());
  logger.error("[websocket] Refused a WebSocket connection that is not encrypted");
  platform::foundation::OperationQueue::main().addOperation([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return;
    if (auto onDisconnect = self->onDisconnect()) {
      onDisconnect(foundation::Error(network::WebSocketError("Only encrypted connections are allowed",
                                                             insecureConnectionRefusedCode,
                                                             network::WebSocketError::Origin::clientSide)));
    }
  });
}

StreamWebSocket::StreamWebSocket(platform::network::URLRequest request,
                                 std::optional<std::vector<std::string>> protocols, WebSocketStream stream)
    : stream_(stream), socket_(network::NativeWebSocket::make(withProtocols(std::move(request), protocols))) {}

std::optional<network::WebSocketError> StreamWebSocket::transformError(
    const std::optional<foundation::Error>& error) const {
  if (!error) return std::nullopt;
  const auto* webSocketError = error->as<network::WebSocketError>();
  if (webSocketError == nullptr) return std::nullopt;
  return network::WebSocketError(webSocketError->message, webSocketError->code,
                                 network::WebSocketError::Origin::serverSide);
}

std::shared_ptr<network::WebSocketType> DefaultWebSocketFactory::makeWebSocket(
    const platform::network::URLRequest& request) {
  return makeLibrarySocket(request, enableSOCKSProxy_);
}

std::shared_ptr<network::WebSocketType> ExperimentWebSocketFactory::makeWebSocket(
    const platform::network::URLRequest& request) {
  if (useNativeSocketIfAvailable_ && nativeSocketAvailable_ && nativeSocketAvailable_() &&
      isAllowedWebSocketRequest(request)) {
    return network::makeNativeWebSocket(request);
  }
  return makeLibrarySocket(request, enableSOCKSProxy_);
}

}  // namespace lx::coreapi
