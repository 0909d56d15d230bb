#include <gtest/gtest.h>

#include "support/ServicesTestSupport.h"

namespace lx::services::testing {
namespace {

// Every URL member of the test environment must stay on the test server.
TEST(ServicesTestSupportTest, EveryURLPointsAtTheBase) {
  const TestBackendEnvironment environment("http://127.0.0.1:4567/");
  const BackendEnvironment& e = environment;
  for (const auto& url : {e.metricsURL(), e.logsURL(), e.uphookHubEventsURL(), e.privacyURL(),
                          e.betaTestingSignupURL(), e.capiHTTPsURL(), e.authServiceURL(), e.tarnakEditorBetaBaseURL(),
                          e.appStorePageURL(), e.manageSubscriptionsURL(), e.gatewayServiceBaseURL(),
                          e.tabloomDocsNotetakerURL(), e.sessionTransferInitiateURL()}) {
    EXPECT_EQ(url.host(), "127.0.0.1") << url.absoluteString();
    EXPECT_EQ(url.port(), 4567) << url.absoluteString();
  }
  EXPECT_EQ(e.capiWSsURL().absoluteString(), "ws://127.0.0.1:4567/fpws");
  EXPECT_EQ(e.uphookHubConfigurationURL().absoluteString(), "http://127.0.0.1:4567/uhub/configuration");
  EXPECT_EQ(e.gatewayServiceBaseURL().absoluteString(), "http://127.0.0.1:4567");
  EXPECT_EQ(e.domainCom(), "127.0.0.1");
  EXPECT_EQ(localServicesDomains(4567).localServices, (LocalServicesAddress{"127.0.0.1", 4567}));
}

}  // namespace
}  // namespace lx::services::testing
