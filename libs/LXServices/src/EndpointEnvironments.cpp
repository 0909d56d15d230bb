#include "LXServices/EndpointEnvironments.h"

#include "Foundation/URLResolution.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/FoundationExtensions/URLCharacterSets.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXServices/BackendConfiguration.h"

namespace lx::services {

using foundation::Result;
using platform::foundation::URL;
namespace config = backendconfig;

namespace {

constexpr auto com = BackendDomainKind::com;
constexpr auto io = BackendDomainKind::io;

Result<URL> resolved(std::string_view reference, const URL& base) {
  if (auto url = platform::foundation::resolvingReference(reference, base)) return std::move(*url);
  return foundation::OptionalError<URL>::unexpectedNilError();
}

Result<URL> fixedURL(std::string_view text) {
  if (auto url = URL::fromString(text)) return std::move(*url);
  return foundation::OptionalError<URL>::unexpectedNilError();
}

Result<ZelogBackendEnvironment> zelog(const BackendDomains& domains, std::string_view label) {
  return ZelogBackendEnvironment::fromBaseURL(LX_TRY(domains.serviceURL("https", label, io)));
}

Result<KelmetricsBackendEnvironment> kelmetrics(const BackendDomains& domains, std::string prefix,
                                                std::string_view clientLabel) {
  const std::string label = std::string(clientLabel) + "." + std::string(config::kelmetricsServiceLabel);
  URL base = LX_TRY(domains.serviceURL("https", label, io));
  return KelmetricsBackendEnvironment{std::move(prefix), std::move(base)};
}

Result<TrelkBackendEnvironment> trelk(const BackendDomains& domains, std::string clientName) {
  const URL base = LX_TRY(domains.serviceURL("https", config::trelkLabel, com));
  URL events = LX_TRY(resolved("events", base));
  URL lite = LX_TRY(resolved("lite", base));
  return TrelkBackendEnvironment{std::move(clientName), std::move(events), std::move(lite)};
}

Result<DatabricksIngestionBackendEnvironment> databricks(const BackendDomains& domains, std::string clientName) {
  const URL base = LX_TRY(domains.serviceURL("https", config::databricksIngestionLabel, com));
  URL events = LX_TRY(resolved("v1/events", base));
  return DatabricksIngestionBackendEnvironment{std::move(clientName), std::move(events)};
}

Result<AuthBackendEnvironment::Pages> authPages(const BackendDomains& domains) {
  URL signIn = LX_TRY(domains.serviceURL("https", config::webSiteLabel, com, "/signin/app"));
  URL signUp = LX_TRY(domains.serviceURL("https", config::webSiteLabel, com, "/signup/app"));
  URL join = LX_TRY(domains.serviceURL("https", config::redirectLabel, com, "/redirect?business_join=1"));
  return AuthBackendEnvironment::Pages{std::move(signIn), std::move(signUp), std::move(join)};
}

Result<AuthBackendEnvironment> auth(const BackendDomains& domains) {
  URL base = LX_TRY(domains.serviceURL("https", config::authLabel, com));
  AuthBackendEnvironment::Pages pages = LX_TRY(authPages(domains));
  return AuthBackendEnvironment{std::move(base), std::move(pages)};
}

// The checking service's rule for a path word.
Result<CapiBackendEnvironment> capi(const BackendDomains& domains, std::string_view pathWord) {
  URL https = LX_TRY(domains.serviceURL("https", config::capiLabel, com));
  const std::string rest = "/" + std::string(pathWord);
  if (domains.capiSubdomain &&
      foundation::allCharactersContained(*domains.capiSubdomain, foundation::urlHostAllowedCharacterSet())) {
    // Host-allowed characters such as ":" or "[" may still make no URL; the override then
    // gives way to the standard label rather than failing the whole environment.
    if (auto wss = domains.serviceURL("wss", *domains.capiSubdomain, com, rest); wss.isSuccess()) {
      return CapiBackendEnvironment{std::move(wss).get(), std::move(https)};
    }
  }
  return CapiBackendEnvironment{LX_TRY(domains.serviceURL("wss", config::capiLabel, com, rest)), std::move(https)};
}

std::string_view keyboardPathWord(const BackendDomains& domains) {
  const bool local = domains.capiSubdomain && (domains.capiSubdomain == BackendDomains::local().capiSubdomain ||
                                               domains.capiSubdomain == BackendDomains::localPreprod().capiSubdomain);
  return local ? "freews" : "mobilews";
}

}  // namespace

Result<ZelogBackendEnvironment> ZelogBackendEnvironment::fromBaseURL(URL baseURL) {
  URL metrics = LX_TRY(resolved("ts", baseURL));
  URL logging = LX_TRY(resolved("logv2", baseURL));
  URL traces = LX_TRY(resolved("v1/traces", baseURL));
  return ZelogBackendEnvironment{std::move(baseURL), std::move(metrics), std::move(logging), std::move(traces)};
}

Result<ZelogBackendEnvironment> ZelogBackendEnvironment::macExtension(const BackendDomains& domains) {
  return zelog(domains, config::zelogDesktopLabel);
}
Result<ZelogBackendEnvironment> ZelogBackendEnvironment::iOS(const BackendDomains& domains) {
  return zelog(domains, config::zelogMobileLabel);
}
Result<ZelogBackendEnvironment> ZelogBackendEnvironment::iOSRetail(const BackendDomains& domains) {
  return zelog(domains, config::zelogMobileRetailLabel);
}

Result<KelmetricsBackendEnvironment> KelmetricsBackendEnvironment::macExtension(const BackendDomains& domains) {
  return kelmetrics(domains, "MacExtensions_", config::kelmetricsDesktopClientLabel);
}
Result<KelmetricsBackendEnvironment> KelmetricsBackendEnvironment::iOS(const BackendDomains& domains) {
  return kelmetrics(domains, "iOS_", config::kelmetricsMobileClientLabel);
}
Result<KelmetricsBackendEnvironment> KelmetricsBackendEnvironment::iOSRetail(const BackendDomains& domains) {
  return kelmetrics(domains, "iOSRetail_", config::kelmetricsMobileClientLabel);
}

Result<ApiGatewayBackendEnvironment> ApiGatewayBackendEnvironment::fromBaseURL(URL baseURL) {
  URL events = LX_TRY(resolved("uhub/events", baseURL));
  URL configuration = LX_TRY(resolved("uhub/configuration", baseURL));
  return ApiGatewayBackendEnvironment{std::move(baseURL), std::move(events), std::move(configuration)};
}

Result<ApiGatewayBackendEnvironment> ApiGatewayBackendEnvironment::apiGateway(const BackendDomains& domains) {
  return fromBaseURL(LX_TRY(domains.serviceURL("https", config::gatewayLabel, com)));
}

Result<TrelkBackendEnvironment> TrelkBackendEnvironment::macExtension(const BackendDomains& domains) {
  return trelk(domains, "macExtension");
}
Result<TrelkBackendEnvironment> TrelkBackendEnvironment::iOS(const BackendDomains& domains) {
  return trelk(domains, "iosApp");
}
Result<TrelkBackendEnvironment> TrelkBackendEnvironment::iOSRetail(const BackendDomains& domains) {
  return trelk(domains, "iosAppRetail");
}

Result<DatabricksIngestionBackendEnvironment> DatabricksIngestionBackendEnvironment::macExtension(
    const BackendDomains& domains) {
  return databricks(domains, "macExtension");
}
Result<DatabricksIngestionBackendEnvironment> DatabricksIngestionBackendEnvironment::iOS(
    const BackendDomains& domains) {
  return databricks(domains, "iKeyboard");
}
Result<DatabricksIngestionBackendEnvironment> DatabricksIngestionBackendEnvironment::iOSRetail(
    const BackendDomains& domains) {
  return databricks(domains, "iKeyboard-retail");
}

Result<AuthBackendEnvironment::Pages> AuthBackendEnvironment::Pages::macExtension(const BackendDomains& domains) {
  return authPages(domains);
}
Result<AuthBackendEnvironment::Pages> AuthBackendEnvironment::Pages::iOS(const BackendDomains& domains) {
  return authPages(domains);
}
Result<AuthBackendEnvironment> AuthBackendEnvironment::macExtension(const BackendDomains& domains) {
  return auth(domains);
}
Result<AuthBackendEnvironment> AuthBackendEnvironment::iOS(const BackendDomains& domains) { return auth(domains); }

Result<InfoBackendEnvironment> InfoBackendEnvironment::macExtension(const BackendDomains& domains) {
  const auto web = [&](std::string_view rest) { return domains.serviceURL("https", config::webSiteLabel, com, rest); };
  const auto support = [&](std::string_view rest) {
    return domains.serviceURL("https", config::supportSiteLabel, com, rest);
  };
  URL privacy = LX_TRY(web("/privacy-policy"));
  URL terms = LX_TRY(web("/terms"));
  URL licenses = LX_TRY(web("/terms/thirdpartynotices"));
  URL supportPage = LX_TRY(support("/hc/en-us/"));
  URL ticket = LX_TRY(support("/hc/en-us/requests/new#/resolve-a-technical-issue/lexivolta-for-windows-and-mac/"));
  URL connection = LX_TRY(
      support("/hc/en-us/articles/5806184637325-Error-Can-t-connect-to-Lexivolta-or-Something-went-wrong"));
  URL permissions = LX_TRY(support("/hc/en-us/articles/360059770451"));
  return InfoBackendEnvironment{std::move(privacy),     std::move(terms),      std::move(licenses),
                                std::move(supportPage), std::move(ticket),     std::move(connection),
                                std::move(permissions), foundation::urlLiteral(config::betaTestingSignupLink)};
}

Result<InfoBackendEnvironment> InfoBackendEnvironment::iOS(const BackendDomains& domains) {
  const auto web = [&](std::string_view rest) { return domains.serviceURL("https", config::webSiteLabel, com, rest); };
  const auto support = [&](std::string_view rest) {
    return domains.serviceURL("https", config::supportSiteLabel, com, rest);
  };
  const std::string utm = "utm_medium=internal&utm_source=iOS";
  URL privacy = LX_TRY(web("/privacy-policy?" + utm));
  URL terms = LX_TRY(web("/terms?" + utm));
  URL licenses = LX_TRY(web("/terms/thirdpartynotices?" + utm));
  URL supportPage = LX_TRY(support("/hc/en-us/sections/115000185631-Lexivolta-for-iOS?mobile_site=true&" + utm));
  URL ticket = LX_TRY(support("/hc/en-us/requests/new?showform"));
  URL connection = LX_TRY(
      support("/hc/en-us/articles/5806184637325-Error-Can-t-connect-to-Lexivolta-or-Something-went-wrong"));
  URL permissions = LX_TRY(support("/hc/en-us/articles/360059770451"));
  return InfoBackendEnvironment{std::move(privacy),     std::move(terms),      std::move(licenses),
                                std::move(supportPage), std::move(ticket),     std::move(connection),
                                std::move(permissions), foundation::urlLiteral(config::betaTestingSignupLink)};
}

Result<CapiBackendEnvironment> CapiBackendEnvironment::macExtension(const BackendDomains& domains) {
  return capi(domains, "fpws");
}
Result<CapiBackendEnvironment> CapiBackendEnvironment::iOSApp(const BackendDomains& domains) {
  return capi(domains, "freews");
}
Result<CapiBackendEnvironment> CapiBackendEnvironment::iOSKeyboard(const BackendDomains& domains) {
  return capi(domains, keyboardPathWord(domains));
}
Result<CapiBackendEnvironment> CapiBackendEnvironment::iOSSafariExtension(const BackendDomains& domains) {
  return capi(domains, keyboardPathWord(domains));
}

Result<TarnakEditorBackendEnvironment> TarnakEditorBackendEnvironment::macExtension(const BackendDomains& domains) {
  URL base = LX_TRY(domains.serviceURL("https", config::webApplicationLabel, com, "/tdocs/"));
  URL beta = LX_TRY(fixedURL(config::editorBetaBaseLink));
  URL staging = LX_TRY(fixedURL(config::editorStagingBaseLink));
  URL local = LX_TRY(fixedURL(std::string(config::editorLocalOrigin) + "/tdocs/"));
  URL premium = LX_TRY(domains.serviceURL("https", config::redirectLabel, com, "/redirect?upgradeFrom=macEditor"));
  return TarnakEditorBackendEnvironment{std::move(base), std::move(beta), std::move(staging), std::move(local),
                                        std::move(premium)};
}

Result<TarnakEditorBackendEnvironment> TarnakEditorBackendEnvironment::iOS(const BackendDomains& domains) {
  URL base = LX_TRY(domains.serviceURL("https", config::mobileEditorLabel, com, "/tdocs/"));
  URL beta = LX_TRY(fixedURL(config::mobileEditorBetaBaseLink));
  URL staging = beta;
  URL local = LX_TRY(fixedURL(std::string(config::editorLocalOrigin) + "/tdocs"));
  URL premium = LX_TRY(domains.serviceURL("https", config::redirectLabel, com, "/redirect?upgradeFrom=ipadEditor"));
  return TarnakEditorBackendEnvironment{std::move(base), std::move(beta), std::move(staging), std::move(local),
                                        std::move(premium)};
}

}  // namespace lx::services
