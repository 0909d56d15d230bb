#pragma once

// BackendDefaultEnvironment: the backend environment a process builds once at start from the
// chosen domains and its client kind's factory. It holds the client identity, the nine
// endpoint records and the links it derives itself; clients read it as a BackendEnvironment
// (and the sign-in layer as an OAuth2URLEnvironment).
//
// Guarantees:
// - make() calls the factory's builders one at a time, in the order identity, zelog, auth,
//   capi, info, kelmetrics, trelk, databricksIngestion, tarnakEditor, apiGateway; the first
//   failure ends construction with that builder's error unchanged, and no later builder
//   runs.
// - Every derived link but the three store links is formed on comDomain (through
//   BackendDomains::serviceURL, so a local set-up's services address applies), never on
//   ioDomain or capiSubdomain; the client name is put into the upgrade queries as it is. A
//   link that does not parse fails construction with OptionalError<URL>::unexpectedNilError.
// - A plain value: a copy owns copies of every field; reading never computes or blocks, and
//   a built value may be read from any thread. Only the four links with setters change, and
//   only on the holder's own copy.
// - makeOrFail() ends the process with "Failed to create BackendDefaultEnvironment" when
//   construction fails. Only configuration reaches that: the configuration table's domains
//   and labels, the factory's builders and a local services address, which is checked as a
//   loopback host:port before it gets here. Stored backend names never do.
//
//   auto environment = std::make_shared<BackendDefaultEnvironment>(BackendDefaultEnvironment::makeOrFail(
//       selectBackendDomains(defaults), BackendEnvironmentFactory::macExtension()));
//   environment->premiumUpgradeURL();   // "https://redirect.<com>/redirect?upgradeFrom=macExtension&..."

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXServices/BackendDomains.h"
#include "LXServices/BackendEnvironment.h"
#include "LXServices/BackendEnvironmentFactory.h"
#include "LXServices/ClientIdentity.h"
#include "LXServices/EndpointEnvironments.h"

namespace lx::services {

class BackendDefaultEnvironment final : public BackendEnvironment, public oauth2::OAuth2URLEnvironment {
 public:
  using URL = platform::foundation::URL;

  // init(domains:factory:), or the stop of the process when it fails.
  [[nodiscard]] static BackendDefaultEnvironment makeOrFail(const BackendDomains& domains,
                                                            const BackendEnvironmentFactory& factory);
  // Builds the parts through the factory, then derives the links.
  [[nodiscard]] static foundation::Result<BackendDefaultEnvironment> make(const BackendDomains& domains,
                                                                          const BackendEnvironmentFactory& factory);
  // Stores the parts and derives the links (note: kelmetrics is the seventh parameter).
  [[nodiscard]] static foundation::Result<BackendDefaultEnvironment> make(
      BackendDomains domains, ClientIdentity identity, ZelogBackendEnvironment zelog, AuthBackendEnvironment auth,
      CapiBackendEnvironment capi, InfoBackendEnvironment info, KelmetricsBackendEnvironment kelmetrics,
      TrelkBackendEnvironment trelk, DatabricksIngestionBackendEnvironment databricksIngestion,
      TarnakEditorBackendEnvironment tarnakEditor, ApiGatewayBackendEnvironment apiGateway);

  // The parts given to the constructor.
  [[nodiscard]] const BackendDomains& domains() const { return domains_; }
  [[nodiscard]] const ClientIdentity& identity() const { return identity_; }
  [[nodiscard]] const ZelogBackendEnvironment& zelog() const { return zelog_; }
  [[nodiscard]] const KelmetricsBackendEnvironment& kelmetrics() const { return kelmetrics_; }
  [[nodiscard]] const AuthBackendEnvironment& auth() const { return auth_; }
  [[nodiscard]] const CapiBackendEnvironment& capi() const { return capi_; }
  [[nodiscard]] const InfoBackendEnvironment& info() const { return info_; }
  [[nodiscard]] const TrelkBackendEnvironment& trelk() const { return trelk_; }
  [[nodiscard]] const DatabricksIngestionBackendEnvironment& databricksIngestion() const {
    return databricksIngestion_;
  }
  [[nodiscard]] const TarnakEditorBackendEnvironment& tarnakEditor() const { return tarnakEditor_; }
  [[nodiscard]] const ApiGatewayBackendEnvironment& apiGateway() const { return apiGateway_; }

