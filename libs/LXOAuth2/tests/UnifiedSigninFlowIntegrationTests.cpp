// The whole browser sign-in without a browser: the manager's URL goes to a recording opener,
// the test plays the account pages and sends the redirect through the loopback listener, the
// listener delivers the custom-scheme URL on the main queue, the redirect handler offers it to
// the manager, and the code is exchanged at a local token endpoint.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceImpl.h"
#include "LXOAuth2/UnifiedSignin/OAuth2/OAuth2UnifiedSigninManager.h"
#include "NetworkTesting/LocalServer.h"
#include "Workspace/RedirectListener.h"
#include "Workspace/URLEventCenter.h"
#include "Workspace/URLOpener.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"
#include "support/UnifiedSigninTestSupport.h"

namespace lx::oauth2 {
namespace {

using platform::foundation::URL;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using platform::workspace::RecordingURLOpener;
using platform::workspace::RedirectListener;
using platform::workspace::URLEventCenter;
using testing::RecordingSigninDelegate;
using testing::TestRedirectHandler;

// What a browser does with a redirect to http://127.0.0.1:<port><target>: one GET. Returns the
// status of the answer (0 when there was none).
unsigned browserGet(unsigned short port, const std::string& target) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return 0;
  }
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[1024];
  for (ssize_t n = 0; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return answer.size() > 12 ? static_cast<unsigned>(std::stoul(answer.substr(9, 3))) : 0;
}

TEST(UnifiedSigninFlowIntegrationTest, BrowserSigninFromStartToCredentials) {
  LocalServer server;
  testing::TokenAnswer answer;
  answer.accessToken = "flow-access";
  answer.deviceID = "tdi-flow";
  server.route("POST", testing::tokenPath, [&](const RecordedRequest&) { return ServerReply::json(200, answer.body()); });

  testing::TrackingFixture tracking;
  auto client = std::make_shared<testing::TestClientEnvironment>();
  auto urls = std::make_shared<testing::TestURLEnvironment>(server.url());
  auto authService = std::make_shared<OAuth2AuthenticationServiceImpl>(
      testing::makeTestNetworkService(), testing::makeTestNetworkService(), client, urls, tracking.tracker);
  auto handler = std::make_shared<TestRedirectHandler>();
  auto manager = OAuth2UnifiedSigninManager::make(
      client, urls, handler, authService, std::make_shared<AuthUtilityImpl>(),
      std::make_shared<testing::FixedTDIProvider>("tdi-stored"), "container-1",
      UnifiedSigninRedirectURLType::customScheme(foundation::urlLiteral("lexivolta.mac-extension://oauth")));
  auto delegate = std::make_shared<RecordingSigninDelegate>();
  manager->setDelegate(delegate);

  // The application's side of the desktop: URL events go to the redirect handler.
  URLEventCenter center;
  std::vector<bool> handled;
  center.setHandler([&](const URL& url) { handled.push_back(handler->handle(url)); });
  std::error_code error;
  auto listener = RedirectListener::start({.scheme = "lexivolta.mac-extension", .host = "oauth"}, center, error);
  ASSERT_TRUE(listener) << error.message();

  // The account pages: the user signs up; a local process first tries a forged redirect.
  std::string challenge;
  RecordingURLOpener opener;
  opener.setHook([&](const URL& opened) {
    EXPECT_EQ(testing::queryValue(opened, "redirect_uri"), "lexivolta.mac-extension://oauth");
    challenge = testing::queryValue(opened, "code_challenge").value_or("");
    const std::string state = testing::queryValue(opened, "state").value_or("");
    EXPECT_EQ(browserGet(listener->port(), "/?code=forged&state=guessed"), 200u);
    EXPECT_EQ(browserGet(listener->port(), "/?code=auth-code-1&state=" + state + "&action=signup"), 200u);
  });

  const auto url = manager->startUnifiedSignin(UnifiedSigninManagerAuthIntent::signIn());
  ASSERT_TRUE(url);
  ASSERT_TRUE(opener.open(*url));

  ASSERT_TRUE(testing::pumpUntil([&] { return !delegate->calls.empty(); }));
  EXPECT_EQ(handled, (std::vector<bool>{false, true}));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"signedInOAuth2 flow-access signUp tdi-flow"});
  EXPECT_TRUE(manager->state().is<UnifiedSigninManagerState::signedInOAuth2>());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u) << "only the genuine redirect is exchanged";
  const auto body = nlohmann::json::parse(requests[0].body);
  EXPECT_EQ(body.value("authorization_code", ""), "auth-code-1");
  EXPECT_EQ(body.value("grant_type", ""), "authorization_code");
  EXPECT_EQ(body.value("client_id", ""), client->clientTypeValue);
  EXPECT_EQ(body.value("device_id", ""), "tdi-stored");
  const std::string verifier = body.value("code_verifier", "");
  EXPECT_EQ(verifier.size(), 32u);
  EXPECT_EQ(AuthUtilityImpl().calculateCodeChallenge(verifier), challenge) << "the verifier of the opened challenge";

  // The browser replays the redirect (reload): ignored, nothing exchanged again.
  const std::size_t before = handled.size();
  EXPECT_EQ(browserGet(listener->port(), "/?code=auth-code-1&state=x"), 200u);
  ASSERT_TRUE(testing::pumpUntil([&] { return handled.size() == before + 1; }));
  EXPECT_FALSE(handled.back());
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace lx::oauth2
