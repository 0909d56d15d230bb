#include "LXNetwork/WebSocket/NetworkDiagnosticsLogger.h"

#include "LXFoundation/Logging/SystemLog.h"
#include "LXNetwork/WebSocket/WebSocketError.h"

namespace lx::network {

namespace NS = foundation::NetworkSettings;
using platform::foundation::URL;
using platform::network::URLError;
using platform::network::WebSocketChallengeDisposition;

namespace {

std::string orNil(const std::optional<std::string>& text) { return text ? *text : "<nil>"; }

// The lookup URL of a WebSocket URL: the same URL with the scheme "https".
std::optional<URL> httpsURL(const URL& url) {
  const std::string& text = url.absoluteString();
  const auto colon = text.find(':');
  if (colon == std::string::npos || !url.scheme()) return std::nullopt;
  return URL::fromString("https" + text.substr(colon));
}

}  // namespace

bool isValidUTF8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t scalar = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      scalar = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      scalar = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      scalar = (scalar << 6) | (next & 0x3F);
    }
    if ((length == 3 && scalar < 0x800) || (length == 4 && (scalar < 0x10000 || scalar > 0x10FFFF)) ||
        (scalar >= 0xD800 && scalar <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

const std::shared_ptr<DiagnosticsLog>& DiagnosticsLog::networkDiagnostics() {
  static const auto* log = new std::shared_ptr<DiagnosticsLog>(std::make_shared<DiagnosticsLog>("com.lexivolta", "network-diagnostics"));
  return *log;
}

void DiagnosticsLog::write(Level level, std::string_view text) const {
  foundation::SystemLog::write(subsystem_, category_,
                               level == Level::error ? foundation::SystemLogType::error : foundation::SystemLogType::default_,
                               text);
}

NetworkDiagnosticsLogger::NetworkDiagnosticsLogger(std::shared_ptr<DiagnosticsLog> logger, ProxyLookup proxyLookup)
    : logger_(std::move(logger)), proxyLookup_(std::move(proxyLookup)) {
  if (!proxyLookup_) proxyLookup_ = [](const URL& url) { return NS::proxySettings(url); };
}

void NetworkDiagnosticsLogger::willConnect(const platform::network::URLRequest& request) const {
  if (!logger_->isEnabled(DiagnosticsLog::Level::info)) return;
  const auto lookupURL = httpsURL(request.url());
  if (!lookupURL) return;
  const auto proxy = proxyLookup_(*lookupURL);
  if (!proxy) return;
  logger_->write(DiagnosticsLog::Level::info, "will connect to " + platform::network::redactedURLString(request.url()) +
                                                  ", found proxy configuration " + describeProxy(*proxy));
}

void NetworkDiagnosticsLogger::didCreateSession(const Configuration& configuration) const {
  info([&] { return "create session for connection " + describe(configuration); });
}

void NetworkDiagnosticsLogger::didCreateTask(const Task& task) const {
  info([&] { return "create and resume task " + describe(task); });
}

void NetworkDiagnosticsLogger::taskDidOpen(const Task& task, const std::optional<std::string>& protocol) const {
  info([&] { return "task opened with protocol " + orNil(protocol) + " " + describe(task); });
}

void NetworkDiagnosticsLogger::didReceiveChallenge(const Challenge& challenge, const Configuration& session) const {
  info([&] { return "received session level auth challenge " + describe(session) + " " + describe(challenge); });
}

void NetworkDiagnosticsLogger::didReceiveChallenge(const Challenge& challenge, const Task& task) const {
  info([&] { return "received task level auth challenge " + describe(task) + " " + describe(challenge); });
}

void NetworkDiagnosticsLogger::taskDidReceiveError(const Task& task, const URLError& error) const {
  // The closing "}" stands in the system's format string.
  this->error([&] { return "task received error message " + describe(task) + " '" + describe(error) + "}"; });
}

void NetworkDiagnosticsLogger::didHandleChallenge(WebSocketChallengeDisposition disposition) const {
  info([&] { return std::string(describeDisposition(disposition)) + " on challenge"; });
}

void NetworkDiagnosticsLogger::didSendMessage(std::string_view message) const {
  info([&] { return "sent message (" + std::to_string(message.size()) + " bytes)"; });
}

void NetworkDiagnosticsLogger::didFailToSendMessage(const URLError& error) const {
  info([&] { return "failed to sent message " + describe(error); });
}

void NetworkDiagnosticsLogger::didReceiveMessage(std::string_view message) const {
  info([&] { return "received message (" + std::to_string(message.size()) + " bytes)"; });
}

void NetworkDiagnosticsLogger::willCancelTask(const Task& task, std::optional<std::int64_t> closeCode,
                                              bool immediately) const {
  info([&] {
    if (immediately || !closeCode) return "called disconnect, cancel task immediately " + describe(task);
    return "called disconnect, cancel task with " + describeCloseCode(*closeCode) + " " + describe(task);
  });
}

void NetworkDiagnosticsLogger::taskDidClose(const Task& task, std::int64_t code,
                                            const std::optional<platform::foundation::Data>& reason) const {
  info([&] {
    if (reason) {
      const std::string_view text(reinterpret_cast<const char*>(reason->data()), reason->size());
      if (isValidUTF8(text)) {
        return "task did close with code " + describeCloseCode(code) + " and reason " + std::string(text) + " " +
               describe(task);
      }
    }
    return "task did close with code " + describeCloseCode(code) + " " + describe(task);
  });
}

void NetworkDiagnosticsLogger::taskDidComplete(const Task& task, const std::optional<URLError>& error) const {
  if (error) {
    this->error([&] { return "task completed with error " + describe(task) + " " + describe(*error); });
  } else {
    info([&] { return "task completed " + describe(task); });
  }
}

std::string NetworkDiagnosticsLogger::describe(const Configuration& configuration) {
  std::string_view policy = "<unknown>";
  switch (configuration.httpCookieAcceptPolicy) {
    case 0: policy = "always"; break;
    case 1: policy = "never"; break;
    case 2: policy = "onlyFromMainDocumentDomain"; break;
    default: break;
  }
  return "<URLSessionConfiguration: cookie_accept_policy=" + std::string(policy) +
         ", should_set_cookies=" + (configuration.httpShouldSetCookies ? "true" : "false") +
         ", cookie_storage=" + orNil(configuration.cookieStorageDescription) +
         ", tls_min=" + std::string(describeTLSVersion(configuration.tlsMinimumSupportedProtocolVersion)) +
         ", tls_max=" + std::string(describeTLSVersion(configuration.tlsMaximumSupportedProtocolVersion)) +
         ", credential_store=" + orNil(configuration.credentialStorageDescription) + ">";
}

std::string NetworkDiagnosticsLogger::describe(const Task& task) {
  const auto& request = task.currentRequest();
  const std::string url = request ? platform::network::redactedURLString(request->url()) : "<nil>";
  return "<URLSessionWebSocketTask: state=" + std::string(platform::network::rawName(task.state())) + ", url=" + url + ">";
}

std::string NetworkDiagnosticsLogger::describe(const platform::network::WebSocketProtectionSpace& space) {
  return "<URLProtectionSpace: method=" + space.authenticationMethod + ", host=" + space.host +
         ", port=" + std::to_string(space.port) + ", protocol=" + orNil(space.protocol) +
         ", proxy_type=" + orNil(space.proxyType) + ", realm=" + orNil(space.realm) + ">";
}

std::string NetworkDiagnosticsLogger::describe(const Challenge& challenge) {
  return "<URLAuthenticationChallenge: protection_space=" + describe(challenge.protectionSpace) +
         ", prev_failure_count=" + std::to_string(challenge.previousFailureCount) +
         ", proposed_credential=" + orNil(challenge.proposedCredentialDescription) +
         ", last_error=" + (challenge.error ? challenge.error->localizedDescription() : std::string("<nil>")) + ">";
}

std::string NetworkDiagnosticsLogger::describe(const URLError& error) {
  std::string text = "Error Domain=" + error.domain + " Code=" + std::to_string(error.code) + " \"" +
                     error.localizedDescription() + "\"";
  if (!error.userInfo.empty()) {
    text += " UserInfo={";
    bool first = true;
    for (const auto& [key, value] : error.userInfo) {
      if (!first) text += ", ";
      first = false;
      const bool isURL = key == platform::network::kWebSocketFailingURLErrorKey ||
                         key == URLError::failingURLStringKey;
      text += key + "=" + (isURL ? platform::network::redactedURLString(value) : value);
    }
    text += "}";
  }
  return text;
}

std::string NetworkDiagnosticsLogger::describeCloseCode(std::int64_t code) {
  return std::string(closeCodeName(code)) + " (" + std::to_string(code) + ")";
}

std::string_view NetworkDiagnosticsLogger::describeTLSVersion(int version) {
  switch (version) {
    case 0x0301: return "1.0";
    case 0x0302: return "1.1";
    case 0x0303: return "1.2";
    case 0x0304: return "1.3";
    case 0xFEFF: return "DTLS 1.0";
    case 0xFEFD: return "DTLS 1.2";
    default: return "<unknown>";
  }
}

std::string_view NetworkDiagnosticsLogger::describeDisposition(WebSocketChallengeDisposition disposition) {
  switch (disposition) {
    case WebSocketChallengeDisposition::useCredential: return "useCredential";
    case WebSocketChallengeDisposition::performDefaultHandling: return "performDefaultHandling";
    case WebSocketChallengeDisposition::cancelAuthenticationChallenge: return "cancelAuthenticationChallenge";
    case WebSocketChallengeDisposition::rejectProtectionSpace: return "rejectProtectionSpace";
  }
  return "<unknown>";
}

std::string NetworkDiagnosticsLogger::describeProxy(const NS::ProxySettings& proxy) {
  std::string text = "[";
  bool first = true;
  const auto add = [&](std::string_view key, const std::string& value) {
    if (!first) text += ", ";
    first = false;
    text += std::string(key) + ": " + value;
  };
  if (const auto it = proxy.find(std::string(NS::kCFProxyTypeKey)); it != proxy.end()) {
    if (const auto* type = std::any_cast<std::string>(&it->second)) add(NS::kCFProxyTypeKey, *type);
  }
  if (const auto it = proxy.find(std::string(NS::kCFProxyHostNameKey)); it != proxy.end()) {
    if (const auto* host = std::any_cast<std::string>(&it->second)) add(NS::kCFProxyHostNameKey, *host);
  }
  if (const auto it = proxy.find(std::string(NS::kCFProxyPortNumberKey)); it != proxy.end()) {
    if (const auto* port = std::any_cast<int>(&it->second)) add(NS::kCFProxyPortNumberKey, std::to_string(*port));
  }
  return text + "]";
}

}  // namespace lx::network
