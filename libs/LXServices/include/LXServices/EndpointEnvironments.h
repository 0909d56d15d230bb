#pragma once

// The endpoint records of the backend services: each holds one service's URLs and, for the
// telemetry services, the name or prefix this client reports under. Each record is derived
// from one BackendDomains by a builder of the client kind: the desktop client
// (macExtension) and the mobile clients (iOS, iOSRetail, iOSApp, iOSKeyboard,
// iOSSafariExtension).
//
// Guarantees:
// - Hosts are a label of the configuration table, a dot and the domain the service lives
//   under (comDomain, or ioDomain for log collection and metrics); schemes, paths and
//   queries are fixed here. Texts are joined and parsed as given, without escaping.
// - Relative endpoints are resolved against the record's base URL, which has no path:
//   "ts" on "https://h" gives "https://h/ts".
// - A builder fails with OptionalError<URL>::unexpectedNilError when a URL it forms does not
//   parse (a domain holding a space, say); nothing of the record survives.
// - The checking service's builders never fail because of domains.capiSubdomain: an
//   override that is not all URL-host-allowed characters, or that makes no URL, gives way to
//   the standard label.
// - Records are plain values; builders keep no state and run on any thread.
//
//   auto capi = CapiBackendEnvironment::macExtension(BackendDomains::production());
//   capi.value()->wssURL;   // "wss://capi.<com domain>/fpws"

#include <string>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXServices/BackendDomains.h"

namespace lx::services {

// Remote log collection.
struct ZelogBackendEnvironment {
  platform::foundation::URL baseURL;
  platform::foundation::URL metricsURL;
  platform::foundation::URL loggingURL;
  platform::foundation::URL tracesURL;

  // "ts", "logv2" and "v1/traces" resolved against the base, in that order.
  [[nodiscard]] static foundation::Result<ZelogBackendEnvironment> fromBaseURL(platform::foundation::URL baseURL);

