#include "support/ServicesTestSupport.h"

#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::services::testing {

using platform::foundation::URL;

namespace {
URL urlOf(std::string_view text) {
  return foundation::forceUnwrap(URL::fromString(text), "Test backend URL does not parse");
}
}  // namespace

URL placeholderURL() { return urlOf("http://127.0.0.1"); }

TestBackendEnvironment::TestBackendEnvironment(std::string_view baseURL) {
  std::string base(baseURL);
  if (base.ends_with('/')) base.pop_back();
  const URL parsed = urlOf(base);
  const std::string webSocket = (parsed.scheme() == "https" ? "wss" : "ws") + base.substr(base.find(':'));
  const std::string host = parsed.host().value_or("127.0.0.1");

  values.metricsURL = urlOf(base + "/ts");
  values.logsURL = urlOf(base + "/logv2");
  values.tracesURL = urlOf(base + "/v1/traces");
  values.trelkClientName = "macExtension";
  values.trelkEventsURL = urlOf(base + "/events");
  values.trelkLiteURL = urlOf(base + "/lite");
  values.databricksIngestionClientName = "macExtension";
  values.databricksIngestionEventsURL = urlOf(base + "/v1/events");
  values.uphookHubConfigurationURL = urlOf(base + "/uhub/configuration");
  values.uphookHubEventsURL = urlOf(base + "/uhub/events");
  values.privacyURL = urlOf(base + "/privacy-policy");
  values.termsURL = urlOf(base + "/terms");
  values.licensesURL = urlOf(base + "/terms/thirdpartynotices");
  values.supportURL = urlOf(base + "/hc/en-us/");
  values.supportCreateTicketURL = urlOf(base + "/hc/en-us/requests/new#/resolve-a-technical-issue/lexivolta-for-windows-and-mac/");
  values.betaTestingSignupURL = urlOf(base + "/join/lexivolta");
  values.supportConnectionErrorURL = urlOf(base + "/hc/en-us/articles/5806184637325-Error-Can-t-connect-to-Lexivolta-or-Something-went-wrong");
  values.explaingPermissionsURL = urlOf(base + "/hc/en-us/articles/360059770451");
  values.forgotPasswordURL = urlOf(base + "/m/resetpassword?utm_medium=internal&utm_source=iOS");
  values.postInstallURL = urlOf(base + "/service/installed");
  values.postInstallLexivoltaPortalURL = urlOf(base + "/service/installed?targetFlow=myLexivoltaPortal");
  values.postInstallSetupSuccessURL = urlOf(base + "/service/setup-success");
  values.postInstallUpgradeURL = urlOf(base + "/service/installed?targetFlow=upgrade&upgradeFrom=macExtension&client_id=macExtension");
  values.postInstallGetWritingURL = urlOf(base + "/service/installed?targetFlow=getWriting");
  values.postInstallAIEditorURL = urlOf(base + "/service/installed?targetFlow=aiEditorNewDoc");
  values.origin = base;
  values.clientName = "macExtension";
  values.clientType = "macExtension";
  values.capiWSsURL = urlOf(webSocket + "/fpws");
  values.capiHTTPsURL = urlOf(base + "");
  values.authServiceURL = urlOf(base + "");
  values.capiServiceBaseURL = urlOf(base + "/api");
  values.propertiesServiceBaseURL = urlOf(base + "/experimentation/properties");
  values.sheafServiceURL = urlOf(base + "");
  values.sheafServiceWSSURL = urlOf(webSocket + "");
  values.tarnakEditorBaseURL = urlOf(base + "/tdocs/");
  values.tarnakEditorBetaBaseURL = urlOf(base + "/tdocs/");
  values.tarnakEditorStagingBaseURL = urlOf(base + "/tdocs");
  values.tarnakEditorLocalBaseURL = urlOf(base + "/tdocs/");
  values.tarnakEditorPremiumRedirectURL = urlOf(base + "/redirect?upgradeFrom=macEditor");
  values.assetsURL = urlOf(base + "");
  values.manageSubscriptionsURL = urlOf(base + "/WebObjects/MZFinance.woa/wa/manageSubscriptions");
  values.appStoreReviewURL = urlOf(base + "/app/id0000000000?action=write-review");
  values.appStorePageURL = urlOf(base + "/app/id0000000000");
  values.premiumUpgradeURL = urlOf(base + "/redirect?upgradeFrom=macExtension&client_id=macExtension");
  values.proUpgradeURL = urlOf(base + "/redirect?proUpgrade&client_id=macExtension");
  values.unifiedSigninURL = urlOf(base + "/signin/app");
  values.unifiedSignupURL = urlOf(base + "/signup/app");
  values.businessJoinRedirectURL = urlOf(base + "/redirect?business_join=1");
  values.businessJoinOAuth2URL = urlOf(base + "/business/join");
  values.accountSettingsURL = urlOf(base + "");
  values.accountCustomizeSettingsURL = urlOf(base + "/customize");
  values.accountCustomizeDictionaryURL = urlOf(base + "/customize");
  values.accountCustomizeLanguageWritingStyleURL = urlOf(base + "/customize/language");
  values.accountCustomizeSuggestionsWritingStyleURL = urlOf(base + "/customize/suggestions");
  values.accountCustomizeSnippetsURL = urlOf(base + "/customize/features");
  values.accountSubscriptionURL = urlOf(base + "/subscription");
  values.accountManageSnippetsLibraryURL = urlOf(base + "/admin/snippets");
  values.accountSecuritySettingsURL = urlOf(base + "/security");
  values.redirectServiceURL = urlOf(base + "/redirect");
  values.redirectToAccountCustomizeFeaturesURL = urlOf(base + "/redirect?hubCustomizeFeatures=1");
  values.trustGuidelinesURL = urlOf(base + "/trust");
  values.webEditorURL = urlOf(base + "");
  values.gatewayServiceBaseURL = urlOf(base + "");
  values.kelmetricsServiceBaseURL = urlOf(base + "");
  values.kelmetricsPrefix = "MacExtensions_";
  values.treatmentServiceURL = urlOf(base + "/experimentation/treatment");
  values.gatesServiceURL = urlOf(base + "/experimentation/gates");
  values.domainCom = host;
  values.generateCitationsToolURL = urlOf(base + "/citations");
  values.authorshipServiceBaseURL = urlOf(base + "");
  values.sessionTransferInitiateURL = urlOf(base + "/v1/mediator/initiate");
  values.tabloomDocsInternalURL = urlOf(base + "/internalAppApi");
  values.tabloomDocsNotetakerURL = urlOf(base + "/newdoc?agentId=notetaker");
}

BackendDomains localServicesDomains(std::uint16_t port) {
  BackendDomains domains = BackendDomains::local();
  domains.localServices = LocalServicesAddress{"127.0.0.1", port};
  return domains;
}

}  // namespace lx::services::testing
