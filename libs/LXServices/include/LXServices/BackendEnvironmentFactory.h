#pragma once

// BackendEnvironmentFactory: for one client kind, the builder of each part of the backend
// environment (the client identity and the nine endpoint records) from the backend's
// domains. The desktop application and its helpers use macExtension().
//
// Guarantees:
// - The predefined factories are made anew on every call: changing a field of the copy
//   never changes what a later call gives.
// - Every field of a predefined factory is one plain builder of ClientIdentity or of the
//   endpoint records; none holds state.
//
//   auto factory = BackendEnvironmentFactory::macExtension();
//   factory.capi = CapiBackendEnvironment::iOSApp;   // only this copy changes

#include <functional>

#include "LXFoundation/Tasks/Result.h"
#include "LXServices/BackendDomains.h"
#include "LXServices/ClientIdentity.h"
#include "LXServices/EndpointEnvironments.h"

namespace lx::services {

struct BackendEnvironmentFactory {
  template <class T>
  using Builder = std::function<foundation::Result<T>(const BackendDomains&)>;

  std::function<ClientIdentity(const BackendDomains&)> identity;
  Builder<ZelogBackendEnvironment> zelog;
  Builder<AuthBackendEnvironment> auth;
  Builder<CapiBackendEnvironment> capi;
  Builder<InfoBackendEnvironment> info;
  Builder<KelmetricsBackendEnvironment> kelmetrics;
  Builder<TrelkBackendEnvironment> trelk;
  Builder<DatabricksIngestionBackendEnvironment> databricksIngestion;
  Builder<TarnakEditorBackendEnvironment> tarnakEditor;
  Builder<ApiGatewayBackendEnvironment> apiGateway;

  // The desktop client.
  [[nodiscard]] static BackendEnvironmentFactory macExtension();
  // Mobile application, message and widget clients: the checking path "freews".
  [[nodiscard]] static BackendEnvironmentFactory iOSApp();
  [[nodiscard]] static BackendEnvironmentFactory iOSMessages();
  [[nodiscard]] static BackendEnvironmentFactory iOSWidget();
  // Mobile keyboard and browser-extension clients: the keyboard checking path rule.
  [[nodiscard]] static BackendEnvironmentFactory iOSKeyboard();
  [[nodiscard]] static BackendEnvironmentFactory iOSSafariExtension();
  // Retail builds: as above with the retail telemetry names.
  [[nodiscard]] static BackendEnvironmentFactory iOSRetailApp();
  [[nodiscard]] static BackendEnvironmentFactory iOSRetailMessages();
  [[nodiscard]] static BackendEnvironmentFactory iOSRetailWidget();
  [[nodiscard]] static BackendEnvironmentFactory iOSRetailKeyboard();
  [[nodiscard]] static BackendEnvironmentFactory iOSRetailSafariExtension();
};

}  // namespace lx::services
