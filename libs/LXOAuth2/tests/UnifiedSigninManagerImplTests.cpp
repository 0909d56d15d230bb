#include "LXOAuth2/UnifiedSignin/UnifiedSigninManagerImpl.h"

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
using testing::ControlledOAuthService;
using testing::PredictableAuthUtility;
using testing::RecordingSigninDelegate;
using testing::ScopedRecordingLogSender;
using testing::TestClientEnvironment;
using testing::TestRedirectHandler;
using testing::TestURLEnvironment;
using Intent = UnifiedSigninManagerAuthIntent;
using Disabled = UnifiedSigninManagerTraits::DisabledSignupMethods;
using Machine = UnifiedSigninManagerStateMachine;
using State = Machine::State;

URL url(const std::string& text) {
  auto parsed = URL::fromString(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(foundation::urlLiteral("invalid:"));
}

UnifiedSigninManagerTraits traits(bool apple = false, Disabled disabled = Disabled::none()) {
  return UnifiedSigninManagerTraits(apple, std::move(disabled),
                                    UnifiedSigninRedirectURLType::customScheme(url("lexivolta.mac-extension://oauth")));
}

class UnifiedSigninManagerImplTest : public ::testing::Test {
 protected:
  UnifiedSigninManagerImplTest() {
    manager = makeManager(traits());
    manager->setDelegate(delegate);
  }

  std::shared_ptr<UnifiedSigninManagerImpl> makeManager(UnifiedSigninManagerTraits t) {
    return UnifiedSigninManagerImpl::make(client, urls, handler, oauthService, std::move(t), utility, "container-7");
  }

  // Starts a flow and returns the challenge the redirect must carry.
  std::string start(const Intent& intent = Intent::signIn()) {
    EXPECT_TRUE(manager->startUnifiedSignin(intent));
    const auto* pending = manager->stateMachine().state().as<State::unifiedSignIn>();
    return pending ? "challenge-of-" + pending->codeVerifier : std::string();
  }

  bool redirect(const std::string& query) { return handler->handle(url("lexivolta.mac-extension://oauth?" + query)); }

  ScopedRecordingLogSender logs;
  std::shared_ptr<TestClientEnvironment> client = std::make_shared<TestClientEnvironment>();
  std::shared_ptr<TestURLEnvironment> urls = std::make_shared<TestURLEnvironment>("https://account.example.com");
  std::shared_ptr<TestRedirectHandler> handler = std::make_shared<TestRedirectHandler>();
  std::shared_ptr<ControlledOAuthService> oauthService = std::make_shared<ControlledOAuthService>();
  std::shared_ptr<PredictableAuthUtility> utility = std::make_shared<PredictableAuthUtility>();
  std::shared_ptr<RecordingSigninDelegate> delegate = std::make_shared<RecordingSigninDelegate>();
  std::shared_ptr<UnifiedSigninManagerImpl> manager;
};

TEST_F(UnifiedSigninManagerImplTest, URLsByIntentAndTraits) {
  const std::string common = "code_challenge=challenge-of-verifier-1-1280&client_id=lexivolta-desktop-test&auth_cid=container-7";
  const struct {
    UnifiedSigninManagerTraits traits;
    Intent intent;
    std::string expected;
  } cases[] = {
      {traits(true), Intent::signIn(),
       "https://account.example.com/signin?" + common + "&enableAppleLogin=true&showApple=true&enableFacebookLogin=true"},
      {traits(false), Intent::signIn(), "https://account.example.com/signin?" + common + "&enableFacebookLogin=true"},
      {traits(false, Disabled::none()), Intent::signUp(), "https://account.example.com/signup?" + common},
      {traits(false, Disabled::social()), Intent::signUp(),
       "https://account.example.com/signup?" + common + "&disableAuthMethods=social"},
      {traits(false, Disabled::some({AuthProvider::google})), Intent::signUp(),
       "https://account.example.com/signup?" + common + "&disableAuthMethods=google"},
      {traits(false, Disabled::some({AuthProvider::google, AuthProvider::apple})), Intent::signUp(),
       "https://account.example.com/signup?" + common + "&disableAuthMethods=apple,google"},
      {traits(), Intent::upgrade(), "https://account.example.com/signin?" + common + "&targetPage=accountTypeSelection"},
      {traits(), Intent::businessJoin(), "https://account.example.com/business/join?" + common},
  };
  for (const auto& c : cases) {
    utility = std::make_shared<PredictableAuthUtility>();
    manager = makeManager(c.traits);
    const auto started = manager->startUnifiedSignin(c.intent);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->absoluteString(), c.expected);
    EXPECT_EQ(utility->verifierLengths, std::vector<std::int64_t>{1280});
    EXPECT_TRUE(utility->stateLengths.empty()) << "no state value in this flow";
    EXPECT_EQ(manager->stateMachine().state(), (State{State::unifiedSignIn{"verifier-1-1280", c.intent}}));
  }

  const auto sso = manager->startUnifiedSignin(Intent::sso(url("https://sso.example.com/saml?org=1")));
  ASSERT_TRUE(sso);
  EXPECT_EQ(testing::queryNames(*sso), (std::vector<std::string>{"org", "originalLocation"}));
}

