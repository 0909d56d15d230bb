#pragma once

// OAuth2UnifiedSigninManager: browser sign-in, sign-up, upgrade and single sign-on with an
// OAuth2 authorization code and PKCE.
//
// Guarantees:
// - The authorize URL is authServiceURL + "/tokens/v4/api/oauth2/authorize" with, after its
//   own query items: code_challenge, client_id, auth_cid, response_mode=query,
//   response_type=code, scope=lexivolta.capi.all, redirect_uri, state, then the intent's item.
//   For sso the browser opens the endpoint with "originalLocation" = base64 of that URL.
// - A redirect is consumed only when it matches the redirect URL (custom scheme: host
//   exactly, scheme without regard to case), a flow is pending and its "state" equals the
//   flow's state exactly. Anything else is answered false and leaves the flow pending.
// - The code is exchanged once per accepted redirect; its failure reaches the delegate
//   captured when the exchange started, whatever happened to the flow meanwhile. A success
//   after cancel() changes nothing and tells nobody.
// - No log entry carries a query, a code, a verifier or a state value.
//
//   auto manager = OAuth2UnifiedSigninManager::make(client, urls, handler, authService,
//       std::make_shared<AuthUtilityImpl>(), tdiProvider, containerID,
//       UnifiedSigninRedirectURLType::customScheme(urlLiteral("lexivolta.mac-extension://oauth")));
//   manager->setDelegate(userManager);

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Foundation/URL.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationService.h"
#include "LXOAuth2/Authentication/PkceUtils.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/UnifiedSignin/UnifiedSigninManager.h"
#include "LXOAuth2/Utils/AuthUtility.h"

namespace lx::oauth2 {

class OAuth2UnifiedSigninManagerStateMachineObserver;

// The flow of one browser sign-in. Handles one event at a time on the caller's thread; every
// accepted event stores the new state and then tells the observer, even when the state is
// unchanged. An event the current state does not accept changes nothing and tells nobody.
class OAuth2UnifiedSigninManagerStateMachine {
 public:
  struct State {
    struct unifiedSignIn {
      std::string codeVerifier;
      OAuth2StateParam state;
      UnifiedSigninManagerAuthIntent authIntent;
      friend bool operator==(const unifiedSignIn&, const unifiedSignIn&) = default;
    };
    struct exchangingCode {
      std::string codeVerifier;
      std::string code;
      UnifiedSigninManagerAuthIntent authIntent;
      friend bool operator==(const exchangingCode&, const exchangingCode&) = default;
    };
    struct signedIn {
      OAuth2Credentials oauth2Credentials;
      DeviceAuthData deviceAuthData;
      UnifiedSigninManagerAuthIntent authIntent;
      friend bool operator==(const signedIn&, const signedIn&) = default;
    };
    struct idle {
      friend bool operator==(const idle&, const idle&) = default;
    };

    std::variant<unifiedSignIn, exchangingCode, signedIn, idle> value = idle{};

    template <class C>
    [[nodiscard]] const C* as() const {
      return std::get_if<C>(&value);
    }
    friend bool operator==(const State&, const State&) = default;
  };

  struct Event {
    struct startSignIn {
      std::string codeVerifier;
      OAuth2StateParam state;
      UnifiedSigninManagerAuthIntent authIntent;
    };
    struct redirectToSignin {
      std::string code;
      std::optional<UnifiedSigninManagerAuthIntent> resolvedAuthIntent;
    };
    struct exchangeCodePassed {
      OAuth2Credentials oauth2Credentials;
      DeviceAuthData deviceAuthData;
    };
    struct exchangeCodeFailed {};
    struct cancel {};

    std::variant<startSignIn, redirectToSignin, exchangeCodePassed, exchangeCodeFailed, cancel> value;
  };

  OAuth2UnifiedSigninManagerStateMachine() = default;
  OAuth2UnifiedSigninManagerStateMachine(const OAuth2UnifiedSigninManagerStateMachine&) = delete;
  OAuth2UnifiedSigninManagerStateMachine& operator=(const OAuth2UnifiedSigninManagerStateMachine&) = delete;

