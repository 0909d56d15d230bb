#pragma once

// BackendEnvironment: the read-only view of the chosen backend through which every service
// client reads its endpoints, web links and client-identity strings.
//
// Guarantees (of every implementation):
// - Reading a member never fails and never blocks: every value is ready once the
//   implementation is built, and it does not change while the process runs.
// - URL members are absolute URLs.
// - authServiceURL, unifiedSigninURL, unifiedSignupURL, businessJoinRedirectURL and
//   sessionTransferInitiateURL have the signatures of the sign-in URL interface
//   (lx::oauth2::OAuth2URLEnvironment), so one type may implement both with the same values.
//
// Clients hold a std::shared_ptr<const BackendEnvironment>, never the concrete record.

#include <string>

#include "Foundation/URL.h"

namespace lx::services {

class BackendEnvironment {
 public:
  virtual ~BackendEnvironment() = default;
  // Metrics endpoint of the remote log collection service.
  [[nodiscard]] virtual platform::foundation::URL metricsURL() const = 0;
  // Log-entry endpoint of the remote log collection service.
  [[nodiscard]] virtual platform::foundation::URL logsURL() const = 0;
  // Trace endpoint of the remote log collection service.
  [[nodiscard]] virtual platform::foundation::URL tracesURL() const = 0;
  // Client name reported to the event-tracking service.
  [[nodiscard]] virtual std::string trelkClientName() const = 0;
  // Event-tracking endpoint.
  [[nodiscard]] virtual platform::foundation::URL trelkEventsURL() const = 0;
  // Lightweight event-tracking endpoint.
  [[nodiscard]] virtual platform::foundation::URL trelkLiteURL() const = 0;
  // Client name reported to the Databricks ingestion service.
  [[nodiscard]] virtual std::string databricksIngestionClientName() const = 0;
  // Databricks ingestion endpoint.
  [[nodiscard]] virtual platform::foundation::URL databricksIngestionEventsURL() const = 0;
  // Configuration endpoint of the upgrade-hook hub.
  [[nodiscard]] virtual platform::foundation::URL uphookHubConfigurationURL() const = 0;
  // Event endpoint of the upgrade-hook hub.
  [[nodiscard]] virtual platform::foundation::URL uphookHubEventsURL() const = 0;
  // Privacy policy page.
  [[nodiscard]] virtual platform::foundation::URL privacyURL() const = 0;
  // Terms of service page.
  [[nodiscard]] virtual platform::foundation::URL termsURL() const = 0;
  // Licences page.
  [[nodiscard]] virtual platform::foundation::URL licensesURL() const = 0;
  // Support site.
  [[nodiscard]] virtual platform::foundation::URL supportURL() const = 0;
  // Support ticket page.
  [[nodiscard]] virtual platform::foundation::URL supportCreateTicketURL() const = 0;
  // Beta programme sign-up page.
  [[nodiscard]] virtual platform::foundation::URL betaTestingSignupURL() const = 0;
  // Support page for connection errors.
  [[nodiscard]] virtual platform::foundation::URL supportConnectionErrorURL() const = 0;
  // Page that explains the permissions the application asks for (the name is spelled so).
  [[nodiscard]] virtual platform::foundation::URL explaingPermissionsURL() const = 0;
  // Password reset page.
  [[nodiscard]] virtual platform::foundation::URL forgotPasswordURL() const = 0;
  // Page opened after installation.
  [[nodiscard]] virtual platform::foundation::URL postInstallURL() const = 0;
  // Post-install page leading to the user's portal.
  [[nodiscard]] virtual platform::foundation::URL postInstallLexivoltaPortalURL() const = 0;
  // Post-install page confirming a finished set-up.
  [[nodiscard]] virtual platform::foundation::URL postInstallSetupSuccessURL() const = 0;
  // Post-install page leading to the upgrade flow.
  [[nodiscard]] virtual platform::foundation::URL postInstallUpgradeURL() const = 0;
  // Post-install page leading to the get-writing flow.
  [[nodiscard]] virtual platform::foundation::URL postInstallGetWritingURL() const = 0;
  // Post-install page opening a new document in the AI editor.
  [[nodiscard]] virtual platform::foundation::URL postInstallAIEditorURL() const = 0;
  // The client's origin.
  [[nodiscard]] virtual std::string origin() const = 0;
  // The client's name.
  [[nodiscard]] virtual std::string clientName() const = 0;
  // The client's type.
  [[nodiscard]] virtual std::string clientType() const = 0;
  // WebSocket endpoint of the checking service.
  [[nodiscard]] virtual platform::foundation::URL capiWSsURL() const = 0;
  // HTTPS endpoint of the checking service.
  [[nodiscard]] virtual platform::foundation::URL capiHTTPsURL() const = 0;
  // Base of the authentication service.
  [[nodiscard]] virtual platform::foundation::URL authServiceURL() const = 0;
  // Base of the checking service's REST API.
  [[nodiscard]] virtual platform::foundation::URL capiServiceBaseURL() const = 0;
  // Experimentation properties endpoint (user properties).
  [[nodiscard]] virtual platform::foundation::URL propertiesServiceBaseURL() const = 0;
  // HTTPS base of the documents service.
  [[nodiscard]] virtual platform::foundation::URL sheafServiceURL() const = 0;
  // WebSocket base of the documents service.
  [[nodiscard]] virtual platform::foundation::URL sheafServiceWSSURL() const = 0;
  // Base of the web editor.
  [[nodiscard]] virtual platform::foundation::URL tarnakEditorBaseURL() const = 0;
  // Base of the beta web editor.
  [[nodiscard]] virtual platform::foundation::URL tarnakEditorBetaBaseURL() const = 0;
  // Base of the staging web editor.
  [[nodiscard]] virtual platform::foundation::URL tarnakEditorStagingBaseURL() const = 0;
  // Base of a locally served web editor.
  [[nodiscard]] virtual platform::foundation::URL tarnakEditorLocalBaseURL() const = 0;
  // Redirect used by the web editor for premium.
  [[nodiscard]] virtual platform::foundation::URL tarnakEditorPremiumRedirectURL() const = 0;
  // Base of the static assets host.
  [[nodiscard]] virtual platform::foundation::URL assetsURL() const = 0;
  // The app store's subscription-management link.
  [[nodiscard]] virtual platform::foundation::URL manageSubscriptionsURL() const = 0;
  // The app store's write-a-review link for the product.
  [[nodiscard]] virtual platform::foundation::URL appStoreReviewURL() const = 0;
  // The product's app store page.
  [[nodiscard]] virtual platform::foundation::URL appStorePageURL() const = 0;
  // Upgrade page for the premium plan.
  [[nodiscard]] virtual platform::foundation::URL premiumUpgradeURL() const = 0;
  // Upgrade page for the pro plan.
  [[nodiscard]] virtual platform::foundation::URL proUpgradeURL() const = 0;
  // Sign-in page.
  [[nodiscard]] virtual platform::foundation::URL unifiedSigninURL() const = 0;
  // Sign-up page.
  [[nodiscard]] virtual platform::foundation::URL unifiedSignupURL() const = 0;
  // Page for joining the business plan, as listed among the auth pages.
  [[nodiscard]] virtual platform::foundation::URL businessJoinRedirectURL() const = 0;
  // Page for joining the business plan, used by the sign-in flow.
  [[nodiscard]] virtual platform::foundation::URL businessJoinOAuth2URL() const = 0;
  // Root of the account site.
  [[nodiscard]] virtual platform::foundation::URL accountSettingsURL() const = 0;
  // Account customisation page.
  [[nodiscard]] virtual platform::foundation::URL accountCustomizeSettingsURL() const = 0;
  // Personal dictionary page.
  [[nodiscard]] virtual platform::foundation::URL accountCustomizeDictionaryURL() const = 0;
  // Language writing-style page.
  [[nodiscard]] virtual platform::foundation::URL accountCustomizeLanguageWritingStyleURL() const = 0;
  // Suggestions writing-style page.
  [[nodiscard]] virtual platform::foundation::URL accountCustomizeSuggestionsWritingStyleURL() const = 0;
  // Snippets customisation page.
  [[nodiscard]] virtual platform::foundation::URL accountCustomizeSnippetsURL() const = 0;
  // Account subscription page.
  [[nodiscard]] virtual platform::foundation::URL accountSubscriptionURL() const = 0;
  // Administration page of the organisation's snippet library.
  [[nodiscard]] virtual platform::foundation::URL accountManageSnippetsLibraryURL() const = 0;
  // Account security page.
  [[nodiscard]] virtual platform::foundation::URL accountSecuritySettingsURL() const = 0;
  // The redirect service.
  [[nodiscard]] virtual platform::foundation::URL redirectServiceURL() const = 0;
  // Redirect that opens the account's feature customisation.
  [[nodiscard]] virtual platform::foundation::URL redirectToAccountCustomizeFeaturesURL() const = 0;
  // Trust page.
  [[nodiscard]] virtual platform::foundation::URL trustGuidelinesURL() const = 0;
  // The web application.
  [[nodiscard]] virtual platform::foundation::URL webEditorURL() const = 0;
  // Base of the API gateway.
  [[nodiscard]] virtual platform::foundation::URL gatewayServiceBaseURL() const = 0;
  // Base of the metrics service.
  [[nodiscard]] virtual platform::foundation::URL kelmetricsServiceBaseURL() const = 0;
  // Prefix of metric names sent to the metrics service.
  [[nodiscard]] virtual std::string kelmetricsPrefix() const = 0;
  // Experiments treatment endpoint.
  [[nodiscard]] virtual platform::foundation::URL treatmentServiceURL() const = 0;
  // Experiments gates endpoint.
  [[nodiscard]] virtual platform::foundation::URL gatesServiceURL() const = 0;
  // The backend's comDomain.
  [[nodiscard]] virtual std::string domainCom() const = 0;
  // Citations tool page.
  [[nodiscard]] virtual platform::foundation::URL generateCitationsToolURL() const = 0;
  // Base of the authorship service.
  [[nodiscard]] virtual platform::foundation::URL authorshipServiceBaseURL() const = 0;
  // Endpoint that starts a session transfer to the web.
  [[nodiscard]] virtual platform::foundation::URL sessionTransferInitiateURL() const = 0;
  // Internal application API of the document product.
  [[nodiscard]] virtual platform::foundation::URL tabloomDocsInternalURL() const = 0;
  // Page that opens a new notetaker document in the document product.
  [[nodiscard]] virtual platform::foundation::URL tabloomDocsNotetakerURL() const = 0;
};

}  // namespace lx::services
