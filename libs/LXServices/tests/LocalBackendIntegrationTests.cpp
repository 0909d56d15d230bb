#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/DispatchSemaphore.h"
#include "Foundation/DispatchTime.h"
#include "LXServices/BackendDomains.h"
#include "LXServices/BackendEnvironmentFactory.h"
#include "Network/URLSession.h"
#include "NetworkTesting/LocalServer.h"

namespace lx::services {
namespace {

using platform::foundation::URL;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;

// GETs the URL and waits for the answer's status (0 when none came).
long statusOf(const URL& url) {
  auto session = platform::network::URLSession::make(
      platform::network::URLSessionConfiguration::ephemeralSessionConfiguration());
  platform::foundation::DispatchSemaphore done(0);
  long status = 0;
  auto task = session->dataTask(url, [&](auto, std::shared_ptr<const platform::network::URLResponse> response, auto) {
    if (auto http = std::dynamic_pointer_cast<const platform::network::HTTPURLResponse>(response)) {
      status = http->statusCode();
    }
    done.signal();
  });
  task->resume();
  done.wait(platform::foundation::DispatchTime::now() + 30.0);
  session->finishTasksAndInvalidate();
  return status;
}

TEST(LocalBackendIntegrationTest, TheLocalSetUpReachesServicesOnTheConfiguredLoopbackPort) {
  LocalServer server;
  server.setFallback([](const RecordedRequest&) { return ServerReply::text(200, "ok"); });
  const auto domains = selectBackendDomains(std::string("local"), "127.0.0.1:" + std::to_string(server.port()));
  const auto factory = BackendEnvironmentFactory::macExtension();

  const std::vector<std::pair<URL, std::string>> endpoints = {
      {factory.apiGateway(domains).get().uphookHubConfigurationURL, "/uhub/configuration"},
      {factory.zelog(domains).get().loggingURL, "/logv2"},
      {factory.trelk(domains).get().eventsURL, "/events"},
      {factory.databricksIngestion(domains).get().eventsURL, "/v1/events"},
      {factory.auth(domains).get().pages.signInURL, "/signin/app"},
      {factory.info(domains).get().privacyURL, "/privacy-policy"},
  };
  for (const auto& [url, path] : endpoints) {
    server.clearRequests();
    EXPECT_EQ(statusOf(url), 200) << url.absoluteString();
    ASSERT_EQ(server.requests().size(), 1u) << url.absoluteString();
    EXPECT_EQ(server.requests()[0].path(), path);
  }
}

}  // namespace
}  // namespace lx::services
