#include "LXServices/BackendEnvironmentFactory.h"

namespace lx::services {

namespace {

// The mobile factories differ in two choices: the checking path rule and the telemetry names.
BackendEnvironmentFactory mobile(bool keyboard, bool retail) {
  return BackendEnvironmentFactory{
      ClientIdentity::iOS,
      retail ? &ZelogBackendEnvironment::iOSRetail : &ZelogBackendEnvironment::iOS,
      AuthBackendEnvironment::iOS,
      keyboard ? &CapiBackendEnvironment::iOSSafariExtension : &CapiBackendEnvironment::iOSApp,
      InfoBackendEnvironment::iOS,
      retail ? &KelmetricsBackendEnvironment::iOSRetail : &KelmetricsBackendEnvironment::iOS,
      retail ? &TrelkBackendEnvironment::iOSRetail : &TrelkBackendEnvironment::iOS,
      retail ? &DatabricksIngestionBackendEnvironment::iOSRetail : &DatabricksIngestionBackendEnvironment::iOS,
      TarnakEditorBackendEnvironment::iOS,
      ApiGatewayBackendEnvironment::apiGateway,
  };
}

}  // namespace

BackendEnvironmentFactory BackendEnvironmentFactory::macExtension() {
  return BackendEnvironmentFactory{
      ClientIdentity::macExtension,
      ZelogBackendEnvironment::macExtension,
      AuthBackendEnvironment::macExtension,
      CapiBackendEnvironment::macExtension,
      InfoBackendEnvironment::macExtension,
      KelmetricsBackendEnvironment::macExtension,
      TrelkBackendEnvironment::macExtension,
      DatabricksIngestionBackendEnvironment::macExtension,
      TarnakEditorBackendEnvironment::macExtension,
      ApiGatewayBackendEnvironment::apiGateway,
  };
}

BackendEnvironmentFactory BackendEnvironmentFactory::iOSApp() { return mobile(false, false); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSMessages() { return iOSApp(); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSWidget() { return iOSApp(); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSKeyboard() { return mobile(true, false); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSSafariExtension() { return iOSKeyboard(); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSRetailApp() { return mobile(false, true); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSRetailMessages() { return iOSRetailApp(); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSRetailWidget() { return iOSRetailApp(); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSRetailKeyboard() { return mobile(true, true); }
BackendEnvironmentFactory BackendEnvironmentFactory::iOSRetailSafariExtension() { return iOSRetailKeyboard(); }

}  // namespace lx::services
