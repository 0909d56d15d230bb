#include "LXOAuth2/UnifiedSignin/OAuth2/OAuth2UnifiedSigninManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"
#include "support/UnifiedSigninTestSupport.h"

namespace lx::oauth2 {
namespace {

using foundation::LogLevel;
using platform::foundation::URL;
using testing::ControlledAuthenticationService;
using testing::FixedTDIProvider;
using testing::PredictableAuthUtility;
using testing::RecordingSigninDelegate;
using testing::ScopedRecordingLogSender;
using testing::TestClientEnvironment;
using testing::TestRedirectHandler;
using testing::TestURLEnvironment;
using Intent = UnifiedSigninManagerAuthIntent;
using State = OAuth2UnifiedSigninManagerStateMachine::State;

URL url(const std::string& text) {
  auto parsed = URL::fromString(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(foundation::urlLiteral("invalid:"));
}

// Decodes standard base64 (with padding); none for other text.
std::optional<std::string> base64Decoded(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      std::uint32_t value = 0;
      if (c == '=') {
        ++padding;
      } else {
        const auto position = alphabet.find(c);
        if (position == std::string::npos) return std::nullopt;
        value = static_cast<std::uint32_t>(position);
      }
      group = (group << 6) | value;
    }
    out.push_back(static_cast<char>((group >> 16) & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

OAuth2AuthDTO dto(const std::string& accessToken, std::optional<std::string> tdi) {
  return OAuth2AuthDTO(OAuth2Credentials(accessToken, "refresh", platform::foundation::Date::fromTimeIntervalSinceReferenceDate(1000.0)),
                       DeviceAuthData(std::move(tdi)));
}

class OAuth2UnifiedSigninManagerTest : public ::testing::Test {
 protected:
  OAuth2UnifiedSigninManagerTest() {
    manager = makeManager(UnifiedSigninRedirectURLType::customScheme(url("lexivolta.mac-extension://oauth")));
    manager->setDelegate(delegate);
  }

  std::shared_ptr<OAuth2UnifiedSigninManager> makeManager(UnifiedSigninRedirectURLType type) {
    return OAuth2UnifiedSigninManager::make(client, urls, handler, authService, utility, tdi, "container-7",
                                            std::move(type));
  }

  // Starts a flow and returns its state value.
  std::string start(const Intent& intent = Intent::signIn()) {
    auto started = manager->startUnifiedSignin(intent);
    EXPECT_TRUE(started);
    const auto* pending = manager->stateMachine().state().as<State::unifiedSignIn>();
    return pending ? pending->state.value : std::string();
  }

  bool redirect(const std::string& query) { return handler->handle(url("lexivolta.mac-extension://oauth?" + query)); }

  ScopedRecordingLogSender logs;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<TestURLEnvironment> urls = std::make_shared<TestURLEnvironment>("https://auth.example.com/base");
  std::shared_ptr<TestRedirectHandler> handler = std::make_shared<TestRedirectHandler>();
  std::shared_ptr<ControlledAuthenticationService> authService = std::make_shared<ControlledAuthenticationService>();
  std::shared_ptr<PredictableAuthUtility> utility = std::make_shared<PredictableAuthUtility>();
  std::shared_ptr<FixedTDIProvider> tdi = std::make_shared<FixedTDIProvider>("tdi-1");
  std::shared_ptr<RecordingSigninDelegate> delegate = std::make_shared<RecordingSigninDelegate>();
  std::shared_ptr<OAuth2UnifiedSigninManager> manager;
};

TEST_F(OAuth2UnifiedSigninManagerTest, AuthorizeURLCarriesItsItemsInOrderAndOneItemByIntent) {
  urls->authServiceURLValue = url("https://auth.example.com/base/?env=qa");
  const std::string common =
      "https://auth.example.com/base/tokens/v4/api/oauth2/authorize?env=qa&code_challenge=challenge-of-verifier-1-32"
      "&client_id=lexivolta-desktop-test&auth_cid=container-7&response_mode=query&response_type=code"
      "&scope=lexivolta.capi.all&redirect_uri=lexivolta.mac-extension://oauth&state=state-1";
  const struct {
    Intent intent;
    std::string suffix;
  } cases[] = {
      {Intent::signIn(), ""},
      {Intent::signUp(), "&screen_hint=signup"},
      {Intent::upgrade(), "&targetPage=accountTypeSelection"},
      {Intent::businessJoin(), ""},
  };
  for (const auto& c : cases) {
    utility = std::make_shared<PredictableAuthUtility>();
    manager = makeManager(UnifiedSigninRedirectURLType::customScheme(url("lexivolta.mac-extension://oauth")));
    const auto started = manager->startUnifiedSignin(c.intent);
    ASSERT_TRUE(started) << c.intent.description();
    EXPECT_EQ(started->absoluteString(), common + c.suffix) << c.intent.description();
    EXPECT_EQ(utility->verifierLengths, std::vector<std::int64_t>{32});
    EXPECT_EQ(utility->stateLengths, std::vector<std::int64_t>{32});
    EXPECT_EQ(manager->stateMachine().state(),
              (State{State::unifiedSignIn{"verifier-1-32", OAuth2StateParam("state-1"), c.intent}}));
    EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::signingIn>());
  }
  EXPECT_EQ(logs->entriesContaining("BusinessJoin flow is not part of OAuth2 Unified Signin.").size(), 1u);
}

TEST_F(OAuth2UnifiedSigninManagerTest, SSOWrapsTheAuthorizeURLAsBase64AfterTheEndpointsOwnItems) {
  const auto started = manager->startUnifiedSignin(Intent::sso(url("https://sso.example.com/login?org=42&x=a%20b")));
  ASSERT_TRUE(started);
  EXPECT_TRUE(started->absoluteString().starts_with("https://sso.example.com/login?org=42&x=a%20b&originalLocation="));
  EXPECT_EQ(testing::queryNames(*started), (std::vector<std::string>{"org", "x", "originalLocation"}));
  const auto decoded = base64Decoded(testing::queryValue(*started, "originalLocation").value_or(""));
  ASSERT_TRUE(decoded);
  const auto authorize = URL::fromString(*decoded);
  ASSERT_TRUE(authorize) << *decoded;
  EXPECT_TRUE(decoded->starts_with("https://auth.example.com/base/tokens/v4/api/oauth2/authorize?code_challenge="));
  EXPECT_EQ(testing::queryNames(*authorize).back(), "is_sso");
  EXPECT_EQ(testing::queryValue(*authorize, "is_sso"), "true");
  EXPECT_EQ(testing::queryValue(*authorize, "state"), "state-1");
}

TEST_F(OAuth2UnifiedSigninManagerTest, AnSSOEndpointThatIsNoAbsoluteURLFailsTheFlowInsteadOfStopping) {
  const std::string pending = start();
  for (const char* endpoint : {"sso.example.com/login", "/login", "mailto:it@example.com"}) {
    EXPECT_FALSE(manager->startUnifiedSignin(Intent::sso(url(endpoint)))) << endpoint;
  }
  EXPECT_FALSE(manager->startUnifiedSignin(Intent{Intent::Kind::sso, std::nullopt}));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>(4, "failed sso")));
  EXPECT_TRUE(delegate->errors.at(0).matches(foundation::URLParseError(foundation::URLParseError::invalidComponents)));
  EXPECT_EQ(logs->entriesContaining("Could not parse SSO endpoint URL").size(), 4u);
  // The flow that was pending before is untouched and still completes.
  EXPECT_TRUE(redirect("code=c&state=" + pending));
}

TEST_F(OAuth2UnifiedSigninManagerTest, StartLogShowsTheURLWithoutItsQuery) {
  start(Intent::signUp());
  EXPECT_TRUE(manager->startUnifiedSignin(Intent::sso(url("https://sso.example.com/login?org=42"))));
  const auto entries = logs->entriesContaining("Started unified sign in with: ");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].level, LogLevel::debug);
  EXPECT_EQ(entries[0].message,
            "Started unified sign in with: https://auth.example.com/base/tokens/v4/api/oauth2/authorize, "
            "redirect URL type: customScheme(lexivolta.mac-extension://oauth)");
  EXPECT_EQ(entries[1].message,
            "Started unified sign in with: https://sso.example.com/login, "
            "redirect URL type: customScheme(lexivolta.mac-extension://oauth)");
  const std::string all = logs->allText();
  for (const char* secret : {"state-1", "state-2", "challenge-of", "verifier-", "originalLocation"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
}

TEST_F(OAuth2UnifiedSigninManagerTest, RedirectMatchingFoldsOnlyTheSchemeOfACustomScheme) {
  const struct {
    std::string prefix;
    bool consumed;
  } cases[] = {
      {"lexivolta.mac-extension://oauth", true},
      {"LEXIVOLTA.Mac-Extension://oauth", true},
      {"lexivolta.mac-extension://oauth/any/path", true},
      {"lexivolta.mac-extension://OAUTH", false},
      {"lexivolta.mac-extension://other", false},
      {"lexivolta.mac-extension:oauth", false},
      {"https://oauth", false},
  };
  for (const auto& c : cases) {
    const std::string state = start();
    EXPECT_EQ(handler->handle(url(c.prefix + "?login_type=cancel&state=" + state)), c.consumed) << c.prefix;
  }
  // A mismatch is silent: nothing is logged for URLs of other flows.
  EXPECT_TRUE(logs->entriesContaining("Failed to handle").empty());
  EXPECT_TRUE(logs->entriesContaining("CSRF").empty());

  auto universal = makeManager(UnifiedSigninRedirectURLType::universalLink(url("https://account.example.com/oauth/done")));
  const struct {
    std::string prefix;
    bool consumed;
  } universalCases[] = {
      {"https://account.example.com/oauth/done", true},
      {"https://account.example.com/oauth/other", false},
      {"HTTPS://account.example.com/oauth/done", false},
  };
  for (const auto& c : universalCases) {
    ASSERT_TRUE(universal->startUnifiedSignin(Intent::signIn()));
    const auto* pending = universal->stateMachine().state().as<State::unifiedSignIn>();
    ASSERT_TRUE(pending);
    EXPECT_EQ(universal->handleSigninRedirectURL(url(c.prefix + "?login_type=cancel&state=" + pending->state.value)),
              c.consumed)
        << c.prefix;
  }
}

TEST_F(OAuth2UnifiedSigninManagerTest, BadRedirectsAreRefusedWithTheirTextAndKeepTheFlowPending) {
  const std::string state = start();
  const std::string huge(64 * 1024, 'x');
  const struct {
    std::string query;
    const char* logged;
  } cases[] = {
      {"code=c", "Failed to handle redirect url - url is invalid"},
      {"code=c&state=", "CSRF attack. State mismatch"},
      {"code=c&state=state-2", "CSRF attack. State mismatch"},
      {"code=c&state=STATE-1", "CSRF attack. State mismatch"},
      {"code=c&state=state-1%00", "CSRF attack. State mismatch"},
      {"code=c&state=" + huge, "CSRF attack. State mismatch"},
      {"state=" + state + "&login_type=use_google&code=c", "Failed to handle redirect url - unknown login type in url"},
      {"state=" + state + "&login_type=CANCEL", "Failed to handle redirect url - unknown login type in url"},
      {"state=" + state, "Failed to handle redirect url - could not parse the code"},
      {"state=" + state + "&login_type=success&x=" + huge, "Failed to handle redirect url - could not parse the code"},
  };
  for (const auto& c : cases) {
    logs->clear();
    EXPECT_FALSE(redirect(c.query)) << c.logged;
    const auto entries = logs->entriesContaining(c.logged);
    ASSERT_EQ(entries.size(), 1u) << c.logged;
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_EQ(entries[0].file, "UnifiedSignin/OAuth2/OAuth2UnifiedSigninManager");
    EXPECT_EQ(entries[0].function, "handleRedirectURL(url:expectedState:)");
    EXPECT_EQ(logs->allText().find("state-1"), std::string::npos) << "the log holds no state value";
    EXPECT_TRUE(manager->stateMachine().state().as<State::unifiedSignIn>()) << c.logged;
  }
  EXPECT_TRUE(authService->exchanges.empty());
  EXPECT_TRUE(delegate->calls.empty());
  // A percent-encoded state is compared decoded; the flow still completes.
  EXPECT_TRUE(redirect("code=c&state=state%2D1"));
  ASSERT_EQ(authService->exchanges.size(), 1u);
}

TEST_F(OAuth2UnifiedSigninManagerTest, ARedirectWithoutPendingFlowIsIgnored) {
  EXPECT_FALSE(redirect("code=c&state=state-1"));
  ASSERT_EQ(logs->entriesContaining("Unexpected OAuth2 deeplink, ignoring").size(), 1u);
  EXPECT_EQ(logs->entriesContaining("Unexpected OAuth2 deeplink, ignoring")[0].level, LogLevel::debug);
  EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::idle>());
}

TEST_F(OAuth2UnifiedSigninManagerTest, ACodeIsExchangedAndTheDelegateGetsTheCredentialsWithTheResolvedIntent) {
  const struct {
    const char* action;
    Intent started;
    const char* expectedIntent;
  } cases[] = {
      {"", Intent::upgrade(), "upgrade"},
      {"&action=signup", Intent::signIn(), "signUp"},
      {"&action=signin", Intent::signUp(), "signIn"},
      {"&action=SIGNUP", Intent::signIn(), "signIn"},
      {"&action=other", Intent::sso(url("https://sso.example.com")), "sso"},
  };
  for (const auto& c : cases) {
    authService->exchanges.clear();
    delegate->calls.clear();
    const std::string state = start(c.started);
    ASSERT_TRUE(redirect("code=code-1&state=" + state + c.action)) << c.action;
    ASSERT_EQ(authService->exchanges.size(), 1u);
    const auto& exchange = authService->exchanges[0];
    EXPECT_EQ(exchange.code, "code-1");
    EXPECT_EQ(exchange.codeVerifier, manager->stateMachine().state().as<State::exchangingCode>()->codeVerifier);
    EXPECT_EQ(exchange.trustedDeviceID, "tdi-1");
    EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::signingIn>());

    exchange.task->resolve(dto("access-1", "tdi-2"));
    ASSERT_TRUE(testing::pumpUntil([&] { return !delegate->calls.empty(); }));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{std::string("signedInOAuth2 access-1 ") + c.expectedIntent + " tdi-2"});
    const UnifiedSigninManagerState published = manager->state();
    const auto* signedIn = published.as<UnifiedSigninManagerState::signedInOAuth2>();
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->oauth2Credentials.accessToken, "access-1");
  }
}

