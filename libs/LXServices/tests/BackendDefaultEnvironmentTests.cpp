#include "LXServices/BackendDefaultEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/BackendConfiguration.h"

namespace lx::services {
namespace {

using platform::foundation::URL;
namespace config = backendconfig;

using LinkGetter = URL (BackendEnvironment::*)() const;

struct NamedLink {
  const char* name;
  LinkGetter getter;
};

// Every link the environment derives itself.
const NamedLink derivedLinks[] = {
    {"forgotPasswordURL", &BackendEnvironment::forgotPasswordURL},
    {"postInstallURL", &BackendEnvironment::postInstallURL},
    {"postInstallLexivoltaPortalURL", &BackendEnvironment::postInstallLexivoltaPortalURL},
    {"postInstallSetupSuccessURL", &BackendEnvironment::postInstallSetupSuccessURL},
    {"postInstallUpgradeURL", &BackendEnvironment::postInstallUpgradeURL},
    {"postInstallGetWritingURL", &BackendEnvironment::postInstallGetWritingURL},
    {"postInstallAIEditorURL", &BackendEnvironment::postInstallAIEditorURL},
    {"capiServiceBaseURL", &BackendEnvironment::capiServiceBaseURL},
    {"propertiesServiceBaseURL", &BackendEnvironment::propertiesServiceBaseURL},
    {"sheafServiceURL", &BackendEnvironment::sheafServiceURL},
    {"sheafServiceWSSURL", &BackendEnvironment::sheafServiceWSSURL},
    {"assetsURL", &BackendEnvironment::assetsURL},
    {"accountSettingsURL", &BackendEnvironment::accountSettingsURL},
    {"accountCustomizeSettingsURL", &BackendEnvironment::accountCustomizeSettingsURL},
    {"accountCustomizeDictionaryURL", &BackendEnvironment::accountCustomizeDictionaryURL},
    {"accountCustomizeSuggestionsWritingStyleURL", &BackendEnvironment::accountCustomizeSuggestionsWritingStyleURL},
    {"accountCustomizeLanguageWritingStyleURL", &BackendEnvironment::accountCustomizeLanguageWritingStyleURL},
    {"accountCustomizeSnippetsURL", &BackendEnvironment::accountCustomizeSnippetsURL},
    {"accountSubscriptionURL", &BackendEnvironment::accountSubscriptionURL},
    {"accountManageSnippetsLibraryURL", &BackendEnvironment::accountManageSnippetsLibraryURL},
    {"accountSecuritySettingsURL", &BackendEnvironment::accountSecuritySettingsURL},
    {"redirectServiceURL", &BackendEnvironment::redirectServiceURL},
    {"redirectToAccountCustomizeFeaturesURL", &BackendEnvironment::redirectToAccountCustomizeFeaturesURL},
    {"webEditorURL", &BackendEnvironment::webEditorURL},
    {"trustGuidelinesURL", &BackendEnvironment::trustGuidelinesURL},
    {"manageSubscriptionsURL", &BackendEnvironment::manageSubscriptionsURL},
    {"appStoreReviewURL", &BackendEnvironment::appStoreReviewURL},
    {"appStorePageURL", &BackendEnvironment::appStorePageURL},
    {"premiumUpgradeURL", &BackendEnvironment::premiumUpgradeURL},
    {"proUpgradeURL", &BackendEnvironment::proUpgradeURL},
    {"gatewayServiceBaseURL", &BackendEnvironment::gatewayServiceBaseURL},
    {"treatmentServiceURL", &BackendEnvironment::treatmentServiceURL},
    {"gatesServiceURL", &BackendEnvironment::gatesServiceURL},
    {"businessJoinOAuth2URL", &BackendEnvironment::businessJoinOAuth2URL},
    {"generateCitationsToolURL", &BackendEnvironment::generateCitationsToolURL},
    {"authorshipServiceBaseURL", &BackendEnvironment::authorshipServiceBaseURL},
    {"sessionTransferInitiateURL", &BackendEnvironment::sessionTransferInitiateURL},
    {"tabloomDocsInternalURL", &BackendEnvironment::tabloomDocsInternalURL},
    {"tabloomDocsNotetakerURL", &BackendEnvironment::tabloomDocsNotetakerURL},
};

std::string host(std::string_view label, std::string_view domain) {
  return "https://" + std::string(label) + "." + std::string(domain);
}

BackendDefaultEnvironment build(const BackendDomains& domains,
                                const BackendEnvironmentFactory& factory = BackendEnvironmentFactory::macExtension()) {
  auto environment = BackendDefaultEnvironment::make(domains, factory);
  if (!environment) throw *environment.error();
  return std::move(environment).get();
}

TEST(BackendDefaultEnvironmentTest, DerivesEveryLinkOfTheDesktopClientOnTheComDomain) {
  const std::string com(config::productionComDomain);
  const std::string web = host(config::webSiteLabel, com);
  const std::string account = host(config::accountLabel, com);
  const std::string redirect = host(config::redirectLabel, com);
  const std::string gateway = host(config::gatewayLabel, com);
  const std::string docs = host(config::documentProductLabel, com);
  const std::string store = std::string(config::appStoreHost) + "/app/id" + std::string(config::appStoreIdentifier);
  const std::map<std::string, std::string> expected = {
      {"forgotPasswordURL", web + "/m/resetpassword?utm_medium=internal&utm_source=iOS"},
      {"postInstallURL", web + "/service/installed"},
      {"postInstallLexivoltaPortalURL", web + "/service/installed?targetFlow=myLexivoltaPortal"},
      {"postInstallSetupSuccessURL", web + "/service/setup-success"},
      {"postInstallUpgradeURL",
       web + "/service/installed?targetFlow=upgrade&upgradeFrom=macExtension&client_id=macExtension"},
      {"postInstallGetWritingURL", web + "/service/installed?targetFlow=getWriting"},
      {"postInstallAIEditorURL", web + "/service/installed?targetFlow=aiEditorNewDoc"},
      {"capiServiceBaseURL", host(config::capiLabel, com) + "/api"},
      {"propertiesServiceBaseURL", gateway + "/experimentation/properties"},
      {"sheafServiceURL", host(config::documentsServiceLabel, com)},
      {"sheafServiceWSSURL", "wss://" + std::string(config::documentsServiceLabel) + "." + com},
      {"assetsURL", host(config::assetsLabel, com)},
      {"accountSettingsURL", account},
      {"accountCustomizeSettingsURL", account + "/customize"},
      {"accountCustomizeDictionaryURL", account + "/customize"},
      {"accountCustomizeSuggestionsWritingStyleURL", account + "/customize/suggestions"},
      {"accountCustomizeLanguageWritingStyleURL", account + "/customize/language"},
      {"accountCustomizeSnippetsURL", account + "/customize/features"},
      {"accountSubscriptionURL", account + "/subscription"},
      {"accountManageSnippetsLibraryURL", account + "/admin/snippets"},
      {"accountSecuritySettingsURL", account + "/security"},
      {"redirectServiceURL", redirect + "/redirect"},
      {"redirectToAccountCustomizeFeaturesURL", redirect + "/redirect?hubCustomizeFeatures=1"},
      {"webEditorURL", host(config::webApplicationLabel, com)},
      {"trustGuidelinesURL", web + "/trust"},
      {"manageSubscriptionsURL",
       "itms-apps://" + std::string(config::appStorePurchaseHost) + "/WebObjects/MZFinance.woa/wa/manageSubscriptions"},
      {"appStoreReviewURL", "itms-apps://" + store + "?action=write-review"},
      {"appStorePageURL", "https://" + store},
      {"premiumUpgradeURL", redirect + "/redirect?upgradeFrom=macExtension&client_id=macExtension"},
      {"proUpgradeURL", redirect + "/redirect?proUpgrade&client_id=macExtension"},
      {"gatewayServiceBaseURL", gateway},
      {"treatmentServiceURL", gateway + "/experimentation/treatment"},
      {"gatesServiceURL", gateway + "/experimentation/gates"},
      {"businessJoinOAuth2URL", "https://" + com + "/business/join"},
      {"generateCitationsToolURL", "https://" + com + "/citations"},
      {"authorshipServiceBaseURL", host(config::authorshipLabel, com)},
      {"sessionTransferInitiateURL", web + "/v1/mediator/initiate"},
      {"tabloomDocsInternalURL", docs + "/internalAppApi"},
      {"tabloomDocsNotetakerURL", docs + "/newdoc?agentId=notetaker"},
  };
  const BackendDefaultEnvironment environment = build(BackendDomains::production());
  const BackendEnvironment& read = environment;
  ASSERT_EQ(expected.size(), std::size(derivedLinks));
  for (const auto& link : derivedLinks) {
    EXPECT_EQ((read.*link.getter)().absoluteString(), expected.at(link.name)) << link.name;
  }
}

TEST(BackendDefaultEnvironmentTest, MembersReadThroughTheIdentityAndTheEndpointRecords) {
  const BackendDomains domains = BackendDomains::production();
  const BackendDefaultEnvironment environment = build(domains);
  const auto factory = BackendEnvironmentFactory::macExtension();
  EXPECT_EQ(environment.domains(), domains);
  EXPECT_EQ(environment.identity(), ClientIdentity::macExtension(domains));
  EXPECT_EQ(environment.zelog(), factory.zelog(domains).get());
  EXPECT_EQ(environment.capi(), factory.capi(domains).get());
  EXPECT_EQ(environment.apiGateway(), factory.apiGateway(domains).get());

  const BackendEnvironment& read = environment;
  EXPECT_EQ(read.metricsURL(), environment.zelog().metricsURL);
  EXPECT_EQ(read.logsURL(), environment.zelog().loggingURL);
  EXPECT_EQ(read.tracesURL(), environment.zelog().tracesURL);
  EXPECT_EQ(read.trelkClientName(), environment.trelk().clientName);
  EXPECT_EQ(read.databricksIngestionEventsURL(), environment.databricksIngestion().eventsURL);
  EXPECT_EQ(read.uphookHubConfigurationURL(), environment.apiGateway().uphookHubConfigurationURL);
  EXPECT_EQ(read.uphookHubEventsURL(), environment.apiGateway().uphookHubEventsURL);
  EXPECT_EQ(read.explaingPermissionsURL(), environment.info().explaingPermissionsURL);
  EXPECT_EQ(read.capiWSsURL(), environment.capi().wssURL);
  EXPECT_EQ(read.capiHTTPsURL(), environment.capi().httpsURL);
  EXPECT_EQ(read.tarnakEditorPremiumRedirectURL(), environment.tarnakEditor().premiumRedirectURL);
  EXPECT_EQ(read.kelmetricsServiceBaseURL(), environment.kelmetrics().baseURL);
  EXPECT_EQ(read.kelmetricsPrefix(), environment.kelmetrics().prefix);
  EXPECT_EQ(read.origin(), environment.identity().origin);
  EXPECT_EQ(read.clientName(), "macExtension");
  EXPECT_EQ(read.clientType(), "macExtension");
  EXPECT_EQ(read.domainCom(), domains.comDomain);

  // The sign-in view gives the same five values.
  const oauth2::OAuth2URLEnvironment& signIn = environment;
  EXPECT_EQ(signIn.authServiceURL(), environment.auth().baseURL);
  EXPECT_EQ(signIn.unifiedSigninURL(), environment.auth().pages.signInURL);
  EXPECT_EQ(signIn.unifiedSignupURL(), environment.auth().pages.signUpURL);
  EXPECT_EQ(signIn.businessJoinRedirectURL(), environment.auth().pages.joinLexivoltaBusinessURL);
  EXPECT_EQ(signIn.sessionTransferInitiateURL(), read.sessionTransferInitiateURL());
}

TEST(BackendDefaultEnvironmentTest, ClientNameGoesIntoTheUpgradeQueriesUnescaped) {
  auto factory = BackendEnvironmentFactory::macExtension();
  factory.identity = [](const BackendDomains& domains) {
    ClientIdentity identity = ClientIdentity::macExtension(domains);
    identity.name = "a&b=c";
    return identity;
  };
  const BackendDefaultEnvironment environment = build(BackendDomains::production(), factory);
  const std::string redirect = host(config::redirectLabel, config::productionComDomain);
  EXPECT_EQ(environment.premiumUpgradeURL().absoluteString(),
            redirect + "/redirect?upgradeFrom=a&b=c&client_id=a&b=c");
  EXPECT_EQ(environment.proUpgradeURL().absoluteString(), redirect + "/redirect?proUpgrade&client_id=a&b=c");
  EXPECT_TRUE(environment.postInstallUpgradeURL().absoluteString().ends_with(
      "/service/installed?targetFlow=upgrade&upgradeFrom=a&b=c&client_id=a&b=c"));
}

TEST(BackendDefaultEnvironmentTest, LinksDependOnlyOnTheComDomainAndStoreLinksOnNothing) {
  // Staging and its local variant share comDomain: no derived link differs (the local
  // services address is taken away here; with it every service points at that address).
  BackendDomains localPreprod = BackendDomains::localPreprod();
  localPreprod.localServices.reset();
  const BackendDefaultEnvironment staging = build(BackendDomains::staging());
  const BackendDefaultEnvironment local = build(localPreprod);
  for (const auto& link : derivedLinks) {
    EXPECT_EQ((staging.*link.getter)(), (local.*link.getter)()) << link.name;
  }
  EXPECT_NE(staging.capiWSsURL(), local.capiWSsURL());

  const BackendDefaultEnvironment production = build(BackendDomains::production());
  const BackendDefaultEnvironment testing = build(BackendDomains::testing("feature7"));
  for (const auto* other : {&staging, &testing}) {
    EXPECT_EQ(other->manageSubscriptionsURL(), production.manageSubscriptionsURL());
    EXPECT_EQ(other->appStoreReviewURL(), production.appStoreReviewURL());
    EXPECT_EQ(other->appStorePageURL(), production.appStorePageURL());
    EXPECT_NE(other->webEditorURL(), production.webEditorURL());
  }
}

TEST(BackendDefaultEnvironmentTest, ALocalServicesAddressRedirectsTheServiceLinks) {
  BackendDomains domains = BackendDomains::local();
  domains.localServices = LocalServicesAddress{"127.0.0.1", 9123};
  const BackendDefaultEnvironment environment = build(domains);
  EXPECT_EQ(environment.gatewayServiceBaseURL().absoluteString(), "http://127.0.0.1:9123");
  EXPECT_EQ(environment.propertiesServiceBaseURL().absoluteString(),
            "http://127.0.0.1:9123/experimentation/properties");
  EXPECT_EQ(environment.accountManageSnippetsLibraryURL().absoluteString(), "http://127.0.0.1:9123/admin/snippets");
  EXPECT_EQ(environment.sheafServiceWSSURL().absoluteString(), "ws://127.0.0.1:9123");
  EXPECT_EQ(environment.appStorePageURL(), build(BackendDomains::production()).appStorePageURL());
}

TEST(BackendDefaultEnvironmentTest, BuildersRunInOrderAndTheFirstFailureStopsConstruction) {
  std::vector<std::string> calls;
  auto factory = BackendEnvironmentFactory::macExtension();
  const auto record = [&](const char* name, auto builder) {
    return [&calls, name, builder](const BackendDomains& domains) {
      calls.emplace_back(name);
      return builder(domains);
    };
  };
  factory.identity = record("identity", factory.identity);
  factory.zelog = record("zelog", factory.zelog);
  factory.auth = record("auth", factory.auth);
  factory.capi = record("capi", factory.capi);
  factory.info = record("info", factory.info);
  factory.kelmetrics = record("kelmetrics", factory.kelmetrics);
  factory.trelk = record("trelk", factory.trelk);
  factory.databricksIngestion = record("databricksIngestion", factory.databricksIngestion);
  factory.tarnakEditor = record("tarnakEditor", factory.tarnakEditor);
  factory.apiGateway = record("apiGateway", factory.apiGateway);

  ASSERT_TRUE(BackendDefaultEnvironment::make(BackendDomains::production(), factory));
  EXPECT_EQ(calls, (std::vector<std::string>{"identity", "zelog", "auth", "capi", "info", "kelmetrics", "trelk",
                                             "databricksIngestion", "tarnakEditor", "apiGateway"}));

  calls.clear();
  const auto authError = foundation::OptionalError<int>::empty("auth failed");
  factory.auth = record("auth", [&](const BackendDomains&) -> foundation::Result<AuthBackendEnvironment> {
    return authError;
  });
  auto failed = BackendDefaultEnvironment::make(BackendDomains::production(), factory);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error()->matches(authError));
  EXPECT_EQ(calls, (std::vector<std::string>{"identity", "zelog", "auth"}));
}

TEST(BackendDefaultEnvironmentTest, ALinkThatDoesNotParseFailsConstruction) {
  const BackendDomains good = BackendDomains::production();
  const auto factory = BackendEnvironmentFactory::macExtension();
  const auto buildWith = [&](BackendDomains domains, ClientIdentity identity) {
    return BackendDefaultEnvironment::make(std::move(domains), std::move(identity), factory.zelog(good).get(),
                                           factory.auth(good).get(), factory.capi(good).get(),
                                           factory.info(good).get(), factory.kelmetrics(good).get(),
                                           factory.trelk(good).get(), factory.databricksIngestion(good).get(),
                                           factory.tarnakEditor(good).get(), factory.apiGateway(good).get());
  };
  ASSERT_TRUE(buildWith(good, ClientIdentity::macExtension(good)));

  BackendDomains spaced = good;
  spaced.comDomain = "bad domain.example.com";
  ClientIdentity spacedName = ClientIdentity::macExtension(good);
  spacedName.name = "mac extension";
  for (auto result : {buildWith(spaced, ClientIdentity::macExtension(good)), buildWith(good, spacedName)}) {
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error()->matches(foundation::OptionalError<URL>::unexpectedNilError()));
  }
}