TEST_F(UnifiedSigninManagerImplTest, TheStartLogKeepsTheChallengeOutAndASSOEndpointWithoutHostFailsTheFlow) {
  start();
  const auto entries = logs->entriesContaining("Started unified sign in with: ");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, "Auth");
  EXPECT_EQ(entries[0].message, "Started unified sign in with: https://account.example.com/signin");
  EXPECT_EQ(logs->allText().find("challenge-of"), std::string::npos);

  EXPECT_FALSE(manager->startUnifiedSignin(Intent::sso(url("no-host/path"))));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed sso"});
  EXPECT_EQ(logs->entriesContaining("Could not parse SSO endpoint URL").size(), 1u);
  EXPECT_TRUE(manager->stateMachine().state().as<State::unifiedSignIn>());
}

TEST_F(UnifiedSigninManagerImplTest, RedirectsMatchSchemeAndHostExactlyAndProveThemselvesWithTheChallenge) {
  const struct {
    std::string prefix;
    bool consumed;
  } matching[] = {
      {"lexivolta.mac-extension://oauth", true},
      {"lexivolta.mac-extension://oauth/some/path", true},
      {"LEXIVOLTA.MAC-EXTENSION://oauth", false},
      {"lexivolta.mac-extension://OAuth", false},
  };
  for (const auto& c : matching) {
    const std::string challenge = start();
    EXPECT_EQ(handler->handle(url(c.prefix + "?login_type=cancel&code_challenge=" + challenge)), c.consumed) << c.prefix;
  }

  const std::string challenge = start();
  const struct {
    std::string query;
    const char* logged;
  } refused[] = {
      {"code=c", "Failed to handle redirect url - url is invalid"},
      {"code=c&code_challenge=challenge-of-verifier-0-1280", "Failed to handle redirect url - url is invalid"},
      {"code=c&code_challenge=" + challenge + "x", "Failed to handle redirect url - url is invalid"},
      {"code_challenge=" + challenge, "Failed to handle redirect url - could not parse the code"},
      {"code_challenge=" + challenge + "&login_type=use_facebook&code=c",
       "Failed to handle redirect url - unknown login type in url"},
  };
  for (const auto& c : refused) {
    logs->clear();
    EXPECT_FALSE(redirect(c.query)) << c.query;
    EXPECT_EQ(logs->entriesContaining(c.logged).size(), 1u) << c.query;
    EXPECT_EQ(logs->allText().find(challenge), std::string::npos);
    EXPECT_TRUE(manager->stateMachine().state().as<State::unifiedSignIn>());
  }
  EXPECT_TRUE(oauthService->exchanges.empty());
}

TEST_F(UnifiedSigninManagerImplTest, SocialRedirectsTellTheDelegateAndEndTheFlow) {
  const struct {
    const char* loginType;
    const char* call;
  } cases[] = {{"use_apple", "apple"}, {"use_google", "google"}, {"cancel", "cancelled"}};
  for (const auto& c : cases) {
    delegate->calls.clear();
    const std::string challenge = start();
    EXPECT_TRUE(redirect(std::string("login_type=") + c.loginType + "&code_challenge=" + challenge));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{c.call});
    EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::idle>());
    // The same redirect with no flow pending is ignored.
    EXPECT_FALSE(redirect(std::string("login_type=") + c.loginType + "&code_challenge=" + challenge));
  }
  EXPECT_EQ(logs->entriesContaining("Unexpected OAuth deeplink, ignoring.").size(), 3u);
}

