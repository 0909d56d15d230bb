#include "LXServices/BackendDefaultEnvironment.h"

#include <string>
#include <string_view>

#include "Foundation/URLResolution.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXServices/BackendConfiguration.h"

namespace lx::services {

namespace {

using platform::foundation::URL;
namespace config = backendconfig;

foundation::Error unparsableURL() { return foundation::OptionalError<URL>::unexpectedNilError(); }

foundation::Result<URL> parsed(std::string_view text) {
  if (auto url = URL::fromString(text)) return std::move(*url);
  return unparsableURL();
}

// `reference` resolved against `base` (RFC 3986): "customize" on "https://h" is "https://h/customize".
foundation::Result<URL> resolved(std::string_view reference, const URL& base) {
  if (auto url = platform::foundation::resolvingReference(reference, base)) return std::move(*url);
  return unparsableURL();
}

// `url` with one path component appended after exactly one "/".
foundation::Result<URL> appending(const URL& url, std::string_view component) {
  const URL result = oauth2::appendingPathComponent(url, component);
  if (result == url) return unparsableURL();
  return result;
}

}  // namespace

BackendDefaultEnvironment::BackendDefaultEnvironment(
    BackendDomains domains, ClientIdentity identity, ZelogBackendEnvironment zelog,
    KelmetricsBackendEnvironment kelmetrics, AuthBackendEnvironment auth, CapiBackendEnvironment capi,
    InfoBackendEnvironment info, TrelkBackendEnvironment trelk,
    DatabricksIngestionBackendEnvironment databricksIngestion, TarnakEditorBackendEnvironment tarnakEditor,
    ApiGatewayBackendEnvironment apiGateway, DerivedLinks links)
    : domains_(std::move(domains)),
      identity_(std::move(identity)),
      zelog_(std::move(zelog)),
      kelmetrics_(std::move(kelmetrics)),
      auth_(std::move(auth)),
      capi_(std::move(capi)),
      info_(std::move(info)),
      trelk_(std::move(trelk)),
      databricksIngestion_(std::move(databricksIngestion)),
      tarnakEditor_(std::move(tarnakEditor)),
      apiGateway_(std::move(apiGateway)),
      links_(std::move(links)) {}

BackendDefaultEnvironment BackendDefaultEnvironment::makeOrFail(const BackendDomains& domains,
                                                                const BackendEnvironmentFactory& factory) {
  auto environment = make(domains, factory);
  if (!environment) {
    foundation::Logger(foundation::Logger::Name::system()).error([&] {
      return foundation::Logger::Message("Backend environment not built: ", *environment.error());
    });
    foundation::fatalError("Failed to create BackendDefaultEnvironment");
  }
  return std::move(environment).get();
}

foundation::Result<BackendDefaultEnvironment> BackendDefaultEnvironment::make(
    const BackendDomains& domains, const BackendEnvironmentFactory& factory) {
  ClientIdentity identity = factory.identity(domains);
  ZelogBackendEnvironment zelog = LX_TRY(factory.zelog(domains));
  AuthBackendEnvironment auth = LX_TRY(factory.auth(domains));
  CapiBackendEnvironment capi = LX_TRY(factory.capi(domains));
  InfoBackendEnvironment info = LX_TRY(factory.info(domains));
  KelmetricsBackendEnvironment kelmetrics = LX_TRY(factory.kelmetrics(domains));
  TrelkBackendEnvironment trelk = LX_TRY(factory.trelk(domains));
  DatabricksIngestionBackendEnvironment databricksIngestion = LX_TRY(factory.databricksIngestion(domains));
  TarnakEditorBackendEnvironment tarnakEditor = LX_TRY(factory.tarnakEditor(domains));
  ApiGatewayBackendEnvironment apiGateway = LX_TRY(factory.apiGateway(domains));
  return make(domains, std::move(identity), std::move(zelog), std::move(auth), std::move(capi), std::move(info),
              std::move(kelmetrics), std::move(trelk), std::move(databricksIngestion), std::move(tarnakEditor),
              std::move(apiGateway));
}

foundation::Result<BackendDefaultEnvironment> BackendDefaultEnvironment::make(
    BackendDomains domains, ClientIdentity identity, ZelogBackendEnvironment zelog, AuthBackendEnvironment auth,
    CapiBackendEnvironment capi, InfoBackendEnvironment info, KelmetricsBackendEnvironment kelmetrics,
    TrelkBackendEnvironment trelk, DatabricksIngestionBackendEnvironment databricksIngestion,
    TarnakEditorBackendEnvironment tarnakEditor, ApiGatewayBackendEnvironment apiGateway) {
  DerivedLinks links = LX_TRY(deriveLinks(domains, identity));
  return BackendDefaultEnvironment(std::move(domains), std::move(identity), std::move(zelog), std::move(kelmetrics),
                                   std::move(auth), std::move(capi), std::move(info), std::move(trelk),
                                   std::move(databricksIngestion), std::move(tarnakEditor), std::move(apiGateway),
                                   std::move(links));
}

foundation::Result<BackendDefaultEnvironment::DerivedLinks> BackendDefaultEnvironment::deriveLinks(
    const BackendDomains& domains, const ClientIdentity& identity) {
  const auto com = BackendDomainKind::com;
  const auto web = [&](std::string_view rest) { return domains.serviceURL("https", config::webSiteLabel, com, rest); };
  // N is the client name, inserted without escaping.
  const std::string& name = identity.name;
  const std::string queryA = "upgradeFrom=" + name + "&client_id=" + name;
  const std::string queryB = "proUpgrade&client_id=" + name;

  // Built in this order; the first link that does not parse ends construction.
  URL forgotPasswordURL = LX_TRY(web(std::string("/m/resetpassword?") + "utm_medium=internal&utm_source=iOS"));
  URL postInstallURL = LX_TRY(web("/service/installed"));
  URL postInstallLexivoltaPortalURL = LX_TRY(web("/service/installed?targetFlow=myLexivoltaPortal"));
  URL postInstallSetupSuccessURL = LX_TRY(web("/service/setup-success"));
  URL postInstallUpgradeURL = LX_TRY(web("/service/installed?targetFlow=upgrade&" + queryA));
  URL postInstallGetWritingURL = LX_TRY(web("/service/installed?targetFlow=getWriting"));
  URL postInstallAIEditorURL = LX_TRY(web("/service/installed?targetFlow=aiEditorNewDoc"));
  URL capiServiceBaseURL = LX_TRY(domains.serviceURL("https", config::capiLabel, com, "/api"));
  URL propertiesServiceBaseURL =
      LX_TRY(domains.serviceURL("https", config::gatewayLabel, com, "/experimentation/properties"));
  URL sheafServiceURL = LX_TRY(domains.serviceURL("https", config::documentsServiceLabel, com));
  URL sheafServiceWSSURL = LX_TRY(domains.serviceURL("wss", config::documentsServiceLabel, com));
  URL assetsURL = LX_TRY(domains.serviceURL("https", config::assetsLabel, com));
  URL accountSettingsURL = LX_TRY(domains.serviceURL("https", config::accountLabel, com));
  URL accountCustomizeSettingsURL = LX_TRY(resolved("customize", accountSettingsURL));
  URL accountCustomizeDictionaryURL = accountCustomizeSettingsURL;
  URL accountCustomizeSuggestionsWritingStyleURL = LX_TRY(appending(accountCustomizeSettingsURL, "suggestions"));
  URL accountCustomizeLanguageWritingStyleURL = LX_TRY(appending(accountCustomizeSettingsURL, "language"));
  URL accountCustomizeSnippetsURL = LX_TRY(appending(accountCustomizeSettingsURL, "features"));
  URL accountSubscriptionURL = LX_TRY(resolved("subscription", accountSettingsURL));
  URL accountAdminURL = LX_TRY(resolved("admin", accountSettingsURL));
  URL accountManageSnippetsLibraryURL = LX_TRY(appending(accountAdminURL, "snippets"));
  URL accountSecuritySettingsURL = LX_TRY(appending(accountSettingsURL, "security"));
  URL redirectServiceURL = LX_TRY(domains.serviceURL("https", config::redirectLabel, com, "/redirect"));
  URL redirectToAccountCustomizeFeaturesURL =
      LX_TRY(parsed(redirectServiceURL.absoluteString() + "?hubCustomizeFeatures=1"));
  URL webEditorURL = LX_TRY(domains.serviceURL("https", config::webApplicationLabel, com));
  URL trustGuidelinesURL = LX_TRY(web("/trust"));
  // The store links are the same for every backend.
  URL manageSubscriptionsURL = LX_TRY(parsed("itms-apps://" + std::string(config::appStorePurchaseHost) +
                                             "/WebObjects/MZFinance.woa/wa/manageSubscriptions"));
  URL appStoreReviewURL = LX_TRY(parsed("itms-apps://" + std::string(config::appStoreHost) + "/app/id" +
                                        std::string(config::appStoreIdentifier) + "?action=write-review"));
  URL appStorePageURL = LX_TRY(
      parsed("https://" + std::string(config::appStoreHost) + "/app/id" + std::string(config::appStoreIdentifier)));
  URL premiumUpgradeURL = LX_TRY(domains.serviceURL("https", config::redirectLabel, com, "/redirect?" + queryA));
  URL proUpgradeURL = LX_TRY(domains.serviceURL("https", config::redirectLabel, com, "/redirect?" + queryB));
  URL gatewayServiceBaseURL = LX_TRY(domains.serviceURL("https", config::gatewayLabel, com));
  URL treatmentServiceURL =
      LX_TRY(domains.serviceURL("https", config::gatewayLabel, com, "/experimentation/treatment"));
  URL gatesServiceURL = LX_TRY(domains.serviceURL("https", config::gatewayLabel, com, "/experimentation/gates"));
  URL businessJoinOAuth2URL = LX_TRY(domains.serviceURL("https", "", com, "/business/join"));
  URL generateCitationsToolURL = LX_TRY(domains.serviceURL("https", "", com, "/citations"));
  URL authorshipServiceBaseURL = LX_TRY(domains.serviceURL("https", config::authorshipLabel, com));
  URL sessionTransferInitiateURL = LX_TRY(web("/v1/mediator/initiate"));
  URL tabloomDocsInternalURL =
      LX_TRY(domains.serviceURL("https", config::documentProductLabel, com, "/internalAppApi"));
  URL tabloomDocsNotetakerURL =
      LX_TRY(domains.serviceURL("https", config::documentProductLabel, com, "/newdoc?agentId=notetaker"));

  return DerivedLinks{
      std::move(forgotPasswordURL),
      std::move(postInstallURL),
      std::move(postInstallLexivoltaPortalURL),
      std::move(postInstallSetupSuccessURL),
      std::move(postInstallUpgradeURL),
      std::move(postInstallGetWritingURL),
      std::move(postInstallAIEditorURL),
      std::move(accountSettingsURL),
      std::move(accountCustomizeSettingsURL),
      std::move(accountCustomizeDictionaryURL),
      std::move(accountCustomizeSuggestionsWritingStyleURL),
      std::move(accountCustomizeLanguageWritingStyleURL),
      std::move(accountCustomizeSnippetsURL),
      std::move(accountSubscriptionURL),
      std::move(accountManageSnippetsLibraryURL),
      std::move(accountSecuritySettingsURL),
      std::move(redirectServiceURL),
      std::move(redirectToAccountCustomizeFeaturesURL),
      std::move(webEditorURL),
      std::move(capiServiceBaseURL),
      std::move(propertiesServiceBaseURL),
      std::move(sheafServiceURL),
      std::move(sheafServiceWSSURL),
      std::move(assetsURL),
      std::move(manageSubscriptionsURL),
      std::move(appStoreReviewURL),
      std::move(appStorePageURL),
      std::move(premiumUpgradeURL),
      std::move(proUpgradeURL),
      std::move(trustGuidelinesURL),
      std::move(businessJoinOAuth2URL),
      std::move(gatewayServiceBaseURL),
      std::move(treatmentServiceURL),
      std::move(gatesServiceURL),
      std::move(generateCitationsToolURL),
      std::move(authorshipServiceBaseURL),
      std::move(sessionTransferInitiateURL),
      std::move(tabloomDocsInternalURL),
      std::move(tabloomDocsNotetakerURL),
  };
}

}  // namespace lx::services
