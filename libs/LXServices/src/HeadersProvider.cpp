#include "LXServices/HeadersProvider.h"

#include <string_view>

#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXServices/BackendEnvironment.h"

namespace lx::services {

namespace {

using network::HTTPCookieName;
using network::HTTPCookies;
using network::HTTPHeaderName;
using network::HTTPHeaders;

const foundation::Logger& logger() {
  static const foundation::Logger instance(foundation::Logger::Name::network());
  return instance;
}

// CR, LF and NUL end a header line; ";" also ends a cookie.
// One memchr per character: long tokens are scanned at memory speed.
bool holdsAny(std::string_view value, std::string_view characters) {
  for (const char c : characters) {
    if (value.find(c) != std::string_view::npos) return true;
  }
  return false;
}
bool isSafeHeaderValue(std::string_view value) { return !holdsAny(value, std::string_view("\r\n\0", 3)); }
bool isSafeCookieValue(std::string_view value) { return !holdsAny(value, std::string_view("\r\n\0;", 4)); }

// Only the field's name is logged, never its value.
void setHeader(HTTPHeaders& headers, const HTTPHeaderName& name, std::string value) {
  if (!isSafeHeaderValue(value)) {
    logger().warn([&] {
      return foundation::Logger::Message("Left out header ", name.rawValue, ": its value holds a line break or NUL");
    });
    return;
  }
  headers.set(name, std::move(value));
}

void setCookie(HTTPCookies& cookies, const HTTPCookieName& name, const std::string& value) {
  if (!isSafeCookieValue(value)) {
    logger().warn([&] {
      return foundation::Logger::Message("Left out cookie ", name.rawValue,
                                         ": its value holds \";\", a line break or NUL");
    });
    return;
  }
  cookies.set(name, value);
}

}  // namespace

HeadersProvider::HeadersProvider(std::shared_ptr<AppService> appService,
                                 std::shared_ptr<const BackendEnvironment> backendEnvironment,
                                 std::optional<std::string> lexivoltaEnrollmentToken)
    : app_(std::move(appService)),
      backendEnvironment_(std::move(backendEnvironment)),
      lexivoltaEnrollmentToken_(std::move(lexivoltaEnrollmentToken)) {}

std::shared_ptr<AuthDataProvider> HeadersProvider::authDataProvider() const {
  std::lock_guard lock(authDataProviderLock_);
  return authDataProvider_.lock();
}

void HeadersProvider::setAuthDataProvider(const std::shared_ptr<AuthDataProvider>& provider) {
  std::lock_guard lock(authDataProviderLock_);
  authDataProvider_ = provider;
}

std::optional<HTTPHeaders> HeadersProvider::staticHeaders() const {
  if (!staticHeadersReady_.load(std::memory_order_acquire)) return std::nullopt;
  return staticHeaders_;
}

const HTTPHeaders& HeadersProvider::cachedStaticHeaders() {
  std::call_once(staticHeadersOnce_, [this] {
    HTTPHeaders headers;
    setHeader(headers, HTTPHeaderName::origin(), std::string(backendEnvironment_->origin()));
    setHeader(headers, HTTPHeaderName::clientType(), std::string(backendEnvironment_->clientType()));
    setHeader(headers, HTTPHeaderName::clientVersion(), std::string(app_->bundleSettings()->currentBundleVersion()));
    setHeader(headers, HTTPHeaderName::containerID(), app_->containerID());
    staticHeaders_ = std::move(headers);
    staticHeadersReady_.store(true, std::memory_order_release);
  });
  return staticHeaders_;
}

HTTPHeaders HeadersProvider::getHTTPHeaders() {
  HTTPHeaders headers = cachedStaticHeaders();
  HTTPCookies cookies;

  if (auto provider = authDataProvider()) {
    if (auto authData = provider->authData()) {
      setCookie(cookies, HTTPCookieName::authToken(), authData->authToken());
      if (const auto& csrfToken = authData->csrfToken()) {
        setHeader(headers, HTTPHeaderName::csrfToken(), *csrfToken);
        setCookie(cookies, HTTPCookieName::csrfToken(), *csrfToken);
      }
    }
  }
  if (auto provider = authDataProvider()) {
    if (auto trustedDeviceID = provider->trustedDeviceIdentifier()) {
      setCookie(cookies, HTTPCookieName::trustedDeviceID(), *trustedDeviceID);
    }
  }
  // Every cookie value was checked, and the names are fixed.
  if (!cookies.isEmpty()) headers.set(HTTPHeaderName::cookie(), cookies.httpHeader());
  if (lexivoltaEnrollmentToken_) {
    setHeader(headers, HTTPHeaderName::lexivoltaAuthPolicy(),
              network::HTTPHeaderKnownValues::enrollmentToken(*lexivoltaEnrollmentToken_));
  }
  return headers;
}

bool HeadersProvider::hasTrustedDeviceID() {
  auto provider = authDataProvider();
  return provider && provider->trustedDeviceIdentifier().has_value();
}

bool HeadersProvider::hasAuthHeaders() {
  auto provider = authDataProvider();
  return provider && provider->authData() != nullptr;
}

}  // namespace lx::services
