#include <gtest/gtest.h>

#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Network/WebSocketTask.h"
#include "WebSocketTestServer.h"

namespace platform::network {
namespace {

using foundation::OperationQueue;
using foundation::RunLoop;
using foundation::URL;
using lx_test::ServerConnection;
using lx_test::WebSocketTestServer;

// Records the events of a session.
class RecordingDelegate final : public WebSocketSessionDelegate {
 public:
  void didOpen(WebSocketSession&, WebSocketTask&, const std::optional<std::string>& protocol) override {
    events.push_back("open " + protocol.value_or("-"));
  }
  void didClose(WebSocketSession&, WebSocketTask&, std::int64_t code, const std::optional<foundation::Data>& reason) override {
    events.push_back("close " + std::to_string(code) + " " + (reason ? foundation::stringFromData(*reason) : "-"));
  }
  void didComplete(WebSocketSession&, WebSocketTask&, const std::optional<URLError>& error) override {
    events.push_back("complete " + (error ? error->domain + " " + std::to_string(error->code) : std::string("-")));
    completed = true;
  }
  void didReceiveTaskChallenge(WebSocketSession&, WebSocketTask&, const WebSocketAuthChallenge& challenge,
                               ChallengeCompletion completion) override {
    events.push_back("challenge " + challenge.protectionSpace.authenticationMethod);
    completion(answer);
  }

  std::vector<std::string> events;
  bool completed = false;
  WebSocketChallengeDisposition answer = WebSocketChallengeDisposition::performDefaultHandling;
};

class WebSocketTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { (void)lx_test::TestCertificates::shared(); }

  std::shared_ptr<WebSocketTask> start(const std::string& url, WebSocketSessionConfiguration configuration = {}) {
    session_ = WebSocketSession::make(std::move(configuration), delegate_, OperationQueue::main());
    auto task = session_->webSocketTask(URLRequest(*URL::fromString(url)));
    task->resume();
    return task;
  }
  bool waitForCompletion() {
    return RunLoop::main().runUntil([&] { return delegate_->completed; });
  }

  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<WebSocketSession> session_;
};

TEST_F(WebSocketTaskTest, DeliversTextAndDataAndCompletesSendsInOrder) {
  WebSocketTestServer server([](ServerConnection& connection) {
    if (!connection.accept("chat")) return;
    connection.sendBinary(std::string("\x01\x02", 2));
    while (auto message = connection.read()) connection.sendText(*message);
  });
  auto task = start(server.url());
  EXPECT_EQ(task->state(), WebSocketTaskState::running);
  std::vector<std::string> received;
  std::vector<std::string> sent;
  for (int i = 0; i < 3; ++i) {
    task->receive([&](WebSocketTask::ReceiveResult result) {
      const auto& message = std::get<URLSessionWebSocketMessage>(result);
      received.push_back(message.isString() ? "text " + std::get<std::string>(message.value)
                                            : "data " + std::to_string(std::get<foundation::Data>(message.value).size()));
    });
  }
  for (const char* text : {"a", "b"}) {
    task->send(URLSessionWebSocketMessage::string(text), [&, text](const std::optional<URLError>& error) {
      sent.push_back(std::string(text) + (error ? " failed" : " sent"));
    });
  }
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return received.size() == 3; }));
  EXPECT_EQ(received, (std::vector<std::string>{"data 2", "text a", "text b"}));
  EXPECT_EQ(sent, (std::vector<std::string>{"a sent", "b sent"}));
  task->cancel(1000, foundation::dataFromString("done"));
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"open chat", "close 1000 -", "complete -"}));
  EXPECT_EQ(task->state(), WebSocketTaskState::completed);
}

TEST_F(WebSocketTaskTest, TheSessionReleasesItsDelegateAfterInvalidationAndTheLastCompletion) {
  WebSocketTestServer server([](ServerConnection& connection) {
    if (connection.accept()) connection.drain();
  });
  std::weak_ptr<RecordingDelegate> weak = delegate_;
  auto task = start(server.url());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate_->events.empty(); }));
  auto delegate = std::move(delegate_);
  session_->invalidateAndCancel();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return delegate->completed; }));
  EXPECT_EQ(delegate->events.back(), "complete NSURLErrorDomain -999");
  delegate.reset();
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return weak.expired(); }));
  // A task of an invalidated session completes as soon as it is resumed.
  bool failed = false;
  auto late = session_->webSocketTask(URLRequest(*URL::fromString(server.url())));
  late->resume();
  late->receive([&](WebSocketTask::ReceiveResult result) { failed = std::holds_alternative<URLError>(result); });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return failed; }));
}

TEST_F(WebSocketTaskTest, CancellingTheServerTrustChallengeCancelsTheTask) {
  WebSocketTestServer server([](ServerConnection& connection) { connection.accept(); }, true);
  delegate_->answer = WebSocketChallengeDisposition::cancelAuthenticationChallenge;
  start(server.url());
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"challenge NSURLAuthenticationMethodServerTrust",
                                                         "complete NSURLErrorDomain -999"}));
}

TEST_F(WebSocketTaskTest, ConnectionFailuresHaveThePlatformsCodes) {
  // A port that nobody listens on.
  int closedPort = 0;
  {
    WebSocketTestServer gone([](ServerConnection&) {});
    closedPort = gone.port();
  }
  lx_test::ConnectProxy proxy;
  struct Row {
    std::string url;
    std::optional<WebSocketSessionConfiguration::Proxy> proxy;
    std::int64_t code;
  };
  const Row rows[] = {
      {"ftp://127.0.0.1/", std::nullopt, URLErrorCode::unsupportedURL},
      {"ws://127.0.0.1:" + std::to_string(closedPort) + "/", std::nullopt, URLErrorCode::cannotConnectToHost},
      // The proxy cannot reach the target and refuses the tunnel.
      {"ws://127.0.0.1:" + std::to_string(closedPort) + "/", WebSocketSessionConfiguration::Proxy{"127.0.0.1", proxy.port()},
       URLErrorCode::cannotConnectToHost},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.url);
    delegate_ = std::make_shared<RecordingDelegate>();
    WebSocketSessionConfiguration configuration;
    configuration.proxy = row.proxy;
    start(row.url, configuration);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(delegate_->events.back(), "complete NSURLErrorDomain " + std::to_string(row.code));
  }
  EXPECT_EQ(proxy.requestLines(), (std::vector<std::string>{"CONNECT 127.0.0.1:" + std::to_string(closedPort) + " HTTP/1.1"}));
}

}  // namespace
}  // namespace platform::network
