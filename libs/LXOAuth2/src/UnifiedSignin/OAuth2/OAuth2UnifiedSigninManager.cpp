#include "LXOAuth2/UnifiedSignin/OAuth2/OAuth2UnifiedSigninManager.h"

#include <utility>
#include <vector>

#include "Foundation/OperationQueue.h"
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
using StateMachine = OAuth2UnifiedSigninManagerStateMachine;
using State = StateMachine::State;
using Event = StateMachine::Event;

namespace {

// Log entries name this file and the operation as the design gives them.
foundation::LogPlace logPlace(std::string_view function, std::uint32_t line) {
  return {"UnifiedSignin/OAuth2/OAuth2UnifiedSigninManager", function, line};
}

constexpr const char* kAuthorizePath = "/tokens/v4/api/oauth2/authorize";

}  // namespace

// ---- State machine.

void OAuth2UnifiedSigninManagerStateMachine::send(Event event) {
  std::optional<State> next = std::visit(
      unifiedsignin::Overloaded{
          [](Event::startSignIn& e) -> std::optional<State> {
            return State{State::unifiedSignIn{std::move(e.codeVerifier), std::move(e.state), std::move(e.authIntent)}};
          },
          [this](Event::redirectToSignin& e) -> std::optional<State> {
            const auto* pending = state_.as<State::unifiedSignIn>();
            if (!pending) return std::nullopt;
            return State{State::exchangingCode{pending->codeVerifier, std::move(e.code),
                                               e.resolvedAuthIntent.value_or(pending->authIntent)}};
          },
          [this](Event::exchangeCodePassed& e) -> std::optional<State> {
            const auto* exchanging = state_.as<State::exchangingCode>();
            if (!exchanging) return std::nullopt;
            return State{
                State::signedIn{std::move(e.oauth2Credentials), std::move(e.deviceAuthData), exchanging->authIntent}};
          },
          [this](Event::exchangeCodeFailed&) -> std::optional<State> {
            if (!state_.as<State::exchangingCode>()) return std::nullopt;
            return State{State::idle{}};
          },
          [this](Event::cancel&) -> std::optional<State> {
            if (!state_.as<State::unifiedSignIn>() && !state_.as<State::exchangingCode>()) return std::nullopt;
            return State{State::idle{}};
          },
      },
      event.value);
  if (!next) return;
  state_ = *next;
  if (auto observer = observer_.lock()) observer->stateMachineDidEnter(*next);
}

// ---- Manager.

std::shared_ptr<OAuth2UnifiedSigninManager> OAuth2UnifiedSigninManager::make(
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
    std::shared_ptr<OAuth2RedirectHandler> redirectHandler, std::shared_ptr<OAuth2AuthenticationService> authService,
    std::shared_ptr<AuthUtility> authUtility, std::shared_ptr<TDICredentialsProvider> tdiCredentialsProvider,
    std::string containerID, UnifiedSigninRedirectURLType redirectURLType) {
  std::shared_ptr<OAuth2UnifiedSigninManager> manager(new OAuth2UnifiedSigninManager(
      std::move(clientEnvironment), std::move(urlEnvironment), std::move(redirectHandler), std::move(authService),
      std::move(authUtility), std::move(tdiCredentialsProvider), std::move(containerID), std::move(redirectURLType)));
  manager->stateMachine_.setObserver(manager);
  manager->redirectHandler_->listeners().add(manager);
  return manager;
}

OAuth2UnifiedSigninManager::OAuth2UnifiedSigninManager(
    std::shared_ptr<OAuth2ClientEnvironment> clientEnvironment, std::shared_ptr<OAuth2URLEnvironment> urlEnvironment,
    std::shared_ptr<OAuth2RedirectHandler> redirectHandler, std::shared_ptr<OAuth2AuthenticationService> authService,
    std::shared_ptr<AuthUtility> authUtility, std::shared_ptr<TDICredentialsProvider> tdiCredentialsProvider,
    std::string containerID, UnifiedSigninRedirectURLType redirectURLType)
    : clientEnvironment_(std::move(clientEnvironment)),
      urlEnvironment_(std::move(urlEnvironment)),
      redirectHandler_(std::move(redirectHandler)),
      authService_(std::move(authService)),
      logger_(Logger::Name::oauth2()),
      authUtility_(std::move(authUtility)),
      tdiCredentialsProvider_(std::move(tdiCredentialsProvider)),
      redirectURLType_(std::move(redirectURLType)),
      containerID_(std::move(containerID)) {}

