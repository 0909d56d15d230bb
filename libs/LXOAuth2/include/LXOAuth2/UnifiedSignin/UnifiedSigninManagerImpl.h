#pragma once

// UnifiedSigninManagerImpl: the browser sign-in of the older cookie token. The sign-in pages
// open with a PKCE challenge; the redirect proves itself by carrying that challenge back
// (there is no state value); the code is exchanged through OAuthService for the "lxauth"
// and CSRF cookies. The pages may also hand the user over to native Google or Apple sign-in.
//
// Guarantees (besides those of UnifiedSigninManager):
// - Only a customScheme redirect URL type is supported; a universal link is a programming
//   error that stops the process when a flow starts.
// - A redirect matches when its host and scheme equal the redirect URL's exactly (no case
//   folding); its path is not compared. It is consumed only while a flow is pending and
//   only when its "code_challenge" equals the challenge of the pending verifier.
// - No log entry carries a query, a code, a verifier or a challenge.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "Foundation/URL.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXOAuth2/UnifiedSignin/OAuthService.h"
#include "LXOAuth2/UnifiedSignin/UnifiedSigninManager.h"
#include "LXOAuth2/Utils/AuthUtility.h"

namespace lx::oauth2 {

// Options of the sign-in pages and the redirect URL.
struct UnifiedSigninManagerTraits {
  struct DisabledSignupMethods {
    enum class AuthProvider { apple, facebook, google };
    enum class Kind { some, none, social };

    [[nodiscard]] static DisabledSignupMethods some(std::set<AuthProvider> providers) {
      return {Kind::some, std::move(providers)};
    }
    [[nodiscard]] static DisabledSignupMethods none() { return {Kind::none, {}}; }
    [[nodiscard]] static DisabledSignupMethods social() { return {Kind::social, {}}; }

    Kind kind = Kind::none;
    // The providers of some; empty otherwise.
    std::set<AuthProvider> providers;
    friend bool operator==(const DisabledSignupMethods&, const DisabledSignupMethods&) = default;
  };

  UnifiedSigninManagerTraits(bool enableSignInWithApple, DisabledSignupMethods disabledSignupMethods,
                             UnifiedSigninRedirectURLType redirectURLType)
      : enableSignInWithApple(enableSignInWithApple),
        disabledSignupMethods(std::move(disabledSignupMethods)),
        redirectURLType(std::move(redirectURLType)) {}

  bool enableSignInWithApple;
  DisabledSignupMethods disabledSignupMethods;
  UnifiedSigninRedirectURLType redirectURLType;
};

using AuthProvider = UnifiedSigninManagerTraits::DisabledSignupMethods::AuthProvider;

// "apple", "facebook", "google".
[[nodiscard]] std::string_view rawValue(AuthProvider provider);
// The provider of exactly that text; none for any other.
[[nodiscard]] std::optional<AuthProvider> authProvider(std::string_view rawValue);

class UnifiedSigninManagerStateMachineObserver;

// The flow of one older browser sign-in; the same rules as the OAuth2 machine: one event at
// a time on the caller's thread, every accepted event stored and then told to the observer,
// other events ignored.
class UnifiedSigninManagerStateMachine {
 public:
  enum class RedirectDestination { google, apple };

  struct State {
    struct unifiedSignIn {
      std::string codeVerifier;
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
      UserAuthData authData;
      std::optional<std::string> trustedDeviceID;
      UnifiedSigninManagerAuthIntent authIntent;
      friend bool operator==(const signedIn&, const signedIn&) = default;
    };
    struct redirectedToSocialSignin {
      RedirectDestination destination;
      UnifiedSigninManagerAuthIntent authIntent;
      friend bool operator==(const redirectedToSocialSignin&, const redirectedToSocialSignin&) = default;
    };
    struct idle {
      friend bool operator==(const idle&, const idle&) = default;
    };

    std::variant<unifiedSignIn, exchangingCode, signedIn, redirectedToSocialSignin, idle> value = idle{};

    template <class C>
    [[nodiscard]] const C* as() const {
      return std::get_if<C>(&value);
    }
    friend bool operator==(const State&, const State&) = default;
  };

