#pragma once

// The sign-in layer's three environments taken from this library's facts: the client
// environment and the URL environment read the backend environment and the app service; the
// redirect handler forwards the application's incoming URLs to the sign-in listeners.
//
// Guarantees:
// - The client and URL adapters read their sources every time a member is asked for; nothing
//   is cached, so a value a source makes on first use (the container identifier) is seen at
//   once. They add, remove and encode nothing.
// - The redirect adapter registers itself, weakly, with the deep-link service when made, and
//   stays registered for its whole life. Each incoming URL is offered to every live sign-in
//   listener, also after one took it, synchronously on the delivering thread; the answer is
//   true when at least one took it. The adapter does not look at the URL itself.
// - No locks: the listener lists are used from the thread that delivers URLs (the main
//   thread in the application).
//
//   auto redirects = OAuth2RedirectHandlerAdapter::make(deepLinkService);
//   auto manager = OAuth2UnifiedSigninManager::make(
//       std::make_shared<OAuth2ClientEnvironmentAdapter>(appService, environment),
//       std::make_shared<OAuth2URLEnvironmentAdapter>(environment), redirects, ...);

#include <memory>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/UnifiedSignin/UnifiedSigninManager.h"
#include "LXServices/AppService.h"
#include "LXServices/BackendEnvironment.h"

namespace lx::services {

class DeepLinkService;

// Someone who wants the application's incoming URLs.
class DeepLinkServiceListener {
 public:
  virtual ~DeepLinkServiceListener() = default;
  // True when the listener took `didReceive`.
  virtual bool deepLinkService(DeepLinkService& service, const platform::foundation::URL& didReceive) = 0;
};

// The application's source of incoming URLs (its own scheme and universal links). The
// application implements it; listeners are held weakly.
class DeepLinkService {
 public:
  virtual ~DeepLinkService() = default;
  [[nodiscard]] virtual foundation::MulticastDelegate<DeepLinkServiceListener>& listeners() = 0;
};

class OAuth2ClientEnvironmentAdapter final : public oauth2::OAuth2ClientEnvironment {
 public:
  OAuth2ClientEnvironmentAdapter(std::shared_ptr<AppService> appService,
                                 std::shared_ptr<const BackendEnvironment> backendEnvironment)
      : appService_(std::move(appService)), backendEnvironment_(std::move(backendEnvironment)) {}

  // The backend environment's clientName, clientType and origin (never absent).
  [[nodiscard]] std::string clientName() const override { return backendEnvironment_->clientName(); }
  [[nodiscard]] std::string clientType() const override { return backendEnvironment_->clientType(); }
  [[nodiscard]] std::optional<std::string> origin() const override { return backendEnvironment_->origin(); }
  // The app service's bundle version and container identifier.
  [[nodiscard]] std::string currentBundleVersion() const override {
    return appService_->bundleSettings()->currentBundleVersion();
  }
  [[nodiscard]] std::string containerID() const override { return appService_->containerID(); }

  [[nodiscard]] const std::shared_ptr<AppService>& appService() const { return appService_; }
  [[nodiscard]] const std::shared_ptr<const BackendEnvironment>& backendEnvironment() const {
    return backendEnvironment_;
  }

 private:
  std::shared_ptr<AppService> appService_;
  std::shared_ptr<const BackendEnvironment> backendEnvironment_;
};

class OAuth2URLEnvironmentAdapter final : public oauth2::OAuth2URLEnvironment {
 public:
  explicit OAuth2URLEnvironmentAdapter(std::shared_ptr<const BackendEnvironment> backendEnvironment)
      : backendEnvironment_(std::move(backendEnvironment)) {}

  // The backend environment's members of the same names.
  [[nodiscard]] platform::foundation::URL authServiceURL() const override {
    return backendEnvironment_->authServiceURL();
  }
  [[nodiscard]] platform::foundation::URL unifiedSigninURL() const override {
    return backendEnvironment_->unifiedSigninURL();
  }
  [[nodiscard]] platform::foundation::URL unifiedSignupURL() const override {
    return backendEnvironment_->unifiedSignupURL();
  }
  [[nodiscard]] platform::foundation::URL businessJoinRedirectURL() const override {
    return backendEnvironment_->businessJoinRedirectURL();
  }
  [[nodiscard]] platform::foundation::URL sessionTransferInitiateURL() const override {
    return backendEnvironment_->sessionTransferInitiateURL();
  }

  [[nodiscard]] const std::shared_ptr<const BackendEnvironment>& backendEnvironment() const {
    return backendEnvironment_;
  }

 private:
  std::shared_ptr<const BackendEnvironment> backendEnvironment_;
};

class OAuth2RedirectHandlerAdapter final : public oauth2::OAuth2RedirectHandler,
                                           public DeepLinkServiceListener,
                                           public std::enable_shared_from_this<OAuth2RedirectHandlerAdapter> {
 public:
  // An adapter with no sign-in listeners, already added to deepLinkService's listeners.
  [[nodiscard]] static std::shared_ptr<OAuth2RedirectHandlerAdapter> make(std::shared_ptr<DeepLinkService> deepLinkService);

  // The sign-in layer's listeners, held weakly.
  [[nodiscard]] foundation::MulticastDelegate<oauth2::OAuth2RedirectHandlerListener>& listeners() override {
    return listeners_;
  }
  [[nodiscard]] const std::shared_ptr<DeepLinkService>& deepLinkService() const { return deepLinkService_; }

  // Offers `didReceive` to every live sign-in listener; true when one took it.
  bool deepLinkService(DeepLinkService& service, const platform::foundation::URL& didReceive) override;

 private:
  explicit OAuth2RedirectHandlerAdapter(std::shared_ptr<DeepLinkService> deepLinkService)
      : deepLinkService_(std::move(deepLinkService)) {}

  foundation::MulticastDelegate<oauth2::OAuth2RedirectHandlerListener> listeners_;
  std::shared_ptr<DeepLinkService> deepLinkService_;
};

}  // namespace lx::services
