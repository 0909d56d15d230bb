#pragma once

// The configuration table of the backends: the domains of each backend, the host label of
// every service role, the fixed links that do not depend on the domains, and the address
// that the local set-ups use by default.
//
// Guarantees:
// - Every host name and domain of the system comes from here; the environment records fix
//   only schemes, which domain a service lives under, paths and queries.
// - Values are neutral placeholders under reserved names; a deployment replaces this table.
// - A host is a label, a dot and a domain; a label may itself hold dots (the metrics host
//   joins a client label and the metrics label).

#include <cstdint>
#include <string_view>

namespace lx::services::backendconfig {

// Domains.
inline constexpr std::string_view productionComDomain = "lexivolta.example.com";
inline constexpr std::string_view productionIoDomain = "lexivolta.example.net";
inline constexpr std::string_view stagingDomain = "lexivolta-staging.example.com";
inline constexpr std::string_view qaDomain = "lexivolta-qa.example.com";
inline constexpr std::string_view mockComDomain = "mock.example.com";
inline constexpr std::string_view mockIoDomain = "mock.example.net";

// Checking-service labels of the local set-ups and of dynamic QA environments (the
// environment's name, a dot, then this label).
inline constexpr std::string_view localCapiLabel = "capi-local";
inline constexpr std::string_view dynamicCapiLabel = "capi-dynamic";

// Host labels of the service roles.
inline constexpr std::string_view zelogDesktopLabel = "logs-desktop";
inline constexpr std::string_view zelogMobileLabel = "logs-mobile";
inline constexpr std::string_view zelogMobileRetailLabel = "logs-mobile-retail";
inline constexpr std::string_view kelmetricsServiceLabel = "metrics";
inline constexpr std::string_view kelmetricsDesktopClientLabel = "desktop";
inline constexpr std::string_view kelmetricsMobileClientLabel = "mobile";
inline constexpr std::string_view gatewayLabel = "gateway";
inline constexpr std::string_view trelkLabel = "tracking";
inline constexpr std::string_view databricksIngestionLabel = "ingestion";
inline constexpr std::string_view authLabel = "auth";
inline constexpr std::string_view webSiteLabel = "www";
inline constexpr std::string_view supportSiteLabel = "support";
inline constexpr std::string_view redirectLabel = "redirect";
inline constexpr std::string_view capiLabel = "capi";
inline constexpr std::string_view webApplicationLabel = "app";
inline constexpr std::string_view mobileEditorLabel = "mobile-app";
inline constexpr std::string_view accountLabel = "account";
inline constexpr std::string_view documentsServiceLabel = "documents";
inline constexpr std::string_view assetsLabel = "assets";
inline constexpr std::string_view documentProductLabel = "docs";
inline constexpr std::string_view authorshipLabel = "authorship";

// Fixed links, the same for every backend.
inline constexpr std::string_view betaTestingSignupLink = "https://beta.example.org/join/lexivolta";
inline constexpr std::string_view editorBetaBaseLink = "https://editor-beta.example.org/tdocs/";
inline constexpr std::string_view editorStagingBaseLink = "https://editor-staging.example.org/tdocs";
inline constexpr std::string_view editorLocalOrigin = "http://127.0.0.1:3000";
inline constexpr std::string_view mobileEditorBetaBaseLink = "https://mobile-editor-beta.example.org/tdocs/";
inline constexpr std::string_view appStorePurchaseHost = "purchase.store.example.org";
inline constexpr std::string_view appStoreHost = "apps.store.example.org";
inline constexpr std::string_view appStoreIdentifier = "0000000000";

// The address every service of the local set-ups points at when no setting names one.
inline constexpr std::string_view defaultLocalServicesHost = "127.0.0.1";
inline constexpr std::uint16_t defaultLocalServicesPort = 8080;

}  // namespace lx::services::backendconfig
