#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXOAuth2/UnifiedSignin/OAuth2/OAuth2UnifiedSigninManager.h"
#include "LXOAuth2/Utils/AuthUtility.h"
#include "LXServices/Services/OAuth2EnvironmentAdapters.h"
#include "support/AppServiceFakes.h"
#include "support/ClientTestNetwork.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using foundation::urlLiteral;
using platform::foundation::URL;

// The application's deep-link service: delivers a URL to every live listener.
class FakeDeepLinkService final : public DeepLinkService {
 public:
  foundation::MulticastDelegate<DeepLinkServiceListener>& listeners() override { return listeners_; }
  bool deliver(const URL& url) {
    return listeners_.atLeastOneSucceeded([&](DeepLinkServiceListener& l) { return l.deepLinkService(*this, url); });
  }

 private:
  foundation::MulticastDelegate<DeepLinkServiceListener> listeners_;
};

// A sign-in listener that answers as told and records what it was offered.
class RecordingRedirectListener final : public oauth2::OAuth2RedirectHandlerListener {
 public:
  explicit RecordingRedirectListener(bool accepts) : accepts(accepts) {}
  bool redirectHandler(oauth2::OAuth2RedirectHandler& handler, const URL& canHandle) override {
    handlers.push_back(&handler);
    offered.push_back(canHandle);
    return accepts;
  }
  bool accepts;
  std::vector<oauth2::OAuth2RedirectHandler*> handlers;
  std::vector<URL> offered;
};

TEST(OAuth2EnvironmentAdaptersTests, TheClientAdapterReadsItsSourcesOnEveryCall) {
  auto environment = std::make_shared<testing::TestBackendEnvironment>("https://lexivolta.example");
  environment->values.clientName = "desktop-name";
  environment->values.clientType = "desktop-type";
  environment->values.origin = "https://origin.example";
  auto appService = std::make_shared<testing::FakeAppService>(testing::makeBundleSettings("Writer", "4321"), "container-a");
  const OAuth2ClientEnvironmentAdapter adapter(appService, environment);

  EXPECT_EQ(adapter.clientName(), "desktop-name");
  EXPECT_EQ(adapter.clientType(), "desktop-type");
  EXPECT_EQ(adapter.origin(), "https://origin.example");
  EXPECT_EQ(adapter.currentBundleVersion(), "4321");
  EXPECT_EQ(adapter.containerID(), "container-a");

  // Nothing is cached.
  appService->setContainerID("container-b");
  appService->setBundleSettings(testing::makeBundleSettings("Writer", "5000"));
  environment->values.origin = "";
  EXPECT_EQ(adapter.containerID(), "container-b");
  EXPECT_EQ(adapter.currentBundleVersion(), "5000");
  EXPECT_EQ(adapter.origin(), std::optional<std::string>(""));  // present even when empty
}

TEST(OAuth2EnvironmentAdaptersTests, TheURLAdapterHandsOnTheEnvironmentsURLsUnchanged) {
  auto environment = std::make_shared<testing::TestBackendEnvironment>("https://lexivolta.example");
  environment->values.authServiceURL = urlLiteral("https://auth.example/base");
  environment->values.unifiedSigninURL = urlLiteral("https://auth.example/signin?app=desktop&x=%2F");
  environment->values.unifiedSignupURL = urlLiteral("https://auth.example/signup");
  environment->values.businessJoinRedirectURL = urlLiteral("https://auth.example/join#frag");
  environment->values.sessionTransferInitiateURL = urlLiteral("https://auth.example/transfer/");
  const OAuth2URLEnvironmentAdapter adapter(environment);

  EXPECT_EQ(adapter.authServiceURL(), environment->values.authServiceURL);
  EXPECT_EQ(adapter.unifiedSigninURL(), environment->values.unifiedSigninURL);
  EXPECT_EQ(adapter.unifiedSignupURL(), environment->values.unifiedSignupURL);
  EXPECT_EQ(adapter.businessJoinRedirectURL(), environment->values.businessJoinRedirectURL);
  EXPECT_EQ(adapter.sessionTransferInitiateURL(), environment->values.sessionTransferInitiateURL);

  environment->values.authServiceURL = urlLiteral("https://other.example");
  EXPECT_EQ(adapter.authServiceURL(), environment->values.authServiceURL);
}

