#include "LXOAuth2/UnifiedSignin/UnifiedSigninManagerImpl.h"

#include <utility>
#include <vector>

#include "Foundation/OperationQueue.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Logging/LogPlace.h"
#include "UnifiedSignin/UnifiedSigninSupport.h"

namespace lx::oauth2 {

using foundation::Error;
using foundation::Logger;
using foundation::LogLevel;
using foundation::Result;
using platform::foundation::OperationQueue;
using platform::foundation::URL;
using platform::foundation::URLQueryItem;
using StateMachine = UnifiedSigninManagerStateMachine;
using State = StateMachine::State;
using Event = StateMachine::Event;
using Kind = UnifiedSigninManagerAuthIntent::Kind;

namespace {

// Log entries name this file and the operation as the design gives them.
foundation::LogPlace logPlace(std::string_view function, std::uint32_t line) {
  return {"UnifiedSignin/UnifiedSigninManagerImpl", function, line};
}

std::string asciiLowercased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string_view rawValue(AuthProvider provider) {
  switch (provider) {
    case AuthProvider::apple:
      return "apple";
    case AuthProvider::facebook:
      return "facebook";
    case AuthProvider::google:
      return "google";
  }
  return "apple";
}

std::optional<AuthProvider> authProvider(std::string_view rawValue) {
  if (rawValue == "apple") return AuthProvider::apple;
  if (rawValue == "facebook") return AuthProvider::facebook;
  if (rawValue == "google") return AuthProvider::google;
  return std::nullopt;
}

// ---- State machine.

void UnifiedSigninManagerStateMachine::send(Event event) {
  std::optional<State> next = std::visit(
      unifiedsignin::Overloaded{
          [](Event::startSignIn& e) -> std::optional<State> {
            return State{State::unifiedSignIn{std::move(e.codeVerifier), std::move(e.authIntent)}};
          },
          [this](Event::redirectToSignin& e) -> std::optional<State> {
            const auto* pending = state_.as<State::unifiedSignIn>();
            if (!pending) return std::nullopt;
            return State{State::exchangingCode{pending->codeVerifier, std::move(e.code),
                                               e.resolvedAuthIntent.value_or(pending->authIntent)}};
          },
          [this](Event::redirectToSocial& e) -> std::optional<State> {
            const auto* pending = state_.as<State::unifiedSignIn>();
            if (!pending) return std::nullopt;
            return State{State::redirectedToSocialSignin{e.redirectDestination, pending->authIntent}};
          },
          [this](Event::exchangeCodePassed& e) -> std::optional<State> {
            const auto* exchanging = state_.as<State::exchangingCode>();
            if (!exchanging) return std::nullopt;
            return State{State::signedIn{std::move(e.authData), std::move(e.trustedDeviceID), exchanging->authIntent}};
          },
          [this](Event::exchangeCodeFailed&) -> std::optional<State> {
            if (!state_.as<State::exchangingCode>()) return std::nullopt;
            return State{State::idle{}};
          },
          [this](Event::cancel&) -> std::optional<State> {
            if (!state_.as<State::unifiedSignIn>() && !state_.as<State::exchangingCode>() &&
                !state_.as<State::redirectedToSocialSignin>()) {
              return std::nullopt;
            }
            return State{State::idle{}};
          },
      },
      event.value);
  if (!next) return;
  state_ = *next;
  if (auto observer = observer_.lock()) observer->stateMachineDidEnter(*next);
}

// ---- Manager.

std::shared_ptr<UnifiedSigninManagerImpl> UnifiedSigninManagerImpl::make(
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
    std::shared_ptr<OAuth2RedirectHandler> redirectHandler, std::shared_ptr<OAuthService> oauthService,
    UnifiedSigninManagerTraits traits, std::shared_ptr<AuthUtility> authUtility, std::string containerID) {
  std::shared_ptr<UnifiedSigninManagerImpl> manager(new UnifiedSigninManagerImpl(
      std::move(clientEnvironment), std::move(urlEnvironment), std::move(redirectHandler), std::move(oauthService),
      std::move(traits), std::move(authUtility), std::move(containerID)));
  manager->stateMachine_.setObserver(manager);
  manager->redirectHandler_->listeners().add(manager);
  return manager;
}

UnifiedSigninManagerImpl::UnifiedSigninManagerImpl(std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment,
                                                   std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
                                                   std::shared_ptr<OAuth2RedirectHandler> redirectHandler,
                                                   std::shared_ptr<OAuthService> oauthService,
                                                   UnifiedSigninManagerTraits traits,
                                                   std::shared_ptr<AuthUtility> authUtility, std::string containerID)
    : clientEnvironment_(std::move(clientEnvironment)),
      urlEnvironment_(std::move(urlEnvironment)),
      redirectHandler_(std::move(redirectHandler)),
      oauthService_(std::move(oauthService)),
      logger_(Logger::Name::auth()),
      traits_(std::move(traits)),
      authUtility_(std::move(authUtility)),
      containerID_(std::move(containerID)) {}

UnifiedSigninManagerState UnifiedSigninManagerImpl::state() const {
  const State& state = stateMachine_.state();
  if (const auto* signedIn = state.as<State::signedIn>()) {
    return {UnifiedSigninManagerState::signedIn{signedIn->authData, signedIn->trustedDeviceID}};
  }
  if (state.as<State::idle>()) return {UnifiedSigninManagerState::idle{}};
  return {UnifiedSigninManagerState::signingIn{}};
}

std::optional<URL> UnifiedSigninManagerImpl::startUnifiedSignin(const UnifiedSigninManagerAuthIntent& intent) {
  // The redirect URL type is fixed in code, not data: a universal link is a programming error.
  if (traits_.redirectURLType.kind != UnifiedSigninRedirectURLType::Kind::customScheme) {
    foundation::fatalError(
        "lxauth flow doesn't support universal links right now. If it does, feel free to remove this line");
  }
  const std::string codeVerifier = authUtility_->generateCodeVerifier(1280);
  const std::string codeChallenge = authUtility_->calculateCodeChallenge(codeVerifier);

  URL base = urlEnvironment_->unifiedSigninURL();
  if (intent.kind == Kind::signUp) base = urlEnvironment_->unifiedSignupURL();
  if (intent.kind == Kind::businessJoin) base = urlEnvironment_->businessJoinRedirectURL();

  std::vector<URLQueryItem> items = {
      {"code_challenge", codeChallenge},
      {"client_id", clientEnvironment_->clientType()},
      {"auth_cid", containerID_},
  };
  switch (intent.kind) {
    case Kind::signIn:
      if (traits_.enableSignInWithApple) {
        items.push_back({"enableAppleLogin", "true"});
        items.push_back({"showApple", "true"});
      }
      items.push_back({"enableFacebookLogin", "true"});
      break;
    case Kind::signUp: {
      const auto& disabled = traits_.disabledSignupMethods;
      using DisabledKind = UnifiedSigninManagerTraits::DisabledSignupMethods::Kind;
      if (disabled.kind == DisabledKind::social) {
        items.push_back({"disableAuthMethods", "social"});
      } else if (disabled.kind == DisabledKind::some) {
        std::string joined;
        for (const AuthProvider provider : disabled.providers) {
          if (!joined.empty()) joined += ",";
          joined += rawValue(provider);
        }
        items.push_back({"disableAuthMethods", joined});
      }
      break;
    }
    case Kind::upgrade:
      items.push_back({"targetPage", "accountTypeSelection"});
      break;
    case Kind::sso:
      items.push_back({"is_sso", "true"});
      break;
    case Kind::businessJoin:
      break;
  }

  // Built from configuration and, for sso, from organisation data: a URL that cannot be built
  // fails this flow instead of stopping the application.
  Result<URL> url = unifiedsignin::appendingQueryItems(base, items);
  const char* failure = "Could not build unified sign in URL";
  if (url.isSuccess() && intent.kind == Kind::sso) {
    url = intent.ssoEndpoint
              ? unifiedsignin::ssoURL(*intent.ssoEndpoint, url.get())
              : Result<URL>(Error(foundation::URLParseError(foundation::URLParseError::invalidComponents)));
    failure = "Could not build final SSO URL";
    if (url.isFailure() &&
        url.error()->matches(foundation::URLParseError(foundation::URLParseError::invalidComponents))) {
      failure = "Could not parse SSO endpoint URL";
    }
  }
  if (url.isFailure()) {
    const Error error = *url.error();
    logAt(logger_, LogLevel::error, logPlace("startUnifiedSignin(intent:)", __LINE__),
          [&] { return Logger::Message(failure, " ", error); });
    if (auto delegate = delegate_.lock()) delegate->unifiedSigninManager(*this, error, intent);
    return std::nullopt;
  }

  stateMachine_.send({Event::startSignIn{codeVerifier, intent}});
  // The query carries the challenge, the redirect's only proof: the log shows the URL without it.
  logAt(logger_, LogLevel::debug, logPlace("startUnifiedSignin(intent:)", __LINE__),
        [&] { return Logger::Message("Started unified sign in with: ", unifiedsignin::withoutQuery(url.get())); });
  return url.get();
}

bool UnifiedSigninManagerImpl::matchesRedirectURL(const URL& url) const {
  const URL& expected = traits_.redirectURLType.redirectURL();
  return unifiedsignin::samePart(url.host(), expected.host()) &&
         unifiedsignin::samePart(url.scheme(), expected.scheme());
}

bool UnifiedSigninManagerImpl::handleSigninRedirectURL(const URL& url) {
  if (!matchesRedirectURL(url)) return false;
  const auto* pending = stateMachine_.state().as<State::unifiedSignIn>();
  if (!pending) {
    logAt(logger_, LogLevel::debug, logPlace("handleSigninRedirectURL(_:)", __LINE__),
          "Unexpected OAuth deeplink, ignoring.");
    return false;
  }
  return handleRedirectURL(url, authUtility_->calculateCodeChallenge(pending->codeVerifier));
}

bool UnifiedSigninManagerImpl::handleRedirectURL(const URL& url, const std::string& codeChallenge) {
  const auto parameters = unifiedsignin::queryParametersOf(url);
  const std::optional<std::string> challenge = parameters ? (*parameters)["code_challenge"] : std::nullopt;
  if (!matchesRedirectURL(url) || !challenge || *challenge != codeChallenge) {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:codeChallenge:)", __LINE__),
          "Failed to handle redirect url - url is invalid");
    return false;
  }
  const std::string loginType = (*parameters)["login_type"].value_or("success");
  if (loginType == "cancel") {
    stateMachine_.send({Event::cancel{}});
    if (auto delegate = delegate_.lock()) delegate->unifiedSigninManagerCancelled(*this);
    return true;
  }
  if (loginType == "use_google") {
    stateMachine_.send({Event::redirectToSocial{StateMachine::RedirectDestination::google}});
    return true;
  }
  if (loginType == "use_apple") {
    stateMachine_.send({Event::redirectToSocial{StateMachine::RedirectDestination::apple}});
    return true;
  }
  if (loginType != "success") {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:codeChallenge:)", __LINE__),
          "Failed to handle redirect url - unknown login type in url");
    return false;
  }
  auto code = (*parameters)["code"];
  if (!code) {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:codeChallenge:)", __LINE__),
          "Failed to handle redirect url - could not parse the code");
    return false;
  }
  std::optional<UnifiedSigninManagerAuthIntent> resolved;
  const std::string action = asciiLowercased((*parameters)["action"].value_or(""));
  if (action == "signin") resolved = UnifiedSigninManagerAuthIntent::signIn();
  if (action == "signup") resolved = UnifiedSigninManagerAuthIntent::signUp();
  stateMachine_.send({Event::redirectToSignin{std::move(*code), std::move(resolved)}});
  return true;
}

