#pragma once

// Shared fixtures of the library's tests: a backend environment whose every URL points at a
// local test server, and the domains of a local set-up on a given port.
//
//   LocalServer server;
//   auto environment = std::make_shared<TestBackendEnvironment>(server.url());
//   environment->values.gatewayServiceBaseURL;   // "http://127.0.0.1:<port>"
//   environment->values.uphookHubEventsURL;      // "http://127.0.0.1:<port>/uhub/events"

#include <cstdint>
#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXServices/BackendDomains.h"
#include "LXServices/BackendEnvironment.h"

namespace lx::services::testing {

// "http://127.0.0.1", the value of fields before the constructor sets them.
[[nodiscard]] platform::foundation::URL placeholderURL();

// A BackendEnvironment of plain fields. Every URL is the base URL followed by the path and
// query of the desktop client's real endpoint ("/uhub/events", "/experimentation/properties",
// ...; service bases are the base URL itself); WebSocket members use "ws" ("wss" for an https
// base). The identity strings are the desktop client's, the origin is the base URL and
// domainCom its host. Tests may replace any field.
class TestBackendEnvironment final : public BackendEnvironment {
 public:
  struct Values {
    platform::foundation::URL metricsURL = placeholderURL();
    platform::foundation::URL logsURL = placeholderURL();
    platform::foundation::URL tracesURL = placeholderURL();
    std::string trelkClientName;
    platform::foundation::URL trelkEventsURL = placeholderURL();
    platform::foundation::URL trelkLiteURL = placeholderURL();
    std::string databricksIngestionClientName;
    platform::foundation::URL databricksIngestionEventsURL = placeholderURL();
    platform::foundation::URL uphookHubConfigurationURL = placeholderURL();
    platform::foundation::URL uphookHubEventsURL = placeholderURL();
    platform::foundation::URL privacyURL = placeholderURL();
    platform::foundation::URL termsURL = placeholderURL();
    platform::foundation::URL licensesURL = placeholderURL();
    platform::foundation::URL supportURL = placeholderURL();
    platform::foundation::URL supportCreateTicketURL = placeholderURL();
    platform::foundation::URL betaTestingSignupURL = placeholderURL();
    platform::foundation::URL supportConnectionErrorURL = placeholderURL();
    platform::foundation::URL explaingPermissionsURL = placeholderURL();
    platform::foundation::URL forgotPasswordURL = placeholderURL();
    platform::foundation::URL postInstallURL = placeholderURL();
    platform::foundation::URL postInstallLexivoltaPortalURL = placeholderURL();
    platform::foundation::URL postInstallSetupSuccessURL = placeholderURL();
    platform::foundation::URL postInstallUpgradeURL = placeholderURL();
    platform::foundation::URL postInstallGetWritingURL = placeholderURL();
    platform::foundation::URL postInstallAIEditorURL = placeholderURL();
    std::string origin;
    std::string clientName;
    std::string clientType;
    platform::foundation::URL capiWSsURL = placeholderURL();
    platform::foundation::URL capiHTTPsURL = placeholderURL();
    platform::foundation::URL authServiceURL = placeholderURL();
    platform::foundation::URL capiServiceBaseURL = placeholderURL();
    platform::foundation::URL propertiesServiceBaseURL = placeholderURL();
    platform::foundation::URL sheafServiceURL = placeholderURL();
    platform::foundation::URL sheafServiceWSSURL = placeholderURL();
    platform::foundation::URL tarnakEditorBaseURL = placeholderURL();
    platform::foundation::URL tarnakEditorBetaBaseURL = placeholderURL();
    platform::foundation::URL tarnakEditorStagingBaseURL = placeholderURL();
    platform::foundation::URL tarnakEditorLocalBaseURL = placeholderURL();
    platform::foundation::URL tarnakEditorPremiumRedirectURL = placeholderURL();
    platform::foundation::URL assetsURL = placeholderURL();
    platform::foundation::URL manageSubscriptionsURL = placeholderURL();
    platform::foundation::URL appStoreReviewURL = placeholderURL();
    platform::foundation::URL appStorePageURL = placeholderURL();
    platform::foundation::URL premiumUpgradeURL = placeholderURL();
    platform::foundation::URL proUpgradeURL = placeholderURL();
    platform::foundation::URL unifiedSigninURL = placeholderURL();
    platform::foundation::URL unifiedSignupURL = placeholderURL();
    platform::foundation::URL businessJoinRedirectURL = placeholderURL();
    platform::foundation::URL businessJoinOAuth2URL = placeholderURL();
    platform::foundation::URL accountSettingsURL = placeholderURL();
    platform::foundation::URL accountCustomizeSettingsURL = placeholderURL();
    platform::foundation::URL accountCustomizeDictionaryURL = placeholderURL();
    platform::foundation::URL accountCustomizeLanguageWritingStyleURL = placeholderURL();
    platform::foundation::URL accountCustomizeSuggestionsWritingStyleURL = placeholderURL();
    platform::foundation::URL accountCustomizeSnippetsURL = placeholderURL();
    platform::foundation::URL accountSubscriptionURL = placeholderURL();
    platform::foundation::URL accountManageSnippetsLibraryURL = placeholderURL();
    platform::foundation::URL accountSecuritySettingsURL = placeholderURL();
    platform::foundation::URL redirectServiceURL = placeholderURL();
    platform::foundation::URL redirectToAccountCustomizeFeaturesURL = placeholderURL();
    platform::foundation::URL trustGuidelinesURL = placeholderURL();
    platform::foundation::URL webEditorURL = placeholderURL();
    platform::foundation::URL gatewayServiceBaseURL = placeholderURL();
    platform::foundation::URL kelmetricsServiceBaseURL = placeholderURL();
    std::string kelmetricsPrefix;
    platform::foundation::URL treatmentServiceURL = placeholderURL();
    platform::foundation::URL gatesServiceURL = placeholderURL();
    std::string domainCom;
    platform::foundation::URL generateCitationsToolURL = placeholderURL();
    platform::foundation::URL authorshipServiceBaseURL = placeholderURL();
    platform::foundation::URL sessionTransferInitiateURL = placeholderURL();
    platform::foundation::URL tabloomDocsInternalURL = placeholderURL();
    platform::foundation::URL tabloomDocsNotetakerURL = placeholderURL();
  };