TEST(OAuth2EnvironmentAdaptersTests, TheRedirectAdapterOffersEveryURLToEveryLiveListener) {
  auto deepLinks = std::make_shared<FakeDeepLinkService>();
  auto adapter = OAuth2RedirectHandlerAdapter::make(deepLinks);
  EXPECT_TRUE(deepLinks->listeners().hasActiveListeners());
  EXPECT_EQ(adapter->deepLinkService(), deepLinks);

  const URL redirect = urlLiteral("lexivolta.mac-extension://oauth?code=c&state=s");
  EXPECT_FALSE(deepLinks->deliver(redirect));  // nobody listens

  auto accepting = std::make_shared<RecordingRedirectListener>(true);
  auto declining = std::make_shared<RecordingRedirectListener>(false);
  auto released = std::make_shared<RecordingRedirectListener>(true);
  adapter->listeners().add(accepting);
  adapter->listeners().add(declining);
  adapter->listeners().add(released);
  released.reset();

  EXPECT_TRUE(deepLinks->deliver(redirect));
  for (const auto& listener : {accepting, declining}) {
    ASSERT_EQ(listener->offered.size(), 1u);  // asked also after the other said yes
    EXPECT_EQ(listener->offered[0], redirect);
    EXPECT_EQ(listener->handlers[0], adapter.get());
  }

  // A released sign-in listener does not count.
  accepting.reset();
  EXPECT_FALSE(deepLinks->deliver(redirect));
  EXPECT_EQ(declining->offered.size(), 2u);

  // The registration ends with the adapter.
  adapter.reset();
  EXPECT_FALSE(deepLinks->listeners().hasActiveListeners());
  EXPECT_FALSE(deepLinks->deliver(redirect));
}

// Records the code exchanges of the sign-in manager; each fails at once.
class RecordingAuthenticationService final : public oauth2::OAuth2AuthenticationService {
 public:
  std::shared_ptr<foundation::LXTask<oauth2::OAuth2AuthDTO>> unifiedSignonExchangeCode(
      const std::string& code, const std::string&, const std::optional<std::string>&) override {
    std::lock_guard lock(mutex);
    codes.push_back(code);
    return foundation::LXTask<oauth2::OAuth2AuthDTO>::failure(foundation::Error(foundation::LXTaskError::notImplemented));
  }
  std::shared_ptr<foundation::LXTask<oauth2::OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const oauth2::OAuth2SocialSignonCodeExchangeRequestBodyProvider&, const oauth2::OAuth2SocialSignonPayload&) override {
    return foundation::LXTask<oauth2::OAuth2SocialSignonResult>::failure(
        foundation::Error(foundation::LXTaskError::notImplemented));
  }
  std::shared_ptr<foundation::LXTask<oauth2::OAuth2SocialSignonResult>> socialSignonExchangeSocialToken(
      const oauth2::OAuth2Credentials&, const oauth2::OAuth2SocialSignonCodeExchangeRequestBodyProvider&,
      const oauth2::OAuth2SocialSignonPayload&) override {
    return foundation::LXTask<oauth2::OAuth2SocialSignonResult>::failure(
        foundation::Error(foundation::LXTaskError::notImplemented));
  }
  std::vector<std::string> recordedCodes() {
    std::lock_guard lock(mutex);
    return codes;
  }

  std::mutex mutex;
  std::vector<std::string> codes;
};

class NoTrustedDevice final : public oauth2::TDICredentialsProvider {
 public:
  [[nodiscard]] std::optional<std::string> trustedDeviceID() const override { return std::nullopt; }
};

TEST(OAuth2EnvironmentAdaptersTests, TheSignInManagerTakesItsRedirectThroughTheAdapters) {
  auto environment = std::make_shared<testing::TestBackendEnvironment>("https://lexivolta.example");
  auto appService = std::make_shared<testing::FakeAppService>();
  auto deepLinks = std::make_shared<FakeDeepLinkService>();
  auto redirects = OAuth2RedirectHandlerAdapter::make(deepLinks);
  auto authService = std::make_shared<RecordingAuthenticationService>();
  const URL redirectURL = urlLiteral("lexivolta.mac-extension://oauth");
  auto manager = oauth2::OAuth2UnifiedSigninManager::make(
      std::make_shared<OAuth2ClientEnvironmentAdapter>(appService, environment),
      std::make_shared<OAuth2URLEnvironmentAdapter>(environment), redirects, authService,
      std::make_shared<oauth2::AuthUtilityImpl>(), std::make_shared<NoTrustedDevice>(), appService->containerID(),
      oauth2::UnifiedSigninRedirectURLType::customScheme(redirectURL));

  const auto start = manager->startUnifiedSignin(oauth2::UnifiedSigninManagerAuthIntent::signIn());
  ASSERT_TRUE(start);
  EXPECT_TRUE(start->absoluteString().starts_with(environment->values.authServiceURL.absoluteString()));
  const auto state = foundation::queryParameters(*start)["state"];
  ASSERT_TRUE(state);

  // Another application URL is not the sign-in's.
  EXPECT_FALSE(deepLinks->deliver(urlLiteral("lexivolta.mac-extension://upgrade-flow-completed")));
  URL answer = redirectURL;
  foundation::modifyQueryParameters(answer, [&](foundation::URLQueryParameters& p) {
    p.set("code", "the-code");
    p.set("state", *state);
  });
  EXPECT_TRUE(deepLinks->deliver(answer));
  ASSERT_TRUE(testing::pumpMainUntil([&] { return !authService->recordedCodes().empty(); }));
  EXPECT_EQ(authService->recordedCodes(), std::vector<std::string>{"the-code"});
}

}  // namespace
}  // namespace lx::services
