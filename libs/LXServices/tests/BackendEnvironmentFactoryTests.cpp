#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/BackendEnvironmentFactory.h"

namespace lx::services {
namespace {

// Everything a factory builds for some domains, for comparing factories by their results.
struct Built {
  ClientIdentity identity;
  ZelogBackendEnvironment zelog;
  AuthBackendEnvironment auth;
  CapiBackendEnvironment capi;
  InfoBackendEnvironment info;
  KelmetricsBackendEnvironment kelmetrics;
  TrelkBackendEnvironment trelk;
  DatabricksIngestionBackendEnvironment databricksIngestion;
  TarnakEditorBackendEnvironment tarnakEditor;
  ApiGatewayBackendEnvironment apiGateway;

  friend bool operator==(const Built&, const Built&) = default;
};

Built build(const BackendEnvironmentFactory& factory, const BackendDomains& domains) {
  return Built{factory.identity(domains),          factory.zelog(domains).get(),
               factory.auth(domains).get(),        factory.capi(domains).get(),
               factory.info(domains).get(),        factory.kelmetrics(domains).get(),
               factory.trelk(domains).get(),       factory.databricksIngestion(domains).get(),
               factory.tarnakEditor(domains).get(), factory.apiGateway(domains).get()};
}

const BackendDomains kLocalLabel = [] {
  BackendDomains domains = BackendDomains::local();
  domains.localServices.reset();
  return domains;
}();

TEST(BackendEnvironmentFactoryTest, DesktopFactoryUsesTheDesktopBuilders) {
  for (const auto& domains : {BackendDomains::production(), BackendDomains::testing("x"), kLocalLabel}) {
    const Built expected{ClientIdentity::macExtension(domains),
                         ZelogBackendEnvironment::macExtension(domains).get(),
                         AuthBackendEnvironment::macExtension(domains).get(),
                         CapiBackendEnvironment::macExtension(domains).get(),
                         InfoBackendEnvironment::macExtension(domains).get(),
                         KelmetricsBackendEnvironment::macExtension(domains).get(),
                         TrelkBackendEnvironment::macExtension(domains).get(),
                         DatabricksIngestionBackendEnvironment::macExtension(domains).get(),
                         TarnakEditorBackendEnvironment::macExtension(domains).get(),
                         ApiGatewayBackendEnvironment::apiGateway(domains).get()};
    EXPECT_EQ(build(BackendEnvironmentFactory::macExtension(), domains), expected);
  }
}

TEST(BackendEnvironmentFactoryTest, MobileFactoriesCombineTheCheckingPathRuleAndTheTelemetryNames) {
  for (const auto& domains : {BackendDomains::production(), kLocalLabel}) {
    const Built app = build(BackendEnvironmentFactory::iOSApp(), domains);
    const Built keyboard = build(BackendEnvironmentFactory::iOSKeyboard(), domains);
    const Built retailApp = build(BackendEnvironmentFactory::iOSRetailApp(), domains);
    const Built retailKeyboard = build(BackendEnvironmentFactory::iOSRetailKeyboard(), domains);

    EXPECT_EQ(build(BackendEnvironmentFactory::iOSMessages(), domains), app);
    EXPECT_EQ(build(BackendEnvironmentFactory::iOSWidget(), domains), app);
    EXPECT_EQ(build(BackendEnvironmentFactory::iOSSafariExtension(), domains), keyboard);
    EXPECT_EQ(build(BackendEnvironmentFactory::iOSRetailMessages(), domains), retailApp);
    EXPECT_EQ(build(BackendEnvironmentFactory::iOSRetailWidget(), domains), retailApp);
    EXPECT_EQ(build(BackendEnvironmentFactory::iOSRetailSafariExtension(), domains), retailKeyboard);

    EXPECT_EQ(app.identity, ClientIdentity::iOS(domains));
    EXPECT_EQ(app.zelog, ZelogBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.auth, AuthBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.capi, CapiBackendEnvironment::iOSApp(domains).get());
    EXPECT_EQ(app.info, InfoBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.kelmetrics, KelmetricsBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.trelk, TrelkBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.databricksIngestion, DatabricksIngestionBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.tarnakEditor, TarnakEditorBackendEnvironment::iOS(domains).get());
    EXPECT_EQ(app.apiGateway, ApiGatewayBackendEnvironment::apiGateway(domains).get());
    EXPECT_EQ(keyboard.capi, CapiBackendEnvironment::iOSKeyboard(domains).get());

    // Retail and standard keyboards share everything but the telemetry records.
    EXPECT_EQ(retailKeyboard.identity, keyboard.identity);
    EXPECT_EQ(retailKeyboard.auth, keyboard.auth);
    EXPECT_EQ(retailKeyboard.capi, keyboard.capi);
    EXPECT_EQ(retailKeyboard.info, keyboard.info);
    EXPECT_EQ(retailKeyboard.tarnakEditor, keyboard.tarnakEditor);
    EXPECT_EQ(retailKeyboard.apiGateway, keyboard.apiGateway);
    EXPECT_EQ(retailKeyboard.zelog, ZelogBackendEnvironment::iOSRetail(domains).get());
    EXPECT_NE(retailKeyboard.zelog, keyboard.zelog);
    EXPECT_NE(retailKeyboard.kelmetrics, keyboard.kelmetrics);
    EXPECT_NE(retailKeyboard.trelk, keyboard.trelk);
    EXPECT_NE(retailKeyboard.databricksIngestion, keyboard.databricksIngestion);
    EXPECT_EQ(retailApp.capi, app.capi);
  }
  // The application and keyboard path rules differ on production domains only.
  EXPECT_NE(build(BackendEnvironmentFactory::iOSApp(), BackendDomains::production()).capi,
            build(BackendEnvironmentFactory::iOSKeyboard(), BackendDomains::production()).capi);
  EXPECT_EQ(build(BackendEnvironmentFactory::iOSApp(), kLocalLabel).capi,
            build(BackendEnvironmentFactory::iOSKeyboard(), kLocalLabel).capi);
}

TEST(BackendEnvironmentFactoryTest, ChangingACopyLeavesThePredefinedFactoryUnchanged) {
  auto factory = BackendEnvironmentFactory::macExtension();
  factory.capi = [](const BackendDomains&) -> foundation::Result<CapiBackendEnvironment> {
    return foundation::OptionalError<platform::foundation::URL>::unexpectedNilError();
  };
  EXPECT_TRUE(factory.capi(BackendDomains::production()).isFailure());
  EXPECT_TRUE(BackendEnvironmentFactory::macExtension().capi(BackendDomains::production()).isSuccess());
}

}  // namespace
}  // namespace lx::services