void UnifiedSigninManagerImpl::cancel() {
  stateMachine_.send({Event::cancel{}});
  if (auto delegate = delegate_.lock()) delegate->unifiedSigninManagerCancelled(*this);
}

bool UnifiedSigninManagerImpl::redirectHandler(OAuth2RedirectHandler&, const URL& canHandle) {
  return handleSigninRedirectURL(canHandle);
}

void UnifiedSigninManagerImpl::stateMachineDidEnter(const State& state) {
  if (const auto* exchanging = state.as<State::exchangingCode>()) {
    exchangeCode(exchanging->code, exchanging->codeVerifier, exchanging->authIntent);
  } else if (const auto* signedIn = state.as<State::signedIn>()) {
    if (auto delegate = delegate_.lock()) {
      delegate->unifiedSigninManager(*this, signedIn->authData, signedIn->authIntent, signedIn->trustedDeviceID);
    }
  } else if (const auto* social = state.as<State::redirectedToSocialSignin>()) {
    if (auto delegate = delegate_.lock()) {
      if (social->destination == StateMachine::RedirectDestination::google) {
        delegate->unifiedSigninManagerRedirectedToGoogleSignin(*this);
      } else {
        delegate->unifiedSigninManagerRedirectedToAppleSignin(*this);
      }
    }
    stateMachine_.send({Event::cancel{}});
  }
}