UnifiedSigninManagerState OAuth2UnifiedSigninManager::state() const {
  const State& state = stateMachine_.state();
  if (const auto* signedIn = state.as<State::signedIn>()) {
    return {UnifiedSigninManagerState::signedInOAuth2{signedIn->oauth2Credentials}};
  }
  if (state.as<State::idle>()) return {UnifiedSigninManagerState::idle{}};
  return {UnifiedSigninManagerState::signingIn{}};
}

URL OAuth2UnifiedSigninManager::unifiedSigninBaseURL(const UnifiedSigninManagerAuthIntent& intent) const {
  if (intent.kind == UnifiedSigninManagerAuthIntent::Kind::businessJoin) {
    logAt(logger_, LogLevel::error, logPlace("unifiedSigninBaseURL(intent:)", __LINE__),
          "BusinessJoin flow is not part of OAuth2 Unified Signin.");
  }
  return appendingPathComponent(urlEnvironment_->authServiceURL(), kAuthorizePath);
}

std::optional<URL> OAuth2UnifiedSigninManager::startUnifiedSignin(const UnifiedSigninManagerAuthIntent& intent) {
  const std::string codeVerifier = authUtility_->generateCodeVerifier(32);
  const std::string codeChallenge = authUtility_->calculateCodeChallenge(codeVerifier);
  OAuth2StateParam state = authUtility_->generateState(32);

  std::vector<URLQueryItem> items = {
      {"code_challenge", codeChallenge},
      {"client_id", clientEnvironment_->clientType()},
      {"auth_cid", containerID_},
      {"response_mode", "query"},
      {"response_type", "code"},
      {"scope", "lexivolta.capi.all"},
      {"redirect_uri", redirectURLType_.redirectURL().absoluteString()},
      {"state", state.value},
  };
  switch (intent.kind) {
    case UnifiedSigninManagerAuthIntent::Kind::sso:
      items.push_back({"is_sso", "true"});
      break;
    case UnifiedSigninManagerAuthIntent::Kind::upgrade:
      items.push_back({"targetPage", "accountTypeSelection"});
      break;
    case UnifiedSigninManagerAuthIntent::Kind::signUp:
      items.push_back({"screen_hint", "signup"});
      break;
    case UnifiedSigninManagerAuthIntent::Kind::signIn:
    case UnifiedSigninManagerAuthIntent::Kind::businessJoin:
      break;
  }

  // The URL comes from configuration and, for sso, from organisation data: a URL that cannot
  // be built fails this flow instead of stopping the application.
  Result<URL> url = unifiedsignin::appendingQueryItems(unifiedSigninBaseURL(intent), items);
  const char* failure = "Could not build unified sign in URL";
  if (url.isSuccess() && intent.kind == UnifiedSigninManagerAuthIntent::Kind::sso) {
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
    logAt(logger_, LogLevel::error, logPlace("startUnifiedSignin(intent:)", __LINE__), failure,
          [&] { return unifiedsignin::textExtra(error.sanitizedDescription()); });
    if (auto delegate = delegate_.lock()) delegate->unifiedSigninManager(*this, error, intent);
    return std::nullopt;
  }

  stateMachine_.send({Event::startSignIn{codeVerifier, std::move(state), intent}});
  // The query carries the state and the challenge: the log shows the URL without it.
  logAt(logger_, LogLevel::debug, logPlace("startUnifiedSignin(intent:)", __LINE__), [&] {
    return Logger::Message("Started unified sign in with: ", unifiedsignin::withoutQuery(url.get()),
                           ", redirect URL type: ", redirectURLType_.description());
  });
  return url.get();
}

bool OAuth2UnifiedSigninManager::matchesRedirectURL(const URL& url) const {
  const URL& expected = redirectURLType_.redirectURL();
  if (redirectURLType_.kind == UnifiedSigninRedirectURLType::Kind::universalLink) {
    return unifiedsignin::samePart(url.host(), expected.host()) &&
           unifiedsignin::samePart(url.scheme(), expected.scheme()) && url.path() == expected.path();
  }
  return unifiedsignin::samePart(url.host(), expected.host()) &&
         unifiedsignin::samePart(url.scheme(), expected.scheme(), true);
}

bool OAuth2UnifiedSigninManager::handleSigninRedirectURL(const URL& url) {
  if (!matchesRedirectURL(url)) return false;
  const auto* pending = stateMachine_.state().as<State::unifiedSignIn>();
  if (!pending) {
    logAt(logger_, LogLevel::debug, logPlace("handleSigninRedirectURL(_:)", __LINE__),
          "Unexpected OAuth2 deeplink, ignoring");
    return false;
  }
  const OAuth2StateParam expected = pending->state;
  return handleRedirectURL(url, expected);
}