TEST_F(UnifiedSigninManagerImplTest, TheCodeIsExchangedForTheCookiesOfTheOlderSignIn) {
  const std::string challenge = start(Intent::signIn());
  ASSERT_TRUE(redirect("code=code-9&action=SIGNUP&code_challenge=" + challenge));
  ASSERT_EQ(oauthService->exchanges.size(), 1u);
  EXPECT_EQ(oauthService->exchanges[0].code, "code-9");
  EXPECT_EQ(oauthService->exchanges[0].codeVerifier, "verifier-1-1280");
  EXPECT_EQ(oauthService->exchanges[0].clientID, "lexivolta-desktop-test");
  EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::signingIn>());

  oauthService->exchanges[0].task->resolve(OAuthCodeExchangeResponse("lx-1", "csrf-1", "tdi-1"));
  ASSERT_TRUE(testing::pumpUntil([&] { return !delegate->calls.empty(); }));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"signedIn lx-1 csrf-1 signUp tdi-1"});
  const UnifiedSigninManagerState published = manager->state();
  const auto* signedIn = published.as<UnifiedSigninManagerState::signedIn>();
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->authData, UserAuthData("lx-1", "csrf-1", std::nullopt));
  EXPECT_EQ(signedIn->trustedDeviceID, "tdi-1");
}

TEST_F(UnifiedSigninManagerImplTest, AFailedExchangeEndsTheFlowAndReachesTheDelegate) {
  const std::string challenge = start(Intent::upgrade());
  ASSERT_TRUE(redirect("code=c&code_challenge=" + challenge));
  oauthService->exchanges[0].task->reject(foundation::Error(foundation::PlatformError("NSURLErrorDomain", -1005)));
  ASSERT_TRUE(testing::pumpUntil([&] { return !delegate->calls.empty(); }));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed upgrade"});
  EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::idle>());
  const auto failures = logs->entriesContaining("Failed to exchange code ");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].message.find("NSURLErrorDomain"), std::string::npos);

  logs->clear();
  manager->cancel();
  EXPECT_EQ(delegate->calls.back(), "cancelled");
  EXPECT_TRUE(logs->entries().empty()) << "cancel() logs nothing";
}

TEST(UnifiedSigninManagerImplDeathTest, AUniversalLinkStopsTheProcessAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto manager = UnifiedSigninManagerImpl::make(
            std::make_shared<TestClientEnvironment>(), std::make_shared<TestURLEnvironment>("https://a.example.com"),
            std::make_shared<TestRedirectHandler>(), std::make_shared<ControlledOAuthService>(),
            UnifiedSigninManagerTraits(false, Disabled::none(),
                                       UnifiedSigninRedirectURLType::universalLink(url("https://a.example.com/cb"))),
            std::make_shared<PredictableAuthUtility>(), "c");
        (void)manager->startUnifiedSignin(Intent::signIn());
      },
      "lxauth flow doesn't support universal links right now");
}

TEST(UnifiedSigninManagerStateMachineTests, SocialRedirectsAndCancelFollowTheTable) {
  using Event = Machine::Event;
  const Intent intent = Intent::signUp();
  const auto start = Event{Event::startSignIn{"v", intent}};
  const auto social = Event{Event::redirectToSocial{Machine::RedirectDestination::apple}};
  const auto redirect = Event{Event::redirectToSignin{"c", Intent::signIn()}};
  const auto passed = Event{Event::exchangeCodePassed{UserAuthData("a", "b", std::nullopt), "t"}};
  const auto cancel = Event{Event::cancel{}};
  const struct {
    std::vector<Event> events;
    State expected;
  } rows[] = {
      {{start, social}, State{State::redirectedToSocialSignin{Machine::RedirectDestination::apple, intent}}},
      {{start, social, cancel}, State{State::idle{}}},
      {{start, redirect}, State{State::exchangingCode{"v", "c", Intent::signIn()}}},
      {{start, redirect, passed}, State{State::signedIn{UserAuthData("a", "b", std::nullopt), "t", Intent::signIn()}}},
      {{start, redirect, passed, cancel, social}, State{State::signedIn{UserAuthData("a", "b", std::nullopt), "t", Intent::signIn()}}},
      {{social, redirect, passed}, State{State::idle{}}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    Machine machine;
    for (const auto& event : rows[i].events) machine.send(event);
    EXPECT_EQ(machine.state(), rows[i].expected) << "row " << i;
  }
}

TEST(AuthProviderTests, RawValuesAreExact) {
  for (AuthProvider provider : {AuthProvider::apple, AuthProvider::facebook, AuthProvider::google}) {
    EXPECT_EQ(authProvider(rawValue(provider)), provider);
  }
  EXPECT_EQ(authProvider("Google"), std::nullopt);
  EXPECT_EQ(authProvider(""), std::nullopt);
}

}  // namespace
}  // namespace lx::oauth2