  struct Event {
    struct startSignIn {
      std::string codeVerifier;
      UnifiedSigninManagerAuthIntent authIntent;
    };
    struct redirectToSignin {
      std::string code;
      std::optional<UnifiedSigninManagerAuthIntent> resolvedAuthIntent;
    };
    struct redirectToSocial {
      RedirectDestination redirectDestination;
    };
    struct exchangeCodePassed {
      UserAuthData authData;
      std::optional<std::string> trustedDeviceID;
    };
    struct exchangeCodeFailed {};
    struct cancel {};

    std::variant<startSignIn, redirectToSignin, redirectToSocial, exchangeCodePassed, exchangeCodeFailed, cancel> value;
  };

  UnifiedSigninManagerStateMachine() = default;
  UnifiedSigninManagerStateMachine(const UnifiedSigninManagerStateMachine&) = delete;
  UnifiedSigninManagerStateMachine& operator=(const UnifiedSigninManagerStateMachine&) = delete;

  [[nodiscard]] const State& state() const { return state_; }
  void setObserver(std::weak_ptr<UnifiedSigninManagerStateMachineObserver> observer) { observer_ = std::move(observer); }
  void send(Event event);

 private:
  std::weak_ptr<UnifiedSigninManagerStateMachineObserver> observer_;
  State state_;
};

class UnifiedSigninManagerStateMachineObserver {
 public:
  virtual ~UnifiedSigninManagerStateMachineObserver() = default;
  virtual void stateMachineDidEnter(const UnifiedSigninManagerStateMachine::State& state) = 0;
};

class UnifiedSigninManagerImpl final : public UnifiedSigninManager,
                                       public OAuth2RedirectHandlerListener,
                                       public UnifiedSigninManagerStateMachineObserver,
                                       public std::enable_shared_from_this<UnifiedSigninManagerImpl> {
 public:
  // A manager in idle, without delegate, added to redirectHandler's listeners.
  [[nodiscard]] static std::shared_ptr<UnifiedSigninManagerImpl> make(
      std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
      std::shared_ptr<OAuth2RedirectHandler> redirectHandler, std::shared_ptr<OAuthService> oauthService,
      UnifiedSigninManagerTraits traits, std::shared_ptr<AuthUtility> authUtility, std::string containerID);

  [[nodiscard]] UnifiedSigninManagerState state() const override;
  [[nodiscard]] std::shared_ptr<UnifiedSigninManagerDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UnifiedSigninManagerDelegate>& delegate) override { delegate_ = delegate; }
  [[nodiscard]] std::optional<platform::foundation::URL> startUnifiedSignin(
      const UnifiedSigninManagerAuthIntent& intent) override;
  bool handleSigninRedirectURL(const platform::foundation::URL& url) override;
  void cancel() override;

  bool redirectHandler(OAuth2RedirectHandler& handler, const platform::foundation::URL& canHandle) override;
  void stateMachineDidEnter(const UnifiedSigninManagerStateMachine::State& state) override;

  [[nodiscard]] const UnifiedSigninManagerStateMachine& stateMachine() const { return stateMachine_; }
  [[nodiscard]] const UnifiedSigninManagerTraits& traits() const { return traits_; }

 private:
  UnifiedSigninManagerImpl(std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                           std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                           std::shared_ptr<OAuth2RedirectHandler> redirectHandler,
                           std::shared_ptr<OAuthService> oauthService, UnifiedSigninManagerTraits traits,
                           std::shared_ptr<AuthUtility> authUtility, std::string containerID);

  [[nodiscard]] bool matchesRedirectURL(const platform::foundation::URL& url) const;
  bool handleRedirectURL(const platform::foundation::URL& url, const std::string& codeChallenge);
  void exchangeCode(const std::string& code, const std::string& codeVerifier,
                    const UnifiedSigninManagerAuthIntent& authIntent);

  std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment_;
  std::shared_ptr<OAuth2URLEnvironment> urlEnvironment_;
  std::shared_ptr<OAuth2RedirectHandler> redirectHandler_;
  std::shared_ptr<OAuthService> oauthService_;
  UnifiedSigninManagerStateMachine stateMachine_;
  foundation::Logger logger_;
  UnifiedSigninManagerTraits traits_;
  std::shared_ptr<AuthUtility> authUtility_;
  std::string containerID_;
  std::weak_ptr<UnifiedSigninManagerDelegate> delegate_;
};

}  // namespace lx::oauth2
