#pragma once

// WebSocket tasks of a URL session: one client connection each, over plain TCP (ws) or TLS
// (wss), optionally through an HTTP CONNECT proxy.
//
// Guarantees:
// - Every delegate event and every send and receive completion runs on the session's
//   delegate queue, one at a time in the order they happened; a task's didComplete comes
//   last of its events.
// - TLS verifies the peer's chain against the system's trust anchors (OpenSSL's default
//   paths, so SSL_CERT_FILE and SSL_CERT_DIR apply) and the URL's host name or IP address.
//   No delegate answer turns that off.
// - A message larger than maximumMessageSize is never held whole: reading stops, the
//   connection is closed with code 1009 (messageTooBig) and the receive fails with the POSIX
//   error 40 (message too long) in domain kNWErrorDomainPOSIX.
// - A session holds its delegate until it has been invalidated and its last task completed.
// - A task reads ahead of its receives by at most 16 messages or 4 MiB (and one message),
//   so a slow receiver holds little; messages read before the end are still received.
// - Handles are shared objects; every member may be called from any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Data.h"
#include "Foundation/OperationQueue.h"
#include "Network/URLError.h"
#include "Network/URLRequest.h"

namespace platform::network {

// The Network framework's POSIX error domain, in which receives fail, with the platform's
// numbers (they differ from Linux errno values).
inline constexpr std::string_view kNWErrorDomainPOSIX = "kNWErrorDomainPOSIX";
namespace NWPOSIXErrorCode {
inline constexpr std::int64_t messageTooLong = 40;  // EMSGSIZE
inline constexpr std::int64_t notConnected = 57;    // ENOTCONN
inline constexpr std::int64_t protocolError = 100;  // EPROTO
}  // namespace NWPOSIXErrorCode

// The user-information key of the failing URL object (NSURLErrorFailingURLErrorKey); the
// failing URL text is under URLError::failingURLStringKey.
inline constexpr std::string_view kWebSocketFailingURLErrorKey = "NSErrorFailingURLKey";

// The states of a session task, with the platform's raw values.
enum class WebSocketTaskState : int { running = 0, suspended = 1, canceling = 2, completed = 3 };

// One received or sent message.
struct URLSessionWebSocketMessage {
  std::variant<foundation::Data, std::string> value;

  [[nodiscard]] static URLSessionWebSocketMessage string(std::string text) { return {std::move(text)}; }
  [[nodiscard]] static URLSessionWebSocketMessage data(foundation::Data bytes) { return {std::move(bytes)}; }
  [[nodiscard]] bool isString() const { return std::holds_alternative<std::string>(value); }
};

// How a challenge is answered, with the platform's raw values.
enum class WebSocketChallengeDisposition : int {
  useCredential = 0,
  performDefaultHandling = 1,
  cancelAuthenticationChallenge = 2,
  rejectProtectionSpace = 3,
};

// NSURLAuthenticationMethodServerTrust.
inline constexpr std::string_view kWebSocketAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

struct WebSocketProtectionSpace {
  std::string authenticationMethod;
  std::string host;
  int port = 0;
  std::optional<std::string> protocol;
  std::optional<std::string> proxyType;
  std::optional<std::string> realm;
};

// A question the session asks its delegate before it goes on. A server-trust challenge is
// asked before each TLS handshake: cancelling it cancels the task; every other answer lets
// the standard verification decide.
struct WebSocketAuthChallenge {
  WebSocketProtectionSpace protectionSpace;
  std::int64_t previousFailureCount = 0;
  std::optional<std::string> proposedCredentialDescription;
  std::optional<URLError> error;
};

using ChallengeCompletion = std::function<void(WebSocketChallengeDisposition)>;

// The settings of a session, with the values the connection uses.
struct WebSocketSessionConfiguration {
  // An HTTP proxy reached with CONNECT.
  struct Proxy {
    std::string host;
    int port = 0;
    friend bool operator==(const Proxy&, const Proxy&) = default;
  };

  // 0 always, 1 never, 2 only from the main document's domain.
  int httpCookieAcceptPolicy = 2;
  bool httpShouldSetCookies = true;
  // Debug descriptions of the cookie and credential storages; none: no storage.
  std::optional<std::string> cookieStorageDescription;
  std::optional<std::string> credentialStorageDescription;
  // TLS protocol versions by their wire numbers (0x0303 is TLS 1.2).
  int tlsMinimumSupportedProtocolVersion = 0x0303;
  int tlsMaximumSupportedProtocolVersion = 0x0304;
  std::optional<Proxy> proxy;

