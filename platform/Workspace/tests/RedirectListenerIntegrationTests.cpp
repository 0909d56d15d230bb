#include "Workspace/RedirectListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/FoundationLog.h"
#include "Foundation/RunLoop.h"

namespace platform::workspace {
namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::RunLoop;
using platform::foundation::URL;

// Sends `request` as it stands to 127.0.0.1:port and reads the answer until the server
// closes the connection.
std::string sendRaw(unsigned short port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return "connect failed";
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close early on an oversized request
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

std::string get(unsigned short port, const std::string& target) {
  return sendRaw(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

unsigned statusOf(const std::string& answer) {
  if (answer.size() < 12 || !answer.starts_with("HTTP/1.1 ")) return 0;
  return static_cast<unsigned>(std::stoul(answer.substr(9, 3)));
}

class RedirectListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    center.setHandler([this](const URL& url) { delivered.push_back(url.absoluteString()); });
    previousLog = platform::foundation::setLogHandler(
        [this](platform::foundation::LogLevel, std::string_view message) { logs.emplace_back(message); });
    std::error_code error;
    listener = RedirectListener::start({.scheme = "lexivolta.mac-extension", .host = "oauth", .maxRequestBytes = 1024},
                                       center, error);
    ASSERT_TRUE(listener) << error.message();
  }
  void TearDown() override {
    listener.reset();
    platform::foundation::setLogHandler(previousLog);
  }

  // Runs the main queue until everything queued so far was delivered.
  void drainMainQueue() {
    bool marker = false;
    DispatchQueue::main().async([&] { marker = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return marker; }));
  }

  URLEventCenter center;
  std::vector<std::string> delivered;
  std::vector<std::string> logs;
  platform::foundation::LogHandler previousLog;
  std::unique_ptr<RedirectListener> listener;
};

TEST_F(RedirectListenerTest, TurnsGetIntoTheCustomSchemeURLAndAnswersAPlainPage) {
  const struct {
    std::string target;
    std::string expected;
  } cases[] = {
      {"/?code=abc&state=x%2By", "lexivolta.mac-extension://oauth?code=abc&state=x%2By"},
      {"/", "lexivolta.mac-extension://oauth"},
      {"/done/here?login_type=cancel", "lexivolta.mac-extension://oauth/done/here?login_type=cancel"},
      {"/?code=1#frag", "lexivolta.mac-extension://oauth?code=1"},
  };
  for (const auto& c : cases) {
    const std::string answer = get(listener->port(), c.target);
    EXPECT_EQ(statusOf(answer), 200u) << c.target;
    EXPECT_NE(answer.find("Content-Type: text/plain"), std::string::npos);
    EXPECT_NE(answer.find("Signed in."), std::string::npos);
  }
  drainMainQueue();
  ASSERT_EQ(delivered.size(), std::size(cases));
  for (std::size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(delivered[i], cases[i].expected);
  EXPECT_EQ(listener->deliveredCount(), std::size(cases));
}

TEST_F(RedirectListenerTest, RefusesWhatIsNotAPlainGetAndDeliversNothing) {
  const std::string huge(4096, 'a');
  const struct {
    std::string request;
    unsigned status;
  } cases[] = {
      {"POST /?code=abc HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
      {"get /?code=abc HTTP/1.1\r\n\r\n", 405},
      {"GET http://evil/?code=abc HTTP/1.1\r\n\r\n", 400},
      {"GET /?code=abc\r\n\r\n", 400},
      {"garbage\r\n\r\n", 400},
      {"GET /?q=" + huge + " HTTP/1.1\r\n\r\n", 431},
      {"GET /?a=b c HTTP/1.1\r\n\r\n", 400},
      {"GET /?a=%zz HTTP/1.1\r\n\r\n", 400},
      {"GET /favicon.ico HTTP/1.1\r\n\r\n", 404},
  };
  for (const auto& c : cases) EXPECT_EQ(statusOf(sendRaw(listener->port(), c.request)), c.status) << c.request;
  drainMainQueue();
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(listener->deliveredCount(), 0u);
}

TEST_F(RedirectListenerTest, NeverLogsTheQuery) {
  center.setHandler(nullptr);
  EXPECT_EQ(statusOf(get(listener->port(), "/cb?code=SECRETCODE&state=SECRETSTATE")), 503u);
  EXPECT_EQ(statusOf(get(listener->port(), "/cb?code=SECRETCODE%zz")), 400u);
  ASSERT_EQ(logs.size(), 2u);
  for (const auto& line : logs) {
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    EXPECT_NE(line.find("/cb"), std::string::npos) << line;
  }
}

TEST_F(RedirectListenerTest, ClosesConnectionsThatSendNothingAfterTheTimeout) {
  std::error_code error;
  auto quick = RedirectListener::start({.scheme = "s", .host = "h", .requestTimeout = 0.05}, center, error);
  ASSERT_TRUE(quick);
  EXPECT_EQ(statusOf(sendRaw(quick->port(), "GET /?code=1 HTTP/1.1\r\n")), 408u);
}

TEST_F(RedirectListenerTest, ABusyPortIsReportedAndStopIsFinal) {
  std::error_code error;
  auto second = RedirectListener::start({.scheme = "s", .host = "h", .port = listener->port()}, center, error);
  EXPECT_FALSE(second);
  EXPECT_TRUE(error);

  const unsigned short port = listener->port();
  listener->stop();
  listener->stop();
  EXPECT_EQ(get(port, "/?code=1"), "connect failed");
}

}  // namespace
}  // namespace platform::workspace