TEST_F(OAuth2UnifiedSigninManagerTest, CancelRedirectAndCancelCallTellTheDelegate) {
  const std::string state = start();
  EXPECT_TRUE(redirect("login_type=cancel&state=" + state));
  EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::idle>());
  manager->cancel();  // idle: still told
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"cancelled", "cancelled"}));
  EXPECT_EQ(logs->entriesContaining("Cancelling unified sign in").size(), 1u);
}

TEST_F(OAuth2UnifiedSigninManagerTest, ASecondStartMakesTheFirstRedirectAStateMismatch) {
  const std::string first = start();
  const std::string second = start(Intent::signUp());
  EXPECT_FALSE(redirect("code=c&state=" + first));
  EXPECT_EQ(logs->entriesContaining("CSRF attack. State mismatch").size(), 1u);
  EXPECT_TRUE(redirect("code=c&state=" + second));
}

TEST_F(OAuth2UnifiedSigninManagerTest, ALateFailureReachesTheDelegateOfItsStartAndALateSuccessAfterCancelNobody) {
  const std::string state = start(Intent::upgrade());
  ASSERT_TRUE(redirect("code=c&state=" + state));
  // The user starts again and another delegate takes over before the exchange fails.
  start(Intent::signIn());
  auto later = std::make_shared<RecordingSigninDelegate>();
  manager->setDelegate(later);
  authService->exchanges[0].task->reject(foundation::Error(foundation::PlatformError("NSURLErrorDomain", -1001)));
  ASSERT_TRUE(testing::pumpUntil([&] { return !delegate->calls.empty(); }));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed upgrade"});
  EXPECT_TRUE(later->calls.empty());
  EXPECT_TRUE(manager->stateMachine().state().as<State::unifiedSignIn>()) << "the new flow stays pending";
  const auto failures = logs->entriesContaining("Failed to exchange code");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].extra.find("NSURLErrorDomain"), std::string::npos);

  // Exchange, cancel, then success: nobody hears of it.
  const auto* pending = manager->stateMachine().state().as<State::unifiedSignIn>();
  ASSERT_TRUE(redirect("code=c2&state=" + pending->state.value));
  manager->cancel();
  authService->exchanges[1].task->resolve(dto("late", std::nullopt));
  // Attached after the manager's continuation on the same serial queue, so it runs after it.
  bool drained = false;
  auto marker = authService->exchanges[1].task->finally(platform::foundation::OperationQueue::main(),
                                                        [&](const foundation::Result<OAuth2AuthDTO>&) { drained = true; });
  ASSERT_TRUE(testing::pumpUntil([&] { return drained; }));
  EXPECT_TRUE(manager->stateMachine().state().as<State::idle>());
  EXPECT_EQ(later->calls, std::vector<std::string>{"cancelled"});
  EXPECT_FALSE(later->credentials);
}