  // The platform's default configuration.
  [[nodiscard]] static WebSocketSessionConfiguration defaultSessionConfiguration() { return {}; }
};

class WebSocketSession;
class WebSocketTask;

// What a session tells its delegate. Every call runs on the session's delegate queue.
class WebSocketSessionDelegate {
 public:
  virtual ~WebSocketSessionDelegate() = default;
  // The handshake succeeded; `protocol` is the subprotocol the server chose.
  virtual void didOpen(WebSocketSession& session, WebSocketTask& task, const std::optional<std::string>& protocol);
  // The peer's close frame arrived (code and reason bytes as sent), or the close that the
  // task started was answered.
  virtual void didClose(WebSocketSession& session, WebSocketTask& task, std::int64_t closeCode,
                        const std::optional<foundation::Data>& reason);
  // The task ended; no error after a close handshake.
  virtual void didComplete(WebSocketSession& session, WebSocketTask& task,
                           const std::optional<URLError>& error);
  // A session-level challenge; the default answers performDefaultHandling.
  virtual void didReceiveChallenge(WebSocketSession& session, const WebSocketAuthChallenge& challenge,
                                   ChallengeCompletion completion);
  // A task-level challenge; the default forwards to the session-level one.
  virtual void didReceiveTaskChallenge(WebSocketSession& session, WebSocketTask& task,
                                       const WebSocketAuthChallenge& challenge, ChallengeCompletion completion);
};

class WebSocketTask {
 public:
  using SendCompletion = std::function<void(const std::optional<URLError>&)>;
  using ReceiveResult = std::variant<URLSessionWebSocketMessage, URLError>;
  using ReceiveCompletion = std::function<void(ReceiveResult)>;

  virtual ~WebSocketTask() = default;

  [[nodiscard]] virtual std::uint64_t taskIdentifier() const = 0;
  [[nodiscard]] virtual WebSocketTaskState state() const = 0;
  [[nodiscard]] virtual const std::optional<URLRequest>& originalRequest() const = 0;
  [[nodiscard]] virtual const std::optional<URLRequest>& currentRequest() const = 0;

  // The largest message a receive accepts, in bytes (1 MiB unless set). Set before resume().
  [[nodiscard]] virtual std::int64_t maximumMessageSize() const = 0;
  virtual void setMaximumMessageSize(std::int64_t bytes) = 0;

  // Starts connecting (once; later calls do nothing).
  virtual void resume() = 0;
  // Ends the task without a close frame: it completes with the cancellation error.
  virtual void cancel() = 0;
  // Sends a close frame with `closeCode` and `reason` when open; didClose and didComplete
  // follow when the peer answers. Before the connection opened, the same as cancel().
  virtual void cancel(std::int64_t closeCode, const std::optional<foundation::Data>& reason) = 0;

  // Sends one message once the connection is open; `completion` tells how it went.
  virtual void send(URLSessionWebSocketMessage message, SendCompletion completion) = 0;
  // Calls `completion` with the next message, or with the error that ended reading.
  virtual void receive(ReceiveCompletion completion) = 0;
};

class WebSocketSession {
 public:
  virtual ~WebSocketSession() = default;

  // A session whose events go to `delegate` on `delegateQueue`.
  [[nodiscard]] static std::shared_ptr<WebSocketSession> make(WebSocketSessionConfiguration configuration,
                                                               std::shared_ptr<WebSocketSessionDelegate> delegate,
                                                               foundation::OperationQueue delegateQueue);

  [[nodiscard]] virtual const WebSocketSessionConfiguration& configuration() const = 0;
  // A new, suspended task for `request` (webSocketTaskWithRequest:). After invalidation the
  // task completes with the cancellation error as soon as it is resumed.
  [[nodiscard]] virtual std::shared_ptr<WebSocketTask> webSocketTask(const URLRequest& request) = 0;
  // Cancels every task; the delegate is released once the last of them completed.
  virtual void invalidateAndCancel() = 0;
};

// "running", "suspended", "canceling", "completed".
[[nodiscard]] std::string_view rawName(WebSocketTaskState state);

}  // namespace platform::network
