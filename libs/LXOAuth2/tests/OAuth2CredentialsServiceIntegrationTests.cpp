#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsServiceImpl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Foundation/Clock.h"
#include "Foundation/DarwinNotify.h"
#include "Foundation/Thread.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXUtils/DarwinNotifications/DarwinNotificationCenter.h"
#include "Foundation/RunLoop.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Authentication/TokenRefresh/OAuth2TokenRefreshService.h"
#include "NetworkTesting/LocalServer.h"
#include "Security/KeychainTesting.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using lx::foundation::Result;
using lx::network::NetworkServiceError;
using platform::network::testing::LocalServer;
using platform::network::testing::RecordedRequest;
using platform::network::testing::ServerReply;
using namespace lx::oauth2::testing;

std::filesystem::path makePrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lx-refresh-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  ::chmod(made, 0700);
  return made;
}

// ---- The real token client against a local backend that misbehaves

class BackendAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = makePrivateFolder();
    storage->set(makeCredentials("old", 10));
    refresher = std::make_shared<OAuth2TokenRefreshServiceImpl>(std::make_shared<TestClientEnvironment>(),
                                                               std::make_shared<TestURLEnvironment>(server.url()),
                                                               makeTestNetworkService(), tracking.tracker);
    OAuth2CredentialsServiceOptions options;
    options.notificationsManager = notifications;
    service = std::make_shared<OAuth2CredentialsServiceImpl>(storage, refresher, folder / "tokenRefreshFileLock",
                                                             std::make_shared<RecordingBackgroundExecutor>(), options);
    service->listeners().add(listener);
  }
  void TearDown() override {
    service.reset();
    std::filesystem::remove_all(folder);
  }

  std::shared_ptr<RecordingLogSender> logs = RecordingLogSender::install();
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  LocalServer server;
  TrackingFixture tracking;
  std::filesystem::path folder;
  std::shared_ptr<InMemoryCredentialsStorage> storage = std::make_shared<InMemoryCredentialsStorage>();
  std::shared_ptr<FakeTokenRefreshNotificationsManager> notifications =
      std::make_shared<FakeTokenRefreshNotificationsManager>();
  std::shared_ptr<RecordingCredentialsListener> listener = std::make_shared<RecordingCredentialsListener>();
  std::shared_ptr<OAuth2TokenRefreshServiceImpl> refresher;
  std::shared_ptr<OAuth2CredentialsServiceImpl> service;
};