// The transition table, with the observer's calls.
TEST(OAuth2UnifiedSigninManagerStateMachineTests, AcceptedEventsNotifyEvenWhenUnchangedOthersChangeNothing) {
  struct Observer : OAuth2UnifiedSigninManagerStateMachineObserver {
    void stateMachineDidEnter(const State& state) override { entered.push_back(state); }
    std::vector<State> entered;
  };
  using Event = OAuth2UnifiedSigninManagerStateMachine::Event;
  const Intent intent = Intent::signIn();
  const State pending{State::unifiedSignIn{"v", OAuth2StateParam("s"), intent}};
  const State exchanging{State::exchangingCode{"v", "c", intent}};
  const OAuth2AuthDTO answer = dto("a", "t");
  const State signedIn{State::signedIn{answer.oauth2Credentials, answer.deviceAuthData, intent}};
  const State idle{State::idle{}};

  const auto start = Event{Event::startSignIn{"v", OAuth2StateParam("s"), intent}};
  const auto redirect = Event{Event::redirectToSignin{"c", std::nullopt}};
  const auto passed = Event{Event::exchangeCodePassed{answer.oauth2Credentials, answer.deviceAuthData}};
  const auto failed = Event{Event::exchangeCodeFailed{}};
  const auto cancel = Event{Event::cancel{}};

  // Each row: the events that lead to the state, the event, the state after it (none: unchanged
  // and nobody told).
  const struct {
    std::vector<Event> setUp;
    Event event;
    std::optional<State> next;
  } rows[] = {
      {{}, start, pending},
      {{start}, start, pending},
      {{start}, redirect, exchanging},
      {{start}, cancel, idle},
      {{start, redirect}, passed, signedIn},
      {{start, redirect}, failed, idle},
      {{start, redirect}, cancel, idle},
      {{start, redirect, passed}, start, pending},
      {{}, redirect, std::nullopt},
      {{}, cancel, std::nullopt},
      {{}, failed, std::nullopt},
      {{start}, passed, std::nullopt},
      {{start}, failed, std::nullopt},
      {{start, redirect}, redirect, std::nullopt},
      {{start, redirect, passed}, cancel, std::nullopt},
      {{start, redirect, passed}, redirect, std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    OAuth2UnifiedSigninManagerStateMachine machine;
    auto observer = std::make_shared<Observer>();
    machine.setObserver(observer);
    EXPECT_EQ(machine.state(), idle);
    for (const auto& event : rows[i].setUp) machine.send(event);
    const State before = machine.state();
    observer->entered.clear();
    machine.send(rows[i].event);
    if (rows[i].next) {
      EXPECT_EQ(machine.state(), *rows[i].next) << "row " << i;
      EXPECT_EQ(observer->entered, std::vector<State>{*rows[i].next}) << "row " << i;
    } else {
      EXPECT_EQ(machine.state(), before) << "row " << i;
      EXPECT_TRUE(observer->entered.empty()) << "row " << i;
    }
  }
}

TEST(UnifiedSigninManagerErrorTests, CodeExchangeFailedIs1301AndCarriesTheError) {
  const foundation::Error underlying(foundation::PlatformError("NSURLErrorDomain", -1009));
  const foundation::Error error(UnifiedSigninManagerError::codeExchangeFailed(underlying));
  const auto* typed = error.as<UnifiedSigninManagerError>();
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->code(), 1301);
  EXPECT_EQ(typed->description(), "Error occurred with code: 1301");
  EXPECT_TRUE(typed->error().isSameObject(underlying));
  EXPECT_NE(error.sanitizedDescription().find("1301"), std::string::npos);
  EXPECT_NE(error.sanitizedDescription().find("NSURLErrorDomain"), std::string::npos);
}

}  // namespace
}  // namespace lx::oauth2