  [[nodiscard]] const State& state() const { return state_; }
  void setObserver(std::weak_ptr<OAuth2UnifiedSigninManagerStateMachineObserver> observer) {
    observer_ = std::move(observer);
  }
  // Applies the transition table; the observer may send further events from its callback.
  void send(Event event);

 private:
  std::weak_ptr<OAuth2UnifiedSigninManagerStateMachineObserver> observer_;
  State state_;
};

class OAuth2UnifiedSigninManagerStateMachineObserver {
 public:
  virtual ~OAuth2UnifiedSigninManagerStateMachineObserver() = default;
  // Called with a copy of the state the machine just entered.
  virtual void stateMachineDidEnter(const OAuth2UnifiedSigninManagerStateMachine::State& state) = 0;
};

class OAuth2UnifiedSigninManager final : public UnifiedSigninManager,
                                         public OAuth2RedirectHandlerListener,
                                         public OAuth2UnifiedSigninManagerStateMachineObserver,
                                         public std::enable_shared_from_this<OAuth2UnifiedSigninManager> {
 public:
  // A manager in idle, without delegate, added to redirectHandler's listeners.
  [[nodiscard]] static std::shared_ptr<OAuth2UnifiedSigninManager> make(
      std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
      std::shared_ptr<OAuth2RedirectHandler> redirectHandler, std::shared_ptr<OAuth2AuthenticationService> authService,
      std::shared_ptr<AuthUtility> authUtility, std::shared_ptr<TDICredentialsProvider> tdiCredentialsProvider,
      std::string containerID, UnifiedSigninRedirectURLType redirectURLType);

  [[nodiscard]] UnifiedSigninManagerState state() const override;
  [[nodiscard]] std::shared_ptr<UnifiedSigninManagerDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UnifiedSigninManagerDelegate>& delegate) override { delegate_ = delegate; }
  [[nodiscard]] std::optional<platform::foundation::URL> startUnifiedSignin(
      const UnifiedSigninManagerAuthIntent& intent) override;
  bool handleSigninRedirectURL(const platform::foundation::URL& url) override;
  void cancel() override;

  bool redirectHandler(OAuth2RedirectHandler& handler, const platform::foundation::URL& canHandle) override;
  void stateMachineDidEnter(const OAuth2UnifiedSigninManagerStateMachine::State& state) override;

  [[nodiscard]] const OAuth2UnifiedSigninManagerStateMachine& stateMachine() const { return stateMachine_; }
  [[nodiscard]] const UnifiedSigninRedirectURLType& redirectURLType() const { return redirectURLType_; }

  // authServiceURL + "/tokens/v4/api/oauth2/authorize" (one "/" between them).
  [[nodiscard]] platform::foundation::URL unifiedSigninBaseURL(const UnifiedSigninManagerAuthIntent& intent) const;

 private:
  OAuth2UnifiedSigninManager(std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                             std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                             std::shared_ptr<OAuth2RedirectHandler> redirectHandler,
                             std::shared_ptr<OAuth2AuthenticationService> authService,
                             std::shared_ptr<AuthUtility> authUtility,
                             std::shared_ptr<TDICredentialsProvider> tdiCredentialsProvider, std::string containerID,
                             UnifiedSigninRedirectURLType redirectURLType);

  [[nodiscard]] bool matchesRedirectURL(const platform::foundation::URL& url) const;
  bool handleRedirectURL(const platform::foundation::URL& url, const OAuth2StateParam& expectedState);
  void exchangeCode(const std::string& code, const std::string& codeVerifier,
                    const UnifiedSigninManagerAuthIntent& authIntent,
                    const std::optional<std::string>& trustedDeviceID);

  std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment_;
  std::shared_ptr<OAuth2URLEnvironment> urlEnvironment_;
  std::shared_ptr<OAuth2RedirectHandler> redirectHandler_;
  std::shared_ptr<OAuth2AuthenticationService> authService_;
  OAuth2UnifiedSigninManagerStateMachine stateMachine_;
  foundation::Logger logger_;
  std::shared_ptr<AuthUtility> authUtility_;
  std::shared_ptr<TDICredentialsProvider> tdiCredentialsProvider_;
  UnifiedSigninRedirectURLType redirectURLType_;
  std::string containerID_;
  std::weak_ptr<UnifiedSigninManagerDelegate> delegate_;
};

}  // namespace lx::oauth2