TEST(BackendDefaultEnvironmentTest, ReplacingALinkChangesOnlyThatCopy) {
  const BackendDefaultEnvironment original = build(BackendDomains::production());
  BackendDefaultEnvironment copy = original;
  const URL replacement = *URL::fromString("https://example.org/upgrade");
  copy.setPremiumUpgradeURL(replacement);
  copy.setProUpgradeURL(replacement);
  copy.setBusinessJoinOAuth2URL(replacement);
  copy.setTabloomDocsInternalURL(replacement);
  EXPECT_EQ(copy.premiumUpgradeURL(), replacement);
  EXPECT_EQ(copy.tabloomDocsInternalURL(), replacement);
  EXPECT_NE(original.premiumUpgradeURL(), replacement);
  EXPECT_NE(original.proUpgradeURL(), replacement);
  EXPECT_NE(original.businessJoinOAuth2URL(), replacement);
  EXPECT_NE(original.tabloomDocsInternalURL(), replacement);
}

TEST(BackendDefaultEnvironmentDeathTest, MakeOrFailStopsWhenConstructionFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BackendDomains spaced = BackendDomains::production();
  spaced.comDomain = "bad domain";
  EXPECT_DEATH((void)BackendDefaultEnvironment::makeOrFail(spaced, BackendEnvironmentFactory::macExtension()),
               "Failed to create BackendDefaultEnvironment");
  EXPECT_EQ(BackendDefaultEnvironment::makeOrFail(BackendDomains::production(), BackendEnvironmentFactory::macExtension())
                .domains(),
            BackendDomains::production());
}

}  // namespace
}  // namespace lx::services