  // `baseURL` is an absolute http or https URL ("http://127.0.0.1:<port>"); a final "/" is
  // dropped. Ends the test process when it is no URL.
  explicit TestBackendEnvironment(std::string_view baseURL);

  Values values;

  [[nodiscard]] platform::foundation::URL metricsURL() const override { return values.metricsURL; }
  [[nodiscard]] platform::foundation::URL logsURL() const override { return values.logsURL; }
  [[nodiscard]] platform::foundation::URL tracesURL() const override { return values.tracesURL; }
  [[nodiscard]] std::string trelkClientName() const override { return values.trelkClientName; }
  [[nodiscard]] platform::foundation::URL trelkEventsURL() const override { return values.trelkEventsURL; }
  [[nodiscard]] platform::foundation::URL trelkLiteURL() const override { return values.trelkLiteURL; }
  [[nodiscard]] std::string databricksIngestionClientName() const override { return values.databricksIngestionClientName; }
  [[nodiscard]] platform::foundation::URL databricksIngestionEventsURL() const override { return values.databricksIngestionEventsURL; }
  [[nodiscard]] platform::foundation::URL uphookHubConfigurationURL() const override { return values.uphookHubConfigurationURL; }
  [[nodiscard]] platform::foundation::URL uphookHubEventsURL() const override { return values.uphookHubEventsURL; }
  [[nodiscard]] platform::foundation::URL privacyURL() const override { return values.privacyURL; }
  [[nodiscard]] platform::foundation::URL termsURL() const override { return values.termsURL; }
  [[nodiscard]] platform::foundation::URL licensesURL() const override { return values.licensesURL; }
  [[nodiscard]] platform::foundation::URL supportURL() const override { return values.supportURL; }
  [[nodiscard]] platform::foundation::URL supportCreateTicketURL() const override { return values.supportCreateTicketURL; }
  [[nodiscard]] platform::foundation::URL betaTestingSignupURL() const override { return values.betaTestingSignupURL; }
  [[nodiscard]] platform::foundation::URL supportConnectionErrorURL() const override { return values.supportConnectionErrorURL; }
  [[nodiscard]] platform::foundation::URL explaingPermissionsURL() const override { return values.explaingPermissionsURL; }
  [[nodiscard]] platform::foundation::URL forgotPasswordURL() const override { return values.forgotPasswordURL; }
  [[nodiscard]] platform::foundation::URL postInstallURL() const override { return values.postInstallURL; }
  [[nodiscard]] platform::foundation::URL postInstallLexivoltaPortalURL() const override { return values.postInstallLexivoltaPortalURL; }
  [[nodiscard]] platform::foundation::URL postInstallSetupSuccessURL() const override { return values.postInstallSetupSuccessURL; }
  [[nodiscard]] platform::foundation::URL postInstallUpgradeURL() const override { return values.postInstallUpgradeURL; }
  [[nodiscard]] platform::foundation::URL postInstallGetWritingURL() const override { return values.postInstallGetWritingURL; }
  [[nodiscard]] platform::foundation::URL postInstallAIEditorURL() const override { return values.postInstallAIEditorURL; }
  [[nodiscard]] std::string origin() const override { return values.origin; }
  [[nodiscard]] std::string clientName() const override { return values.clientName; }
  [[nodiscard]] std::string clientType() const override { return values.clientType; }
  [[nodiscard]] platform::foundation::URL capiWSsURL() const override { return values.capiWSsURL; }
  [[nodiscard]] platform::foundation::URL capiHTTPsURL() const override { return values.capiHTTPsURL; }
  [[nodiscard]] platform::foundation::URL authServiceURL() const override { return values.authServiceURL; }
  [[nodiscard]] platform::foundation::URL capiServiceBaseURL() const override { return values.capiServiceBaseURL; }
  [[nodiscard]] platform::foundation::URL propertiesServiceBaseURL() const override { return values.propertiesServiceBaseURL; }
  [[nodiscard]] platform::foundation::URL sheafServiceURL() const override { return values.sheafServiceURL; }
  [[nodiscard]] platform::foundation::URL sheafServiceWSSURL() const override { return values.sheafServiceWSSURL; }
  [[nodiscard]] platform::foundation::URL tarnakEditorBaseURL() const override { return values.tarnakEditorBaseURL; }
  [[nodiscard]] platform::foundation::URL tarnakEditorBetaBaseURL() const override { return values.tarnakEditorBetaBaseURL; }
  [[nodiscard]] platform::foundation::URL tarnakEditorStagingBaseURL() const override { return values.tarnakEditorStagingBaseURL; }
  [[nodiscard]] platform::foundation::URL tarnakEditorLocalBaseURL() const override { return values.tarnakEditorLocalBaseURL; }
  [[nodiscard]] platform::foundation::URL tarnakEditorPremiumRedirectURL() const override { return values.tarnakEditorPremiumRedirectURL; }
  [[nodiscard]] platform::foundation::URL assetsURL() const override { return values.assetsURL; }
  [[nodiscard]] platform::foundation::URL manageSubscriptionsURL() const override { return values.manageSubscriptionsURL; }
  [[nodiscard]] platform::foundation::URL appStoreReviewURL() const override { return values.appStoreReviewURL; }
  [[nodiscard]] platform::foundation::URL appStorePageURL() const override { return values.appStorePageURL; }
  [[nodiscard]] platform::foundation::URL premiumUpgradeURL() const override { return values.premiumUpgradeURL; }
  [[nodiscard]] platform::foundation::URL proUpgradeURL() const override { return values.proUpgradeURL; }
  [[nodiscard]] platform::foundation::URL unifiedSigninURL() const override { return values.unifiedSigninURL; }
  [[nodiscard]] platform::foundation::URL unifiedSignupURL() const override { return values.unifiedSignupURL; }
  [[nodiscard]] platform::foundation::URL businessJoinRedirectURL() const override { return values.businessJoinRedirectURL; }
  [[nodiscard]] platform::foundation::URL businessJoinOAuth2URL() const override { return values.businessJoinOAuth2URL; }
  [[nodiscard]] platform::foundation::URL accountSettingsURL() const override { return values.accountSettingsURL; }
  [[nodiscard]] platform::foundation::URL accountCustomizeSettingsURL() const override { return values.accountCustomizeSettingsURL; }
  [[nodiscard]] platform::foundation::URL accountCustomizeDictionaryURL() const override { return values.accountCustomizeDictionaryURL; }
  [[nodiscard]] platform::foundation::URL accountCustomizeLanguageWritingStyleURL() const override { return values.accountCustomizeLanguageWritingStyleURL; }
  [[nodiscard]] platform::foundation::URL accountCustomizeSuggestionsWritingStyleURL() const override { return values.accountCustomizeSuggestionsWritingStyleURL; }
  [[nodiscard]] platform::foundation::URL accountCustomizeSnippetsURL() const override { return values.accountCustomizeSnippetsURL; }
  [[nodiscard]] platform::foundation::URL accountSubscriptionURL() const override { return values.accountSubscriptionURL; }
  [[nodiscard]] platform::foundation::URL accountManageSnippetsLibraryURL() const override { return values.accountManageSnippetsLibraryURL; }
  [[nodiscard]] platform::foundation::URL accountSecuritySettingsURL() const override { return values.accountSecuritySettingsURL; }
  [[nodiscard]] platform::foundation::URL redirectServiceURL() const override { return values.redirectServiceURL; }
  [[nodiscard]] platform::foundation::URL redirectToAccountCustomizeFeaturesURL() const override { return values.redirectToAccountCustomizeFeaturesURL; }
  [[nodiscard]] platform::foundation::URL trustGuidelinesURL() const override { return values.trustGuidelinesURL; }
  [[nodiscard]] platform::foundation::URL webEditorURL() const override { return values.webEditorURL; }
  [[nodiscard]] platform::foundation::URL gatewayServiceBaseURL() const override { return values.gatewayServiceBaseURL; }
  [[nodiscard]] platform::foundation::URL kelmetricsServiceBaseURL() const override { return values.kelmetricsServiceBaseURL; }
  [[nodiscard]] std::string kelmetricsPrefix() const override { return values.kelmetricsPrefix; }
  [[nodiscard]] platform::foundation::URL treatmentServiceURL() const override { return values.treatmentServiceURL; }
  [[nodiscard]] platform::foundation::URL gatesServiceURL() const override { return values.gatesServiceURL; }
  [[nodiscard]] std::string domainCom() const override { return values.domainCom; }
  [[nodiscard]] platform::foundation::URL generateCitationsToolURL() const override { return values.generateCitationsToolURL; }
  [[nodiscard]] platform::foundation::URL authorshipServiceBaseURL() const override { return values.authorshipServiceBaseURL; }
  [[nodiscard]] platform::foundation::URL sessionTransferInitiateURL() const override { return values.sessionTransferInitiateURL; }
  [[nodiscard]] platform::foundation::URL tabloomDocsInternalURL() const override { return values.tabloomDocsInternalURL; }
  [[nodiscard]] platform::foundation::URL tabloomDocsNotetakerURL() const override { return values.tabloomDocsNotetakerURL; }
};

// The domains of the local set-up (BackendDomains::local()) pointing at 127.0.0.1:`port`.
[[nodiscard]] BackendDomains localServicesDomains(std::uint16_t port);

}  // namespace lx::services::testing