  // The four links a holder may replace on its own copy.
  void setPremiumUpgradeURL(URL url) { links_.premiumUpgradeURL = std::move(url); }
  void setProUpgradeURL(URL url) { links_.proUpgradeURL = std::move(url); }
  void setBusinessJoinOAuth2URL(URL url) { links_.businessJoinOAuth2URL = std::move(url); }
  void setTabloomDocsInternalURL(URL url) { links_.tabloomDocsInternalURL = std::move(url); }

  // BackendEnvironment, and OAuth2URLEnvironment (authServiceURL, unifiedSigninURL,
  // unifiedSignupURL, businessJoinRedirectURL, sessionTransferInitiateURL).
  [[nodiscard]] URL metricsURL() const override { return zelog_.metricsURL; }
  [[nodiscard]] URL logsURL() const override { return zelog_.loggingURL; }
  [[nodiscard]] URL tracesURL() const override { return zelog_.tracesURL; }
  [[nodiscard]] std::string trelkClientName() const override { return trelk_.clientName; }
  [[nodiscard]] URL trelkEventsURL() const override { return trelk_.eventsURL; }
  [[nodiscard]] URL trelkLiteURL() const override { return trelk_.liteURL; }
  [[nodiscard]] std::string databricksIngestionClientName() const override { return databricksIngestion_.clientName; }
  [[nodiscard]] URL databricksIngestionEventsURL() const override { return databricksIngestion_.eventsURL; }
  [[nodiscard]] URL uphookHubConfigurationURL() const override { return apiGateway_.uphookHubConfigurationURL; }
  [[nodiscard]] URL uphookHubEventsURL() const override { return apiGateway_.uphookHubEventsURL; }
  [[nodiscard]] URL privacyURL() const override { return info_.privacyURL; }
  [[nodiscard]] URL termsURL() const override { return info_.termsURL; }
  [[nodiscard]] URL licensesURL() const override { return info_.licensesURL; }
  [[nodiscard]] URL supportURL() const override { return info_.supportURL; }
  [[nodiscard]] URL supportCreateTicketURL() const override { return info_.supportCreateTicketURL; }
  [[nodiscard]] URL betaTestingSignupURL() const override { return info_.betaTestingSignupURL; }
  [[nodiscard]] URL supportConnectionErrorURL() const override { return info_.supportConnectionErrorURL; }
  [[nodiscard]] URL explaingPermissionsURL() const override { return info_.explaingPermissionsURL; }
  [[nodiscard]] URL forgotPasswordURL() const override { return links_.forgotPasswordURL; }
  [[nodiscard]] URL postInstallURL() const override { return links_.postInstallURL; }
  [[nodiscard]] URL postInstallLexivoltaPortalURL() const override { return links_.postInstallLexivoltaPortalURL; }
  [[nodiscard]] URL postInstallSetupSuccessURL() const override { return links_.postInstallSetupSuccessURL; }
  [[nodiscard]] URL postInstallUpgradeURL() const override { return links_.postInstallUpgradeURL; }
  [[nodiscard]] URL postInstallGetWritingURL() const override { return links_.postInstallGetWritingURL; }
  [[nodiscard]] URL postInstallAIEditorURL() const override { return links_.postInstallAIEditorURL; }
  [[nodiscard]] std::string origin() const override { return identity_.origin; }
  [[nodiscard]] std::string clientName() const override { return identity_.name; }
  [[nodiscard]] std::string clientType() const override { return identity_.type; }
  [[nodiscard]] URL capiWSsURL() const override { return capi_.wssURL; }
  [[nodiscard]] URL capiHTTPsURL() const override { return capi_.httpsURL; }
  [[nodiscard]] URL authServiceURL() const override { return auth_.baseURL; }
  [[nodiscard]] URL capiServiceBaseURL() const override { return links_.capiServiceBaseURL; }
  [[nodiscard]] URL propertiesServiceBaseURL() const override { return links_.propertiesServiceBaseURL; }
  [[nodiscard]] URL sheafServiceURL() const override { return links_.sheafServiceURL; }
  [[nodiscard]] URL sheafServiceWSSURL() const override { return links_.sheafServiceWSSURL; }
  [[nodiscard]] URL tarnakEditorBaseURL() const override { return tarnakEditor_.baseURL; }
  [[nodiscard]] URL tarnakEditorBetaBaseURL() const override { return tarnakEditor_.betaBaseURL; }
  [[nodiscard]] URL tarnakEditorStagingBaseURL() const override { return tarnakEditor_.stagingBaseURL; }
  [[nodiscard]] URL tarnakEditorLocalBaseURL() const override { return tarnakEditor_.localBaseURL; }
  [[nodiscard]] URL tarnakEditorPremiumRedirectURL() const override { return tarnakEditor_.premiumRedirectURL; }
  [[nodiscard]] URL assetsURL() const override { return links_.assetsURL; }
  [[nodiscard]] URL manageSubscriptionsURL() const override { return links_.manageSubscriptionsURL; }
  [[nodiscard]] URL appStoreReviewURL() const override { return links_.appStoreReviewURL; }
  [[nodiscard]] URL appStorePageURL() const override { return links_.appStorePageURL; }
  [[nodiscard]] URL premiumUpgradeURL() const override { return links_.premiumUpgradeURL; }
  [[nodiscard]] URL proUpgradeURL() const override { return links_.proUpgradeURL; }
  [[nodiscard]] URL unifiedSigninURL() const override { return auth_.pages.signInURL; }
  [[nodiscard]] URL unifiedSignupURL() const override { return auth_.pages.signUpURL; }
  [[nodiscard]] URL businessJoinRedirectURL() const override { return auth_.pages.joinLexivoltaBusinessURL; }
  [[nodiscard]] URL businessJoinOAuth2URL() const override { return links_.businessJoinOAuth2URL; }
  [[nodiscard]] URL accountSettingsURL() const override { return links_.accountSettingsURL; }
  [[nodiscard]] URL accountCustomizeSettingsURL() const override { return links_.accountCustomizeSettingsURL; }
  [[nodiscard]] URL accountCustomizeDictionaryURL() const override { return links_.accountCustomizeDictionaryURL; }
  [[nodiscard]] URL accountCustomizeLanguageWritingStyleURL() const override {
    return links_.accountCustomizeLanguageWritingStyleURL;
  }
  [[nodiscard]] URL accountCustomizeSuggestionsWritingStyleURL() const override {
    return links_.accountCustomizeSuggestionsWritingStyleURL;
  }
  [[nodiscard]] URL accountCustomizeSnippetsURL() const override { return links_.accountCustomizeSnippetsURL; }
  [[nodiscard]] URL accountSubscriptionURL() const override { return links_.accountSubscriptionURL; }
  [[nodiscard]] URL accountManageSnippetsLibraryURL() const override { return links_.accountManageSnippetsLibraryURL; }
  [[nodiscard]] URL accountSecuritySettingsURL() const override { return links_.accountSecuritySettingsURL; }
  [[nodiscard]] URL redirectServiceURL() const override { return links_.redirectServiceURL; }
  [[nodiscard]] URL redirectToAccountCustomizeFeaturesURL() const override {
    return links_.redirectToAccountCustomizeFeaturesURL;
  }
  [[nodiscard]] URL trustGuidelinesURL() const override { return links_.trustGuidelinesURL; }
  [[nodiscard]] URL webEditorURL() const override { return links_.webEditorURL; }
  [[nodiscard]] URL gatewayServiceBaseURL() const override { return links_.gatewayServiceBaseURL; }
  [[nodiscard]] URL kelmetricsServiceBaseURL() const override { return kelmetrics_.baseURL; }
  [[nodiscard]] std::string kelmetricsPrefix() const override { return kelmetrics_.prefix; }
  [[nodiscard]] URL treatmentServiceURL() const override { return links_.treatmentServiceURL; }
  [[nodiscard]] URL gatesServiceURL() const override { return links_.gatesServiceURL; }
  [[nodiscard]] std::string domainCom() const override { return domains_.comDomain; }
  [[nodiscard]] URL generateCitationsToolURL() const override { return links_.generateCitationsToolURL; }
  [[nodiscard]] URL authorshipServiceBaseURL() const override { return links_.authorshipServiceBaseURL; }
  [[nodiscard]] URL sessionTransferInitiateURL() const override { return links_.sessionTransferInitiateURL; }
  [[nodiscard]] URL tabloomDocsInternalURL() const override { return links_.tabloomDocsInternalURL; }
  [[nodiscard]] URL tabloomDocsNotetakerURL() const override { return links_.tabloomDocsNotetakerURL; }