bool OAuth2UnifiedSigninManager::handleRedirectURL(const URL& url, const OAuth2StateParam& expectedState) {
  const auto parameters = unifiedsignin::queryParametersOf(url);
  const std::optional<std::string> state = parameters ? (*parameters)["state"] : std::nullopt;
  if (!matchesRedirectURL(url) || !state) {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:expectedState:)", __LINE__),
          "Failed to handle redirect url - url is invalid");
    return false;
  }
  if (*state != expectedState.value) {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:expectedState:)", __LINE__),
          "CSRF attack. State mismatch");
    return false;
  }
  const std::string loginType = (*parameters)["login_type"].value_or("success");
  if (loginType == "cancel") {
    stateMachine_.send({Event::cancel{}});
    if (auto delegate = delegate_.lock()) delegate->unifiedSigninManagerCancelled(*this);
    return true;
  }
  if (loginType != "success") {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:expectedState:)", __LINE__),
          "Failed to handle redirect url - unknown login type in url");
    return false;
  }
  auto code = (*parameters)["code"];
  if (!code) {
    logAt(logger_, LogLevel::error, logPlace("handleRedirectURL(url:expectedState:)", __LINE__),
          "Failed to handle redirect url - could not parse the code");
    return false;
  }
  std::optional<UnifiedSigninManagerAuthIntent> resolved;
  const auto action = (*parameters)["action"];
  if (action == "signin") resolved = UnifiedSigninManagerAuthIntent::signIn();
  if (action == "signup") resolved = UnifiedSigninManagerAuthIntent::signUp();
  stateMachine_.send({Event::redirectToSignin{std::move(*code), std::move(resolved)}});
  return true;
}

void OAuth2UnifiedSigninManager::cancel() {
  logAt(logger_, LogLevel::debug, logPlace("cancel()", __LINE__), "Cancelling unified sign in");
  stateMachine_.send({Event::cancel{}});
  if (auto delegate = delegate_.lock()) delegate->unifiedSigninManagerCancelled(*this);
}

bool OAuth2UnifiedSigninManager::redirectHandler(OAuth2RedirectHandler&, const URL& canHandle) {
  return handleSigninRedirectURL(canHandle);
}

void OAuth2UnifiedSigninManager::stateMachineDidEnter(const State& state) {
  if (const auto* exchanging = state.as<State::exchangingCode>()) {
    exchangeCode(exchanging->code, exchanging->codeVerifier, exchanging->authIntent,
                 tdiCredentialsProvider_->trustedDeviceID());
  } else if (const auto* signedIn = state.as<State::signedIn>()) {
    if (auto delegate = delegate_.lock()) {
      delegate->unifiedSigninManager(*this, signedIn->oauth2Credentials, signedIn->authIntent,
                                     signedIn->deviceAuthData);
    }
  }
}

void OAuth2UnifiedSigninManager::exchangeCode(const std::string& code, const std::string& codeVerifier,
                                              const UnifiedSigninManagerAuthIntent& authIntent,
                                              const std::optional<std::string>& trustedDeviceID) {
  auto task = authService_->unifiedSignonExchangeCode(code, codeVerifier, trustedDeviceID);
  // The delegate and the intent of this moment answer for this exchange, whatever comes later.
  std::shared_ptr<UnifiedSigninManagerDelegate> delegate = delegate_.lock();
  task->finally(OperationQueue::main(), weak_from_this(),
                [delegate, authIntent](OAuth2UnifiedSigninManager& self, const Result<OAuth2AuthDTO>& result) {
                  if (result.isFailure()) {
                    const Error error = *result.error();
                    logAt(self.logger_, LogLevel::error,
                          logPlace("exchangeCode(code:codeVerifier:authIntent:trustedDeviceID:)", __LINE__),
                          "Failed to exchange code",
                          [&] { return unifiedsignin::textExtra(error.sanitizedDescription()); });
                    self.stateMachine_.send({Event::exchangeCodeFailed{}});
                    if (delegate) delegate->unifiedSigninManager(self, error, authIntent);
                    return;
                  }
                  const OAuth2AuthDTO& dto = result.get();
                  self.stateMachine_.send({Event::exchangeCodePassed{dto.oauth2Credentials, dto.deviceAuthData}});
                });
}

}  // namespace lx::oauth2