void UnifiedSigninManagerImpl::exchangeCode(const std::string& code, const std::string& codeVerifier,
                                            const UnifiedSigninManagerAuthIntent& authIntent) {
  auto task = oauthService_->exchangeCode(code, codeVerifier, clientEnvironment_->clientType());
  std::shared_ptr<UnifiedSigninManagerDelegate> delegate = delegate_.lock();
  task->finally(
      OperationQueue::main(), weak_from_this(),
      [delegate, authIntent](UnifiedSigninManagerImpl& self, const Result<OAuthCodeExchangeResponse>& result) {
        if (result.isFailure()) {
          const Error error = *result.error();
          logAt(self.logger_, LogLevel::error, logPlace("exchangeCode(code:codeVerifier:authIntent:)", __LINE__),
                [&] { return Logger::Message("Failed to exchange code ", error.sanitizedDescription()); });
          self.stateMachine_.send({Event::exchangeCodeFailed{}});
          if (delegate) delegate->unifiedSigninManager(self, error, authIntent);
          return;
        }
        const OAuthCodeExchangeResponse& response = result.get();
        self.stateMachine_.send({Event::exchangeCodePassed{UserAuthData(response.lxauth, response.csrf, std::nullopt),
                                                           response.trustedDeviceID}});
      });
}

}  // namespace lx::oauth2