 private:
  // The links derived at construction, in the stored order.
  struct DerivedLinks {
    URL forgotPasswordURL;
    URL postInstallURL;
    URL postInstallLexivoltaPortalURL;
    URL postInstallSetupSuccessURL;
    URL postInstallUpgradeURL;
    URL postInstallGetWritingURL;
    URL postInstallAIEditorURL;
    URL accountSettingsURL;
    URL accountCustomizeSettingsURL;
    URL accountCustomizeDictionaryURL;
    URL accountCustomizeSuggestionsWritingStyleURL;
    URL accountCustomizeLanguageWritingStyleURL;
    URL accountCustomizeSnippetsURL;
    URL accountSubscriptionURL;
    URL accountManageSnippetsLibraryURL;
    URL accountSecuritySettingsURL;
    URL redirectServiceURL;
    URL redirectToAccountCustomizeFeaturesURL;
    URL webEditorURL;
    URL capiServiceBaseURL;
    URL propertiesServiceBaseURL;
    URL sheafServiceURL;
    URL sheafServiceWSSURL;
    URL assetsURL;
    URL manageSubscriptionsURL;
    URL appStoreReviewURL;
    URL appStorePageURL;
    URL premiumUpgradeURL;
    URL proUpgradeURL;
    URL trustGuidelinesURL;
    URL businessJoinOAuth2URL;
    URL gatewayServiceBaseURL;
    URL treatmentServiceURL;
    URL gatesServiceURL;
    URL generateCitationsToolURL;
    URL authorshipServiceBaseURL;
    URL sessionTransferInitiateURL;
    URL tabloomDocsInternalURL;
    URL tabloomDocsNotetakerURL;
  };