TEST_F(BackendAnswersTest, EveryBadAnswerGivesOneClearErrorAndKeepsTheCredentials) {
  enum class Kind { serverError, parseFailed, networkError };
  struct Case {
    const char* name;
    ServerReply reply;
    Kind kind;
    bool logout;
    bool advancePastTimeout = false;
  };
  const Case cases[] = {
      {"500", ServerReply::json(500, R"({"message":"Invalid refresh token"})"), Kind::serverError, false},
      {"503 without body", ServerReply::text(503, ""), Kind::serverError, false},
      {"401 invalid refresh token", ServerReply::json(401, R"({"message":"Invalid refresh token"})"), Kind::serverError,
       true},
      {"401 with another message", ServerReply::json(401, R"({"message":"Token expired"})"), Kind::serverError, false},
      {"401 with garbage", ServerReply::text(401, "<html>\x01\xff</html>"), Kind::serverError, false},
      {"401 with a huge body", ServerReply::json(401, R"({"message":")" + std::string(200000, 'x') + R"("})"),
       Kind::serverError, false},
      {"200 with garbage", ServerReply::text(200, "not json at all"), Kind::parseFailed, false},
      {"200 without tokens", ServerReply::json(200, R"({"access_token":"a"})"), Kind::parseFailed, false},
      {"200 with a text lifetime",
       ServerReply::json(200, R"({"access_token":"a","refresh_token":"r","expires_in":"3600"})"), Kind::parseFailed,
       false},
      {"connection dropped", ServerReply::drop(), Kind::networkError, false},
      {"no answer", ServerReply::silence(), Kind::networkError, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRequests();
    listener->clear();
    server.route("POST", tokenPath, [reply = c.reply](const RecordedRequest&) { return reply; });

    std::optional<Result<OAuth2Credentials>> answer;
    std::mutex mutex;
    service->getOAuth2Credentials([&](Result<OAuth2Credentials> result) {
      std::lock_guard lock(mutex);
      answer = std::move(result);
    });
    const auto answered = [&] {
      std::lock_guard lock(mutex);
      return answer.has_value();
    };
    if (c.advancePastTimeout) {
      ASSERT_TRUE(server.waitForRequests(1));
      ASSERT_FALSE(platform::foundation::RunLoop::main().runUntil(answered, std::chrono::milliseconds(50)));
      clock.advance(61.0);
    }
    ASSERT_TRUE(pumpUntil(answered));
    ASSERT_TRUE(answer->isFailure());
    const auto* error = answer->error()->as<NetworkServiceError>();
    if (c.kind == Kind::parseFailed) {
      EXPECT_TRUE(error == nullptr || error->as<NetworkServiceError::parseFailed>() != nullptr)
          << answer->error()->sanitizedDescription();
    } else {
      ASSERT_NE(error, nullptr) << answer->error()->sanitizedDescription();
      EXPECT_EQ(error->as<NetworkServiceError::serverError>() != nullptr, c.kind == Kind::serverError);
      EXPECT_EQ(error->as<NetworkServiceError::networkError>() != nullptr, c.kind == Kind::networkError);
    }
    pumpUntil([&] { return listener->calls().size() >= (c.logout ? 2U : 1U); });
    const bool loggedOut = !listener->calls().empty() && listener->calls().back().starts_with("refreshTokenInvalid");
    EXPECT_EQ(loggedOut, c.logout);
    EXPECT_EQ(storage->credentials()->accessToken, "access-old") << "nothing is lost";
    EXPECT_EQ(storage->storeCount(), 0);
    EXPECT_EQ(server.count("POST", tokenPath), 1U) << "no retry of its own";
  }
}

// ---- Several processes over one store

struct Child {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  std::string buffer;
  std::vector<std::string> lines;

  [[nodiscard]] bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  [[nodiscard]] std::size_t countOf(const std::string& line) const {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
};

Child spawnRefreshProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  int toChild[2];
  int fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const std::string program = std::string(LX_OAUTH2_PROCESS_DIR) + "/LXOAuth2_RefreshProcess";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    for (const auto& assignment : environment) ::putenv(const_cast<char*>(assignment.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  Child child;
  child.pid = pid;
  child.input = toChild[1];
  child.output = fromChild[0];
  return child;
}

// Reads the children's output until `done` holds or `timeout` of real time passes.
bool readUntil(std::vector<Child>& children, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    std::vector<pollfd> fds;
    for (const auto& child : children) fds.push_back({child.output, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) continue;
    for (std::size_t index = 0; index < children.size(); ++index) {
      if ((fds[index].revents & (POLLIN | POLLHUP)) == 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(children[index].output, chunk, sizeof chunk);
      if (got <= 0) continue;
      auto& child = children[index];
      child.buffer.append(chunk, static_cast<std::size_t>(got));
      for (auto end = child.buffer.find('\n'); end != std::string::npos; end = child.buffer.find('\n')) {
        child.lines.push_back(child.buffer.substr(0, end));
        child.buffer.erase(0, end + 1);
      }
    }
  }
  return true;
}

class SharedStoreProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = makePrivateFolder();
    std::filesystem::create_directories(folder / "keychain");
    std::filesystem::create_directories(folder / "run");
    ::chmod((folder / "keychain").c_str(), 0700);
    ::chmod((folder / "run").c_str(), 0700);
    platform::security::KeychainTesting::setRootDirectory(folder / "keychain");
    environment = {"LX_KEYCHAIN_DIR=" + (folder / "keychain").string(), "XDG_RUNTIME_DIR=" + (folder / "run").string()};
  }
  void TearDown() override {
    for (auto& child : children) {
      if (child.pid > 0 && ::waitpid(child.pid, nullptr, WNOHANG) == 0) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
      }
      ::close(child.input);
      ::close(child.output);
    }
    platform::security::KeychainTesting::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(folder);
  }

  // Starts `count` processes and lets them ask for credentials at once.
  void startProcesses(int count, const std::vector<std::string>& arguments) {
    for (int index = 0; index < count; ++index) children.push_back(spawnRefreshProcess(arguments, environment));
    ASSERT_TRUE(readUntil(children, [&] {
      return std::all_of(children.begin(), children.end(), [](const Child& c) { return c.has("ready"); });
    }));
    for (const auto& child : children) ASSERT_EQ(::write(child.input, "go\n", 3), 3);
  }
  [[nodiscard]] std::size_t totalCount(const std::string& line) const {
    std::size_t total = 0;
    for (const auto& child : children) total += child.countOf(line);
    return total;
  }
  bool allDone() {
    return readUntil(children, [&] {
      return std::all_of(children.begin(), children.end(), [](const Child& c) { return c.has("DONE"); });
    });
  }
  void expectCleanExits() {
    for (auto& child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      child.pid = -1;
    }
  }

  std::filesystem::path folder;
  std::vector<std::string> environment;
  std::vector<Child> children;
};

TEST_F(SharedStoreProcessesTest, OneRefreshServesEveryProcessAndNobodyIsLoggedOut) {
  constexpr int processCount = 5;
  ASSERT_TRUE(KeychainCredentialsStorage().storeOAuth2Credentials(makeCredentials("expired", -600)));

  // The backend holds its answer until every other process found the lock taken.
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  LocalServer server;
  server.route("POST", tokenPath, [&](const RecordedRequest& request) {
    std::unique_lock lock(mutex);
    released.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    const bool rightToken = request.body.find("\"refresh-expired\"") != std::string::npos;
    TokenAnswer answer;
    answer.accessToken = "access-shared";
    answer.refreshToken = "refresh-shared";
    return rightToken ? ServerReply::json(200, answer.body()) : ServerReply::json(401, R"({"message":"Invalid refresh token"})");
  });

  startProcesses(processCount, {server.url(), (folder / "locks" / "tokenRefreshFileLock").string()});
  ASSERT_TRUE(readUntil(children, [&] { return totalCount("LOG File already locked") == processCount - 1; }));
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();

  ASSERT_TRUE(allDone());
  EXPECT_EQ(server.count("POST", tokenPath), 1U);
  for (const auto& child : children) {
    EXPECT_TRUE(child.has("OK access-shared"));
    EXPECT_FALSE(child.has("LOGOUT"));
  }
  auto stored = KeychainCredentialsStorage().storedOAuth2Credentials();
  ASSERT_TRUE(stored && stored.value()->has_value());
  EXPECT_EQ((*stored.value())->accessToken, "access-shared");
  struct stat info {};
  ASSERT_EQ(::stat((folder / "locks" / "tokenRefreshFileLock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  ASSERT_EQ(::stat((folder / "locks").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  expectCleanExits();
}

TEST_F(SharedStoreProcessesTest, WaitersRecoverWhenTheHolderDiesWithoutAnnouncing) {
  ASSERT_TRUE(KeychainCredentialsStorage().storeOAuth2Credentials(makeCredentials("expired", -600)));
  LocalServer server;
  std::atomic<int> requests{0};
  server.route("POST", tokenPath, [&](const RecordedRequest&) {
    if (++requests == 1) return ServerReply::silence();  // the first holder hangs until it is killed
    TokenAnswer answer;
    answer.accessToken = "access-after";
    return ServerReply::json(200, answer.body());
  });

  // Short waits so that the survivors look again soon after the holder is gone.
  startProcesses(3, {server.url(), (folder / "locks" / "tokenRefreshFileLock").string(), "0.5"});
  ASSERT_TRUE(readUntil(children, [&] { return totalCount("LOG File already locked") == 2; }));
  ASSERT_TRUE(server.waitForRequests(1));
  auto holder = std::find_if(children.begin(), children.end(),
                             [](const Child& c) { return !c.has("LOG File already locked"); });
  ASSERT_NE(holder, children.end());
  ::kill(holder->pid, SIGKILL);
  ::waitpid(holder->pid, nullptr, 0);
  holder->pid = -1;
  ::close(holder->input);
  ::close(holder->output);
  children.erase(holder);

  ASSERT_TRUE(allDone());
  EXPECT_EQ(server.count("POST", tokenPath), 2U) << "one survivor refreshed, the other read its result";
  for (const auto& child : children) {
    EXPECT_TRUE(child.has("OK access-after"));
    EXPECT_FALSE(child.has("LOGOUT"));
  }
  expectCleanExits();
}


// ---- The notifications between processes

TEST(TokenRefreshNotificationsManagerIntegrationTest, ResultsTravelAsTheTwoNamesAndReachTheSubscriberOnTheMainQueue) {
  const auto folder = makePrivateFolder();
  platform::foundation::DarwinNotifyCenter platformCenter((folder / "notify").string());
  auto center = lx::utils::DarwinNotificationCenter::makeForTesting(lx::utils::makeDarwinNotifyService(platformCenter));
  TokenRefreshNotificationsManagerImpl waiter(center);
  TokenRefreshNotificationsManagerImpl holder(center);

  // What arrives under each name, as a plain receiver in another process would see it.
  std::mutex mutex;
  std::vector<std::string> names;
  std::vector<std::string> handled;
  auto watch = [&](const char* name) {
    return *center
                ->addObserver(lx::utils::DarwinNotification(name), platform::foundation::DispatchQueue::main(),
                              [&](const lx::utils::DarwinNotification& n) {
                                std::lock_guard lock(mutex);
                                names.push_back(n.rawValue);
                              })
                .value();
  };
  auto successWatch = watch("com.lexivolta.keyboard.credentialsRefreshSuccess");
  auto failureWatch = watch("com.lexivolta.keyboard.credentialsRefreshFailure");
  const auto record = [&](Result<void> result) {
    EXPECT_TRUE(platform::foundation::isMainThread());
    std::lock_guard lock(mutex);
    handled.push_back(result ? "success" : (result.error()->matches(OAuth2Error::credentialsRefreshGenericError)
                                               ? "credentialsRefreshGenericError"
                                               : "other"));
  };
  const auto counts = [&] {
    std::lock_guard lock(mutex);
    return std::pair(names.size(), handled.size());
  };

  waiter.subscribeForRefreshNotifications(record);
  holder.postRefreshSuccessNotification();
  ASSERT_TRUE(pumpUntil([&] { return counts() == std::pair<std::size_t, std::size_t>(1, 1); }));
  holder.postRefreshFailureNotification();
  ASSERT_TRUE(pumpUntil([&] { return counts() == std::pair<std::size_t, std::size_t>(2, 2); }));

  // Subscribing again replaces the handler; unsubscribing ends it.
  waiter.subscribeForRefreshNotifications(record);
  holder.postRefreshSuccessNotification();
  ASSERT_TRUE(pumpUntil([&] { return counts() == std::pair<std::size_t, std::size_t>(3, 3); }));
  waiter.unsubscribeFromRefreshNotifications();
  holder.postRefreshFailureNotification();
  ASSERT_TRUE(pumpUntil([&] { return counts().first == 4; }));
  platform::foundation::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));

  std::lock_guard lock(mutex);
  EXPECT_EQ(names, (std::vector<std::string>{"com.lexivolta.keyboard.credentialsRefreshSuccess",
                                             "com.lexivolta.keyboard.credentialsRefreshFailure",
                                             "com.lexivolta.keyboard.credentialsRefreshSuccess",
                                             "com.lexivolta.keyboard.credentialsRefreshFailure"}));
  EXPECT_EQ(handled, (std::vector<std::string>{"success", "credentialsRefreshGenericError", "success"}));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lx::oauth2
