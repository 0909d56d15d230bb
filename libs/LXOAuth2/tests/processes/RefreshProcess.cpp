// One process of the shared-credentials tests: asks its credentials service once for
// credentials and reports on standard output.
//
//   LXOAuth2_RefreshProcess <auth service base URL> <lock file> [wait interval seconds]
//
// The keychain folder (LX_KEYCHAIN_DIR) and the notification folder (XDG_RUNTIME_DIR) come
// from the environment, so that the processes of one test share them. Protocol, one line
// each: "ready" once set up; then it waits for a line on standard input; "LOG <message>" for
// each log entry of the category "OAuth2"; "LOGOUT" when the service reports an invalid
// refresh token; "OK <access token>" or "ERR <error>" with the answer; "DONE" after its
// result notification went out. Exit status 0 unless the answer never came.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/RunLoop.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace {

using namespace lx::oauth2;

std::mutex outputMutex;

void say(const std::string& line) {
  std::lock_guard lock(outputMutex);
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

class PrintingLogSender final : public lx::foundation::LogSender {
 public:
  [[nodiscard]] bool isEnabled(lx::foundation::LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<lx::foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const lx::foundation::Logger::Name& name, lx::foundation::LogLevel, const lx::foundation::Logger::Message& message,
            const lx::foundation::Logger::Extra&, std::string_view, std::uint32_t, std::string_view) override {
    if (name.rawValue == "OAuth2") say("LOG " + message.description());
  }
};

class LogoutListener final : public OAuth2CredentialsServiceListener {
 public:
  void oauth2CredentialsServiceRefreshTokenInvalid(OAuth2CredentialsService&, OAuth2CredentialsRefreshSource) override {
    say("LOGOUT");
  }
};

// Passes everything to the real manager and counts the posts.
class CountingNotifications final : public TokenRefreshNotificationsManager {
 public:
  explicit CountingNotifications(std::shared_ptr<TokenRefreshNotificationsManager> inner) : inner_(std::move(inner)) {}
  void subscribeForRefreshNotifications(Handler handler) override { inner_->subscribeForRefreshNotifications(std::move(handler)); }
  void unsubscribeFromRefreshNotifications() override { inner_->unsubscribeFromRefreshNotifications(); }
  void postRefreshSuccessNotification() override {
    inner_->postRefreshSuccessNotification();
    ++posts;
  }
  void postRefreshFailureNotification() override {
    inner_->postRefreshFailureNotification();
    ++posts;
  }
  std::atomic<int> posts{0};

 private:
  std::shared_ptr<TokenRefreshNotificationsManager> inner_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: LXOAuth2_RefreshProcess <base URL> <lock file> [wait interval]\n", stderr);
    return 2;
  }
  lx::foundation::Logger::setLogSender(std::make_shared<PrintingLogSender>());

  testing::TrackingFixture tracking;
  auto refresher = std::make_shared<OAuth2TokenRefreshServiceImpl>(
      std::make_shared<testing::TestClientEnvironment>(), std::make_shared<testing::TestURLEnvironment>(argv[1]),
      testing::makeTestNetworkService(), tracking.tracker);
  auto notifications = std::make_shared<CountingNotifications>(std::make_shared<TokenRefreshNotificationsManagerImpl>());
  OAuth2CredentialsServiceOptions options;
  options.notificationsManager = notifications;
  if (argc > 3) options.waitInterval = std::stod(argv[3]);
  auto service = std::make_shared<OAuth2CredentialsServiceImpl>(std::make_shared<testing::KeychainCredentialsStorage>(),
                                                                refresher, argv[2],
                                                                std::make_shared<testing::RecordingBackgroundExecutor>(),
                                                                options);
  auto listener = std::make_shared<LogoutListener>();
  service->listeners().add(listener);

  say("ready");
  std::string go;
  if (!std::getline(std::cin, go)) return 3;

  std::mutex mutex;
  std::optional<lx::foundation::Result<OAuth2Credentials>> answer;
  service->getOAuth2Credentials([&](lx::foundation::Result<OAuth2Credentials> result) {
    std::lock_guard lock(mutex);
    answer = std::move(result);
  });
  auto answered = [&] {
    std::lock_guard lock(mutex);
    return answer.has_value() && notifications->posts.load() > 0;
  };
  if (!platform::foundation::RunLoop::main().runUntil(answered, std::chrono::seconds(60))) {
    say("ERR no answer");
    return 1;
  }
  {
    std::lock_guard lock(mutex);
    if (*answer) {
      say("OK " + answer->value()->accessToken);
    } else {
      say("ERR " + answer->error()->sanitizedDescription());
    }
  }
  say("DONE");
  return 0;
}