  [[nodiscard]] static foundation::Result<DerivedLinks> deriveLinks(const BackendDomains& domains,
                                                                    const ClientIdentity& identity);

  BackendDefaultEnvironment(BackendDomains domains, ClientIdentity identity, ZelogBackendEnvironment zelog,
                            KelmetricsBackendEnvironment kelmetrics, AuthBackendEnvironment auth,
                            CapiBackendEnvironment capi, InfoBackendEnvironment info, TrelkBackendEnvironment trelk,
                            DatabricksIngestionBackendEnvironment databricksIngestion,
                            TarnakEditorBackendEnvironment tarnakEditor, ApiGatewayBackendEnvironment apiGateway,
                            DerivedLinks links);

  BackendDomains domains_;
  ClientIdentity identity_;
  ZelogBackendEnvironment zelog_;
  KelmetricsBackendEnvironment kelmetrics_;
  AuthBackendEnvironment auth_;
  CapiBackendEnvironment capi_;
  InfoBackendEnvironment info_;
  TrelkBackendEnvironment trelk_;
  DatabricksIngestionBackendEnvironment databricksIngestion_;
  TarnakEditorBackendEnvironment tarnakEditor_;
  ApiGatewayBackendEnvironment apiGateway_;
  DerivedLinks links_;
};

}  // namespace lx::services
