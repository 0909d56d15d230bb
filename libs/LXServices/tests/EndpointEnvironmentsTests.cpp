#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/BackendConfiguration.h"
#include "LXServices/BackendDomains.h"
#include "LXServices/EndpointEnvironments.h"

namespace lx::services {
namespace {

using platform::foundation::URL;
namespace config = backendconfig;

template <class T>
T built(foundation::Result<T> result) {
  EXPECT_TRUE(result.isSuccess());
  return std::move(result).get();
}

bool failsWithUnexpectedNil(const auto& result) {
  if (!result.isFailure()) return false;
  const auto* error = result.error()->template as<foundation::OptionalError<URL>>();
  return error != nullptr && error->value() == foundation::OptionalError<URL>::Case::unexpectedNilError;
}

std::string host(std::string_view label, std::string_view domain) {
  return std::string(label) + "." + std::string(domain);
}

// Domains whose texts are easy to read in expectations.
const BackendDomains kDomains{"c.test", "i.test", std::nullopt, std::nullopt};

TEST(EndpointEnvironmentsTest, DesktopRecordsOfTheDomains) {
  const auto zelog = built(ZelogBackendEnvironment::macExtension(kDomains));
  const auto kelmetrics = built(KelmetricsBackendEnvironment::macExtension(kDomains));
  const auto gateway = built(ApiGatewayBackendEnvironment::apiGateway(kDomains));
  const auto trelk = built(TrelkBackendEnvironment::macExtension(kDomains));
  const auto databricks = built(DatabricksIngestionBackendEnvironment::macExtension(kDomains));
  const auto auth = built(AuthBackendEnvironment::macExtension(kDomains));
  const auto info = built(InfoBackendEnvironment::macExtension(kDomains));
  const auto capi = built(CapiBackendEnvironment::macExtension(kDomains));
  const auto editor = built(TarnakEditorBackendEnvironment::macExtension(kDomains));

  const std::string log = "https://" + host(config::zelogDesktopLabel, "i.test");
  const std::string metrics =
      "https://" + std::string(config::kelmetricsDesktopClientLabel) + "." + host(config::kelmetricsServiceLabel, "i.test");
  const std::string gw = "https://" + host(config::gatewayLabel, "c.test");
  const std::string www = "https://" + host(config::webSiteLabel, "c.test");
  const std::string support = "https://" + host(config::supportSiteLabel, "c.test");
  const std::string redirect = "https://" + host(config::redirectLabel, "c.test");
  const std::pair<URL, std::string> cases[] = {
      {zelog.baseURL, log},
      {zelog.metricsURL, log + "/ts"},
      {zelog.loggingURL, log + "/logv2"},
      {zelog.tracesURL, log + "/v1/traces"},
      {kelmetrics.baseURL, metrics},
      {gateway.baseURL, gw},
      {gateway.uphookHubEventsURL, gw + "/uhub/events"},
      {gateway.uphookHubConfigurationURL, gw + "/uhub/configuration"},
      {trelk.eventsURL, "https://" + host(config::trelkLabel, "c.test") + "/events"},
      {trelk.liteURL, "https://" + host(config::trelkLabel, "c.test") + "/lite"},
      {databricks.eventsURL, "https://" + host(config::databricksIngestionLabel, "c.test") + "/v1/events"},
      {auth.baseURL, "https://" + host(config::authLabel, "c.test")},
      {auth.pages.signInURL, www + "/signin/app"},
      {auth.pages.signUpURL, www + "/signup/app"},
      {auth.pages.joinLexivoltaBusinessURL, redirect + "/redirect?business_join=1"},
      {info.privacyURL, www + "/privacy-policy"},
      {info.termsURL, www + "/terms"},
      {info.licensesURL, www + "/terms/thirdpartynotices"},
      {info.supportURL, support + "/hc/en-us/"},
      {info.supportCreateTicketURL,
       support + "/hc/en-us/requests/new#/resolve-a-technical-issue/lexivolta-for-windows-and-mac/"},
      {info.supportConnectionErrorURL,
       support + "/hc/en-us/articles/5806184637325-Error-Can-t-connect-to-Lexivolta-or-Something-went-wrong"},
      {info.explaingPermissionsURL, support + "/hc/en-us/articles/360059770451"},
      {info.betaTestingSignupURL, std::string(config::betaTestingSignupLink)},
      {capi.httpsURL, "https://" + host(config::capiLabel, "c.test")},
      {capi.wssURL, "wss://" + host(config::capiLabel, "c.test") + "/fpws"},
      {editor.baseURL, "https://" + host(config::webApplicationLabel, "c.test") + "/tdocs/"},
      {editor.betaBaseURL, std::string(config::editorBetaBaseLink)},
      {editor.stagingBaseURL, std::string(config::editorStagingBaseLink)},
      {editor.localBaseURL, std::string(config::editorLocalOrigin) + "/tdocs/"},
      {editor.premiumRedirectURL, redirect + "/redirect?upgradeFrom=macEditor"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(url.absoluteString(), expected);
  EXPECT_EQ(kelmetrics.prefix, "MacExtensions_");
  EXPECT_EQ(trelk.clientName, "macExtension");
  EXPECT_EQ(databricks.clientName, "macExtension");
  EXPECT_EQ(editor.stagingBaseURL.path(), "/tdocs");
  EXPECT_EQ(info.supportCreateTicketURL.fragment(), "/resolve-a-technical-issue/lexivolta-for-windows-and-mac/");
}

TEST(EndpointEnvironmentsTest, MobileRecordsOfTheDomains) {
  const auto info = built(InfoBackendEnvironment::iOS(kDomains));
  const auto editor = built(TarnakEditorBackendEnvironment::iOS(kDomains));
  const std::string www = "https://" + host(config::webSiteLabel, "c.test");
  const std::string support = "https://" + host(config::supportSiteLabel, "c.test");
  const std::string utm = "utm_medium=internal&utm_source=iOS";
  const std::pair<URL, std::string> cases[] = {
      {info.privacyURL, www + "/privacy-policy?" + utm},
      {info.termsURL, www + "/terms?" + utm},
      {info.licensesURL, www + "/terms/thirdpartynotices?" + utm},
      {info.supportURL, support + "/hc/en-us/sections/115000185631-Lexivolta-for-iOS?mobile_site=true&" + utm},
      {info.supportCreateTicketURL, support + "/hc/en-us/requests/new?showform"},
      {info.supportConnectionErrorURL,
       support + "/hc/en-us/articles/5806184637325-Error-Can-t-connect-to-Lexivolta-or-Something-went-wrong"},
      {info.explaingPermissionsURL, support + "/hc/en-us/articles/360059770451"},
      {info.betaTestingSignupURL, std::string(config::betaTestingSignupLink)},
      {editor.baseURL, "https://" + host(config::mobileEditorLabel, "c.test") + "/tdocs/"},
      {editor.betaBaseURL, std::string(config::mobileEditorBetaBaseLink)},
      {editor.stagingBaseURL, std::string(config::mobileEditorBetaBaseLink)},
      {editor.localBaseURL, std::string(config::editorLocalOrigin) + "/tdocs"},
      {editor.premiumRedirectURL, "https://" + host(config::redirectLabel, "c.test") + "/redirect?upgradeFrom=ipadEditor"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(url.absoluteString(), expected);

  EXPECT_EQ(built(AuthBackendEnvironment::Pages::iOS(kDomains)), built(AuthBackendEnvironment::Pages::macExtension(kDomains)));
  EXPECT_EQ(built(AuthBackendEnvironment::iOS(kDomains)), built(AuthBackendEnvironment::macExtension(kDomains)));
}

TEST(EndpointEnvironmentsTest, MobileAndRetailTelemetryDifferOnlyInNamesAndLogHost) {
  const auto zelog = built(ZelogBackendEnvironment::iOS(kDomains));
  const auto zelogRetail = built(ZelogBackendEnvironment::iOSRetail(kDomains));
  EXPECT_EQ(zelog.baseURL.host(), host(config::zelogMobileLabel, "i.test"));
  EXPECT_EQ(zelogRetail.baseURL.host(), host(config::zelogMobileRetailLabel, "i.test"));
  EXPECT_EQ(zelogRetail.loggingURL.path(), zelog.loggingURL.path());

  const auto metrics = built(KelmetricsBackendEnvironment::iOS(kDomains));
  const auto metricsRetail = built(KelmetricsBackendEnvironment::iOSRetail(kDomains));
  EXPECT_EQ(metrics.baseURL, metricsRetail.baseURL);
  EXPECT_NE(metrics.baseURL, built(KelmetricsBackendEnvironment::macExtension(kDomains)).baseURL);
  EXPECT_EQ(metrics.prefix, "iOS_");
  EXPECT_EQ(metricsRetail.prefix, "iOSRetail_");

  const auto trelk = built(TrelkBackendEnvironment::iOS(kDomains));
  const auto trelkRetail = built(TrelkBackendEnvironment::iOSRetail(kDomains));
  EXPECT_EQ(trelk.clientName, "iosApp");
  EXPECT_EQ(trelkRetail.clientName, "iosAppRetail");
  EXPECT_EQ(trelk.eventsURL, trelkRetail.eventsURL);
  EXPECT_EQ(trelk.liteURL, trelkRetail.liteURL);

  const auto databricks = built(DatabricksIngestionBackendEnvironment::iOS(kDomains));
  const auto databricksRetail = built(DatabricksIngestionBackendEnvironment::iOSRetail(kDomains));
  EXPECT_EQ(databricks.clientName, "iKeyboard");
  EXPECT_EQ(databricksRetail.clientName, "iKeyboard-retail");
  EXPECT_EQ(databricks.eventsURL, databricksRetail.eventsURL);
}

TEST(EndpointEnvironmentsTest, OnlyLogAndMetricsRecordsLiveUnderTheIoDomain) {
  BackendDomains other = kDomains;
  other.ioDomain = "other.test";
  EXPECT_EQ(built(AuthBackendEnvironment::macExtension(kDomains)), built(AuthBackendEnvironment::macExtension(other)));
  EXPECT_EQ(built(InfoBackendEnvironment::macExtension(kDomains)), built(InfoBackendEnvironment::macExtension(other)));
  EXPECT_EQ(built(CapiBackendEnvironment::macExtension(kDomains)), built(CapiBackendEnvironment::macExtension(other)));
  EXPECT_EQ(built(ApiGatewayBackendEnvironment::apiGateway(kDomains)), built(ApiGatewayBackendEnvironment::apiGateway(other)));
  EXPECT_EQ(built(TrelkBackendEnvironment::macExtension(kDomains)), built(TrelkBackendEnvironment::macExtension(other)));
  EXPECT_EQ(built(DatabricksIngestionBackendEnvironment::macExtension(kDomains)),
            built(DatabricksIngestionBackendEnvironment::macExtension(other)));
  EXPECT_EQ(built(TarnakEditorBackendEnvironment::macExtension(kDomains)),
            built(TarnakEditorBackendEnvironment::macExtension(other)));
  EXPECT_NE(built(ZelogBackendEnvironment::macExtension(kDomains)), built(ZelogBackendEnvironment::macExtension(other)));
  EXPECT_NE(built(KelmetricsBackendEnvironment::macExtension(kDomains)),
            built(KelmetricsBackendEnvironment::macExtension(other)));
}

TEST(EndpointEnvironmentsTest, CheckingHostOverrideAppliesOnlyToTheWebSocketWhenUsable) {
  const std::string standard = "wss://" + host(config::capiLabel, "c.test") + "/fpws";
  const struct {
    std::optional<std::string> capiSubdomain;
    std::string expectedWss;
  } cases[] = {
      {std::nullopt, standard},
      {"dev-1", "wss://dev-1.c.test/fpws"},
      {"feature.capi-dynamic", "wss://feature.capi-dynamic.c.test/fpws"},
      {"a b", standard},                // a space is not host-allowed
      {"e\xCC\x81", standard},          // a letter with a combining mark is two scalars
      {"\xC3\xA9", standard},           // one scalar outside the set
      {"a:b", standard},                // host-allowed, but makes no URL: the standard label, no failure
      {"x]", standard},
      {"[v", standard},
  };
  for (const auto& c : cases) {
    BackendDomains domains = kDomains;
    domains.capiSubdomain = c.capiSubdomain;
    const auto capi = CapiBackendEnvironment::macExtension(domains);
    ASSERT_TRUE(capi.isSuccess()) << c.capiSubdomain.value_or("<none>");
    EXPECT_EQ(capi.value()->wssURL.absoluteString(), c.expectedWss) << c.capiSubdomain.value_or("<none>");
    EXPECT_EQ(capi.value()->httpsURL.absoluteString(), "https://" + host(config::capiLabel, "c.test"));
  }
}

TEST(EndpointEnvironmentsTest, ADynamicQANameWithHostAllowedPunctuationStillBuildsTheCheckingRecord) {
  // Such names parse (":" is host-allowed); the environment must not fail to build from them.
  const auto name = BackendEnvironmentName::fromRawValue("qa-a:b");
  ASSERT_TRUE(name.has_value());
  const auto capi = CapiBackendEnvironment::macExtension(backendDomains(name));
  ASSERT_TRUE(capi.isSuccess());
  EXPECT_EQ(capi.value()->wssURL.host(), host(config::capiLabel, config::qaDomain));
}

TEST(EndpointEnvironmentsTest, CheckingPathWordPerBuilder) {
  const struct {
    BackendDomains domains;
    std::string app, keyboard;
  } cases[] = {
      {BackendDomains::production(), "/freews", "/mobilews"},
      {BackendDomains::testing(), "/freews", "/mobilews"},
      {BackendDomains::testing("x"), "/freews", "/mobilews"},
      {[] {
         BackendDomains d = BackendDomains::local();
         d.localServices.reset();
         return d;
       }(),
       "/freews", "/freews"},
      {[] {
         BackendDomains d = BackendDomains::localPreprod();
         d.localServices.reset();
         return d;
       }(),
       "/freews", "/freews"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(built(CapiBackendEnvironment::macExtension(c.domains)).wssURL.path(), "/fpws");
    EXPECT_EQ(built(CapiBackendEnvironment::iOSApp(c.domains)).wssURL.path(), c.app);
    EXPECT_EQ(built(CapiBackendEnvironment::iOSKeyboard(c.domains)).wssURL.path(), c.keyboard);
    EXPECT_EQ(built(CapiBackendEnvironment::iOSSafariExtension(c.domains)), built(CapiBackendEnvironment::iOSKeyboard(c.domains)));
  }
}

TEST(EndpointEnvironmentsTest, BaseURLInitialisersResolveAgainstTheBase) {
  const auto zelog = built(ZelogBackendEnvironment::fromBaseURL(*URL::fromString("https://h.test")));
  EXPECT_EQ(zelog.loggingURL.absoluteString(), "https://h.test/logv2");
  const auto withPath = built(ZelogBackendEnvironment::fromBaseURL(*URL::fromString("https://h.test/a/b")));
  EXPECT_EQ(withPath.metricsURL.absoluteString(), "https://h.test/a/ts");  // a relative reference, not appending
  const auto gateway = built(ApiGatewayBackendEnvironment::fromBaseURL(*URL::fromString("http://127.0.0.1:9/")));
  EXPECT_EQ(gateway.uphookHubConfigurationURL.absoluteString(), "http://127.0.0.1:9/uhub/configuration");
  EXPECT_TRUE(failsWithUnexpectedNil(ZelogBackendEnvironment::fromBaseURL(*URL::fromString("relative/base"))));
}

TEST(EndpointEnvironmentsTest, ADomainThatMakesNoURLFailsEveryBuilderThatUsesIt) {
  const BackendDomains badCom{"bad domain", "i.test", std::nullopt, std::nullopt};
  EXPECT_TRUE(failsWithUnexpectedNil(AuthBackendEnvironment::macExtension(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(AuthBackendEnvironment::Pages::iOS(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(InfoBackendEnvironment::macExtension(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(InfoBackendEnvironment::iOS(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(CapiBackendEnvironment::iOSKeyboard(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(ApiGatewayBackendEnvironment::apiGateway(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(TrelkBackendEnvironment::iOS(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(DatabricksIngestionBackendEnvironment::iOSRetail(badCom)));
  EXPECT_TRUE(failsWithUnexpectedNil(TarnakEditorBackendEnvironment::macExtension(badCom)));
  EXPECT_TRUE(ZelogBackendEnvironment::macExtension(badCom).isSuccess());  // lives under ioDomain
  EXPECT_TRUE(KelmetricsBackendEnvironment::iOS(badCom).isSuccess());

  const BackendDomains badIo{"c.test", "bad%domain", std::nullopt, std::nullopt};
  EXPECT_TRUE(failsWithUnexpectedNil(ZelogBackendEnvironment::iOSRetail(badIo)));
  EXPECT_TRUE(failsWithUnexpectedNil(KelmetricsBackendEnvironment::macExtension(badIo)));
}

TEST(EndpointEnvironmentsTest, LocalSetUpPointsEveryServiceAtTheLocalAddress) {
  BackendDomains domains = BackendDomains::local();
  domains.localServices = LocalServicesAddress{"127.0.0.1", 4321};
  const std::string origin = "http://127.0.0.1:4321";
  const std::pair<URL, std::string> cases[] = {
      {built(ZelogBackendEnvironment::macExtension(domains)).loggingURL, origin + "/logv2"},
      {built(KelmetricsBackendEnvironment::macExtension(domains)).baseURL, origin},
      {built(ApiGatewayBackendEnvironment::apiGateway(domains)).uphookHubEventsURL, origin + "/uhub/events"},
      {built(TrelkBackendEnvironment::macExtension(domains)).eventsURL, origin + "/events"},
      {built(DatabricksIngestionBackendEnvironment::macExtension(domains)).eventsURL, origin + "/v1/events"},
      {built(AuthBackendEnvironment::macExtension(domains)).baseURL, origin},
      {built(AuthBackendEnvironment::macExtension(domains)).pages.signInURL, origin + "/signin/app"},
      {built(InfoBackendEnvironment::macExtension(domains)).termsURL, origin + "/terms"},
      {built(CapiBackendEnvironment::macExtension(domains)).httpsURL, origin},
      {built(CapiBackendEnvironment::macExtension(domains)).wssURL, "ws://127.0.0.1:4321/fpws"},
      {built(TarnakEditorBackendEnvironment::macExtension(domains)).premiumRedirectURL,
       origin + "/redirect?upgradeFrom=macEditor"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(url.absoluteString(), expected);
}

}  // namespace
}  // namespace lx::services
