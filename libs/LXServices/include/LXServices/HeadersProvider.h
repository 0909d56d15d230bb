#pragma once

// The identification headers and the older-scheme auth cookies of every backend request.
//
// Guarantees:
// - The static headers ("Origin", "X-Client-Type", "X-Client-Version", "X-Container-Id")
//   are computed once, on the first getHTTPHeaders() from any thread, and never refreshed.
// - Each getHTTPHeaders() adds, from the auth data provider as it is at that moment, the
//   "Cookie" field (lxauth, csrf-token, tdi; ";"-joined, no blanks), "X-CSRF-Token", and
//   "Lexivolta-Auth-Policy: enrollment-token <token>" when an enrollment token was given.
// - A value that could change the structure of the request is left out and a warning names
//   only the field: a header value holding CR, LF or NUL, a cookie value also holding ";".
// - The auth data provider is held weakly; once released it reads as absent. Setting and
//   reading it is safe from any thread.
// - No cookie, token or header value is ever written to a log.
//
//   auto headers = std::make_shared<HeadersProvider>(app, environment, std::nullopt);
//   headers->setAuthDataProvider(authenticationManager);
//   request.attach(headers->getHTTPHeaders());

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXServices/AppService.h"

namespace lx::services {

class BackendEnvironment;

// The source of the signed-in user's older-style auth data and trusted-device identifier.
// Implementations answer from any thread.
class AuthDataProvider {
 public:
  virtual ~AuthDataProvider() = default;
  // The auth data; null when no user is signed in that way.
  [[nodiscard]] virtual std::shared_ptr<const oauth2::UserAuthDataProtocol> authData() const = 0;
  [[nodiscard]] virtual std::optional<std::string> trustedDeviceIdentifier() const = 0;
  [[nodiscard]] virtual bool isAuthorized() const = 0;
};

class HeadersProvider final : public network::RequestAuthorizerHeadersProvider {
 public:
  // Stores the values; nothing is read from them until the first getHTTPHeaders().
  HeadersProvider(std::shared_ptr<AppService> appService, std::shared_ptr<const BackendEnvironment> backendEnvironment,
                  std::optional<std::string> lexivoltaEnrollmentToken);
  HeadersProvider(const HeadersProvider&) = delete;
  HeadersProvider& operator=(const HeadersProvider&) = delete;

  [[nodiscard]] const std::shared_ptr<AppService>& app() const { return app_; }
  [[nodiscard]] const std::shared_ptr<const BackendEnvironment>& backendEnvironment() const {
    return backendEnvironment_;
  }
  [[nodiscard]] const std::optional<std::string>& lexivoltaEnrollmentToken() const {
    return lexivoltaEnrollmentToken_;
  }

  // The provider, or null when none was set or it has been released.
  [[nodiscard]] std::shared_ptr<AuthDataProvider> authDataProvider() const;
  // Held weakly.
  void setAuthDataProvider(const std::shared_ptr<AuthDataProvider>& provider);

  // The cached identification headers; none before the first getHTTPHeaders().
  [[nodiscard]] std::optional<network::HTTPHeaders> staticHeaders() const;

  [[nodiscard]] network::HTTPHeaders getHTTPHeaders() override;
  // Whether the auth data provider is present and has a trusted-device identifier.
  [[nodiscard]] bool hasTrustedDeviceID() override;
  // Whether the auth data provider is present and has auth data.
  [[nodiscard]] bool hasAuthHeaders() override;

 private:
  const network::HTTPHeaders& cachedStaticHeaders();

  std::shared_ptr<AppService> app_;
  std::shared_ptr<const BackendEnvironment> backendEnvironment_;
  std::optional<std::string> lexivoltaEnrollmentToken_;

  mutable std::mutex authDataProviderLock_;
  std::weak_ptr<AuthDataProvider> authDataProvider_;

  std::once_flag staticHeadersOnce_;
  std::atomic<bool> staticHeadersReady_{false};
  network::HTTPHeaders staticHeaders_;
};

}  // namespace lx::services