  // https, the client kind's log label and ioDomain.
  [[nodiscard]] static foundation::Result<ZelogBackendEnvironment> macExtension(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<ZelogBackendEnvironment> iOS(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<ZelogBackendEnvironment> iOSRetail(const BackendDomains& domains);

  friend bool operator==(const ZelogBackendEnvironment&, const ZelogBackendEnvironment&) = default;
};

// The metrics service.
struct KelmetricsBackendEnvironment {
  // Prefix of every metric name this client sends: "MacExtensions_", "iOS_", "iOSRetail_".
  std::string prefix;
  // https, "<client label>.<metrics label>.<ioDomain>"; iOS and iOSRetail share the host.
  platform::foundation::URL baseURL;

  [[nodiscard]] static foundation::Result<KelmetricsBackendEnvironment> macExtension(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<KelmetricsBackendEnvironment> iOS(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<KelmetricsBackendEnvironment> iOSRetail(const BackendDomains& domains);

  friend bool operator==(const KelmetricsBackendEnvironment&, const KelmetricsBackendEnvironment&) = default;
};

// The API gateway.
struct ApiGatewayBackendEnvironment {
  platform::foundation::URL baseURL;
  platform::foundation::URL uphookHubEventsURL;
  platform::foundation::URL uphookHubConfigurationURL;

  // "uhub/events" and "uhub/configuration" resolved against the base.
  [[nodiscard]] static foundation::Result<ApiGatewayBackendEnvironment> fromBaseURL(platform::foundation::URL baseURL);
  // https, the gateway label and comDomain; the one builder of every client kind.
  [[nodiscard]] static foundation::Result<ApiGatewayBackendEnvironment> apiGateway(const BackendDomains& domains);

  friend bool operator==(const ApiGatewayBackendEnvironment&, const ApiGatewayBackendEnvironment&) = default;
};

// Event tracking.
struct TrelkBackendEnvironment {
  // "macExtension", "iosApp", "iosAppRetail".
  std::string clientName;
  // "events" and "lite" resolved against https, the tracking label and comDomain.
  platform::foundation::URL eventsURL;
  platform::foundation::URL liteURL;

  [[nodiscard]] static foundation::Result<TrelkBackendEnvironment> macExtension(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<TrelkBackendEnvironment> iOS(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<TrelkBackendEnvironment> iOSRetail(const BackendDomains& domains);

  friend bool operator==(const TrelkBackendEnvironment&, const TrelkBackendEnvironment&) = default;
};

// Databricks ingestion.
struct DatabricksIngestionBackendEnvironment {
  // "macExtension", "iKeyboard", "iKeyboard-retail".
  std::string clientName;
  // "v1/events" resolved against https, the ingestion label and comDomain.
  platform::foundation::URL eventsURL;

  [[nodiscard]] static foundation::Result<DatabricksIngestionBackendEnvironment> macExtension(
      const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<DatabricksIngestionBackendEnvironment> iOS(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<DatabricksIngestionBackendEnvironment> iOSRetail(
      const BackendDomains& domains);

  friend bool operator==(const DatabricksIngestionBackendEnvironment&,
                         const DatabricksIngestionBackendEnvironment&) = default;
};

// Authentication.
struct AuthBackendEnvironment {
  // The web pages of sign-in, sign-up and joining an organisation's business account.
  struct Pages {
    // https, the web-site label and comDomain, "/signin/app".
    platform::foundation::URL signInURL;
    // The same host, "/signup/app".
    platform::foundation::URL signUpURL;
    // https, the redirect label and comDomain, "/redirect?business_join=1".
    platform::foundation::URL joinLexivoltaBusinessURL;

    // Both give the same values.
    [[nodiscard]] static foundation::Result<Pages> macExtension(const BackendDomains& domains);
    [[nodiscard]] static foundation::Result<Pages> iOS(const BackendDomains& domains);

    friend bool operator==(const Pages&, const Pages&) = default;
  };

  // https, the auth label and comDomain, no path.
  platform::foundation::URL baseURL;
  Pages pages;

  [[nodiscard]] static foundation::Result<AuthBackendEnvironment> macExtension(const BackendDomains& domains);
  [[nodiscard]] static foundation::Result<AuthBackendEnvironment> iOS(const BackendDomains& domains);

  friend bool operator==(const AuthBackendEnvironment&, const AuthBackendEnvironment&) = default;
};

// Information and support pages.
struct InfoBackendEnvironment {
  platform::foundation::URL privacyURL;
  platform::foundation::URL termsURL;
  platform::foundation::URL licensesURL;
  platform::foundation::URL supportURL;
  platform::foundation::URL supportCreateTicketURL;
  platform::foundation::URL supportConnectionErrorURL;
  // The name is spelled so.
  platform::foundation::URL explaingPermissionsURL;
  // The fixed beta invitation link of the configuration table.
  platform::foundation::URL betaTestingSignupURL;

  [[nodiscard]] static foundation::Result<InfoBackendEnvironment> macExtension(const BackendDomains& domains);
  // The pages carry "utm_medium=internal&utm_source=iOS" where the mobile client needs it.
  [[nodiscard]] static foundation::Result<InfoBackendEnvironment> iOS(const BackendDomains& domains);

  friend bool operator==(const InfoBackendEnvironment&, const InfoBackendEnvironment&) = default;
};

// The checking service.
struct CapiBackendEnvironment {
  // wss, the WebSocket label (capiSubdomain when usable, else the standard label),
  // comDomain, and "/fpws", "/freews" or "/mobilews".
  platform::foundation::URL wssURL;
  // https, the standard checking label and comDomain, no path; never uses capiSubdomain.
  platform::foundation::URL httpsURL;

  // Path "fpws".
  [[nodiscard]] static foundation::Result<CapiBackendEnvironment> macExtension(const BackendDomains& domains);
  // Path "freews".
  [[nodiscard]] static foundation::Result<CapiBackendEnvironment> iOSApp(const BackendDomains& domains);
  // Path "freews" when capiSubdomain is that of the local set-ups, else "mobilews".
  [[nodiscard]] static foundation::Result<CapiBackendEnvironment> iOSKeyboard(const BackendDomains& domains);
  // As iOSKeyboard.
  [[nodiscard]] static foundation::Result<CapiBackendEnvironment> iOSSafariExtension(const BackendDomains& domains);

  friend bool operator==(const CapiBackendEnvironment&, const CapiBackendEnvironment&) = default;
};

// The web editor.
struct TarnakEditorBackendEnvironment {
  platform::foundation::URL baseURL;
  platform::foundation::URL betaBaseURL;
  platform::foundation::URL stagingBaseURL;
  platform::foundation::URL localBaseURL;
  platform::foundation::URL premiumRedirectURL;

  // Base on the web-application label, "/tdocs/"; premium redirect
  // "/redirect?upgradeFrom=macEditor".
  [[nodiscard]] static foundation::Result<TarnakEditorBackendEnvironment> macExtension(const BackendDomains& domains);
  // Base on the mobile-editor label; the local editor without the final "/"; premium
  // redirect "/redirect?upgradeFrom=ipadEditor".
  [[nodiscard]] static foundation::Result<TarnakEditorBackendEnvironment> iOS(const BackendDomains& domains);

  friend bool operator==(const TarnakEditorBackendEnvironment&, const TarnakEditorBackendEnvironment&) = default;
};

}  // namespace lx::services
