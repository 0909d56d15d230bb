#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "../../../../platform/Network/tests/WebSocketTestServer.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "LXNetwork/WebSocket/NativeWebSocket.h"
#include "LXNetwork/WebSocket/WebSocketError.h"

namespace lx::network {
namespace {

using foundation::Error;
using foundation::LogLevel;
using foundation::Logger;
using lx_test::ServerConnection;
using lx_test::WebSocketTestServer;
using platform::foundation::RunLoop;
using platform::foundation::URL;
using platform::network::URLRequest;

// Records log entries of the levels it is given.
class RecordingLogSender final : public foundation::LogSender {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
    std::string function;
  };
  bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name&, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t, std::string_view function) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, message.fullDescription(), std::string(function)});
  }
  std::vector<Entry> entries(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> matching;
    for (const auto& entry : entries_) {
      if (entry.level == level) matching.push_back(entry);
    }
    return matching;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// What a socket reported, in order, with the thread each callback ran on.
struct Observed {
  int connects = 0;
  std::vector<std::optional<Error>> disconnects;
  std::vector<std::string> texts;
  bool allOnMainThread = true;
};

class NativeWebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) {
      if (const char* value = std::getenv(name)) savedEnvironment_.emplace_back(name, value);
      ::unsetenv(name);
    }
    previousSender_ = Logger::logSender();
    Logger::setLogSender(logs_);
  }
  void TearDown() override {
    // Every connection of the test ends, and its events are handled, before the next test.
    for (const auto& socket : sockets_) socket->disconnect();
    EXPECT_TRUE(waitFor([&] {
      for (const auto& socket : sockets_) {
        if (socket->session() || (socket->task() && socket->task()->state() != platform::network::WebSocketTaskState::completed)) {
          return false;
        }
      }
      return platform::foundation::OperationQueue::main().operationCount() == 0;
    }));
    sockets_.clear();
    Logger::setLogSender(previousSender_);
    for (const char* name : {"http_proxy", "https_proxy"}) ::unsetenv(name);
    for (const auto& [name, value] : savedEnvironment_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  std::shared_ptr<NativeWebSocket> makeSocket(const std::string& url, double timeout = 10.0) {
    URLRequest request(*URL::fromString(url));
    request.setTimeoutInterval(timeout);
    auto socket = NativeWebSocket::make(request);
    sockets_.push_back(socket);
    auto observed = observed_;
    socket->setOnConnect([observed] {
      observed->allOnMainThread &= platform::foundation::isMainThread();
      ++observed->connects;
    });
    socket->setOnDisconnect([observed](const std::optional<Error>& error) {
      observed->allOnMainThread &= platform::foundation::isMainThread();
      observed->disconnects.push_back(error);
    });
    socket->setOnText([observed](const std::string& text) {
      observed->allOnMainThread &= platform::foundation::isMainThread();
      observed->texts.push_back(text);
    });
    return socket;
  }

  bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition); }
  // Whether the socket was told that its task completed.
  static bool sawCompletion(const foundation::SystemLogCapture& capture) {
    for (const auto& text : capture.texts()) {
      if (text.starts_with("task completed")) return true;
    }
    return false;
  }
  bool waitForDisconnect() {
    return waitFor([&] { return !observed_->disconnects.empty(); });
  }
  // The single error of the single disconnect, as a WebSocketError.
  WebSocketError onlyError(const NativeWebSocket& socket) {
    EXPECT_EQ(observed_->disconnects.size(), 1u);
    const auto transformed = socket.transformError(observed_->disconnects.front());
    EXPECT_TRUE(transformed.has_value());
    return transformed.value_or(WebSocketError("missing", -1, WebSocketError::Origin::clientSide));
  }

  std::shared_ptr<Observed> observed_ = std::make_shared<Observed>();
  std::shared_ptr<RecordingLogSender> logs_ = std::make_shared<RecordingLogSender>();
  std::vector<std::shared_ptr<NativeWebSocket>> sockets_;

 private:
  std::shared_ptr<foundation::LogSender> previousSender_;
  std::vector<std::pair<std::string, std::string>> savedEnvironment_;
};

TEST_F(NativeWebSocketTest, ExchangesTextOnTheMainThreadAndClosesWithNormalClosure) {
  std::mutex mutex;
  std::vector<std::string> serverReceived;
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    while (auto message = connection.read()) {
      {
        std::lock_guard lock(mutex);
        serverReceived.push_back(*message);
      }
      connection.sendText("echo: " + *message);
    }
  });
  auto socket = makeSocket(server.url("/check?accessToken=secret"));
  socket->connect();
  EXPECT_EQ(socket->socketState(), NativeWebSocket::SocketState::opening);
  ASSERT_TRUE(waitFor([&] { return observed_->connects == 1; }));
  EXPECT_EQ(socket->socketState(), NativeWebSocket::SocketState::open);

  socket->write("héllo");
  socket->write("second");
  ASSERT_TRUE(waitFor([&] { return observed_->texts.size() == 2; }));
  EXPECT_EQ(observed_->texts, (std::vector<std::string>{"echo: héllo", "echo: second"}));

  socket->disconnect();
  ASSERT_TRUE(waitForDisconnect());
  // The close that the socket started is answered by the server: a server-side 1000.
  const auto error = onlyError(*socket);
  EXPECT_EQ(error.code, 1000);
  EXPECT_FALSE(error.isClientSide());
  EXPECT_EQ(socket->socketState(), NativeWebSocket::SocketState::closed);
  EXPECT_EQ(socket->session(), nullptr);
  EXPECT_NE(socket->task(), nullptr);
  EXPECT_TRUE(observed_->allOnMainThread);
  std::lock_guard lock(mutex);
  EXPECT_EQ(serverReceived, (std::vector<std::string>{"héllo", "second"}));

  // The socket's debug lines name it, the event, the task's state and its own.
  const auto debugLines = logs_->entries(LogLevel::debug);
  ASSERT_GE(debugLines.size(), 4u);
  EXPECT_TRUE(debugLines[0].text.starts_with("[<LXNetwork.NativeWebSocket: 0x")) << debugLines[0].text;
  EXPECT_TRUE(debugLines[0].text.ends_with(">] connect task.state: <nil> self.state: closed")) << debugLines[0].text;
  EXPECT_TRUE(debugLines[1].text.ends_with(">] didOpen task.state: running self.state: opening")) << debugLines[1].text;
  EXPECT_TRUE(debugLines[2].text.ends_with(">] disconnect task.state: running self.state: open")) << debugLines[2].text;
  EXPECT_NE(debugLines[3].text.find(">] didCloseWith: 1000 task.state: "), std::string::npos) << debugLines[3].text;
  EXPECT_TRUE(debugLines[3].text.ends_with(" self.state: open")) << debugLines[3].text;
  for (const auto& line : debugLines) EXPECT_EQ(line.function, "debug(_:)");
}

TEST_F(NativeWebSocketTest, ServerClosesAreReportedOnceWithCodeReasonAndServerSide) {
  struct Case {
    std::uint16_t code;
    std::string reason;
    std::string expectedMessage;
  };
  const Case cases[] = {
      {4001, "bad token", "bad token"},
      {1009, "too big", "too big"},
      {1011, "", ""},
      {4000, std::string("\xff\xfe bad", 6), ""},  // not UTF-8: an empty message
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    observed_ = std::make_shared<Observed>();
    WebSocketTestServer server([&](ServerConnection& connection) {
      if (!connection.accept()) return;
      if (!connection.read()) return;
      connection.sendRaw(lx_test::serverCloseFrame(c.code, c.reason));
      connection.rawDrain();
    });
    foundation::SystemLogCapture capture;
    auto socket = makeSocket(server.url());
    socket->connect();
    ASSERT_TRUE(waitFor([&] { return observed_->connects == 1; }));
    socket->write("go");
    const bool disconnected = waitForDisconnect();
    if (!disconnected) for (const auto& text : capture.texts()) std::fprintf(stderr, "%s\n", text.c_str());
    ASSERT_TRUE(disconnected);
    // The task's completion event follows the close event and must not report again.
    ASSERT_TRUE(waitFor([&] { return sawCompletion(capture); }));
    const auto error = onlyError(*socket);
    EXPECT_EQ(error, WebSocketError(c.expectedMessage, c.code, WebSocketError::Origin::serverSide));
    EXPECT_EQ(error.isInvalidAuthCredentials(), c.code == 4001);
    EXPECT_EQ(error.isNotAuthorizedForAction(), c.code == 4001);
    EXPECT_EQ(error.isMessageTooBig(), c.code == 1009);
  }
}

TEST_F(NativeWebSocketTest, BinaryMessagesAreDroppedAndTheLoopGoesOn) {
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    connection.sendText("one");
    connection.sendBinary(std::string("\x00\x01\x02", 3));
    connection.sendText("two");
    connection.drain();
  });
  auto socket = makeSocket(server.url());
  socket->connect();
  ASSERT_TRUE(waitFor([&] { return observed_->texts.size() == 2; }));
  EXPECT_EQ(observed_->texts, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(observed_->disconnects.empty());
  socket->disconnect();
  ASSERT_TRUE(waitForDisconnect());
}

TEST_F(NativeWebSocketTest, AMessageOverTheLimitEndsTheConnectionWith1009AndAWarning) {
  std::optional<std::uint16_t> closeSeenByServer;
  std::mutex mutex;
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    connection.sendText(std::string(2'000'000, 'a'));  // exactly the limit: delivered
    connection.sendText(std::string(2'000'001, 'b'));
    connection.read();
    std::lock_guard lock(mutex);
    if (connection.lastClose()) closeSeenByServer = connection.lastClose()->code;
  });
  auto socket = makeSocket(server.url());
  socket->connect();
  ASSERT_TRUE(waitForDisconnect());
  ASSERT_EQ(observed_->texts.size(), 1u);
  EXPECT_EQ(observed_->texts.front().size(), 2'000'000u);
  const auto error = onlyError(*socket);
  EXPECT_TRUE(error.isClientSide());
  EXPECT_EQ(error.code, 40);
  EXPECT_TRUE(error.message.starts_with("(kNWErrorDomainPOSIX: ")) << error.message;
  ASSERT_TRUE(waitFor([&] { return server.finishedCount() == 1; }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(closeSeenByServer, std::optional<std::uint16_t>(1009));
  }
  const auto warnings = logs_->entries(LogLevel::warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.front().function, "logMessageTooLongError(_:)");
  EXPECT_NE(warnings.front().text.find("kNWErrorDomainPOSIX"), std::string::npos);
}

TEST_F(NativeWebSocketTest, InvalidFramesEndTheConnectionWithAClientSideError) {
  const std::string frames[] = {
      lx_test::serverFrame(0x3, "reserved opcode"),
      lx_test::serverFrame(0x1, std::string("\xc3\x28", 2)),  // text that is not UTF-8
  };
  for (const auto& frame : frames) {
    observed_ = std::make_shared<Observed>();
    WebSocketTestServer server([&](ServerConnection& connection) {
      if (!connection.accept()) return;
      connection.sendRaw(frame);
      connection.rawDrain();
    });
    auto socket = makeSocket(server.url());
    socket->connect();
    ASSERT_TRUE(waitForDisconnect());
    const auto error = onlyError(*socket);
    EXPECT_TRUE(error.isClientSide());
    EXPECT_TRUE(observed_->texts.empty());
  }
}

TEST_F(NativeWebSocketTest, ARefusedHandshakeReportsOneClientSideErrorWithoutTheURL) {
  WebSocketTestServer server([&](ServerConnection& connection) { connection.refuse(401); });
  auto socket = makeSocket(server.url("/path?accessToken=secret"));
  socket->connect();
  ASSERT_TRUE(waitForDisconnect());
  const auto error = onlyError(*socket);
  EXPECT_TRUE(error.isClientSide());
  EXPECT_EQ(error.code, platform::network::URLErrorCode::badServerResponse);
  EXPECT_TRUE(error.message.starts_with("(NSURLErrorDomain: Error Domain=NSURLErrorDomain Code=-1011")) << error.message;
  EXPECT_EQ(error.message.find("NSErrorFailingURL"), std::string::npos) << error.message;
  EXPECT_EQ(error.message.find("127.0.0.1"), std::string::npos) << error.message;
  EXPECT_NE(error.message.back(), ')');
  EXPECT_EQ(observed_->connects, 0);
}

TEST_F(NativeWebSocketTest, DisconnectWhileOpeningCancelsWithTheCancellationError) {
  WebSocketTestServer server([&](ServerConnection& connection) { connection.rawDrain(); });  // never answers
  auto socket = makeSocket(server.url());
  socket->connect();
  ASSERT_TRUE(waitFor([&] { return server.acceptedCount() == 1; }));
  socket->disconnect();
  ASSERT_TRUE(waitForDisconnect());
  const auto error = onlyError(*socket);
  EXPECT_TRUE(error.isClientSide());
  EXPECT_EQ(error.code, platform::network::URLErrorCode::cancelled);
}

TEST_F(NativeWebSocketTest, AStalledHandshakeTimesOut) {
  WebSocketTestServer server([&](ServerConnection& connection) { connection.rawDrain(); });
  auto socket = makeSocket(server.url(), 0.3);
  socket->connect();
  ASSERT_TRUE(waitForDisconnect());
  EXPECT_EQ(onlyError(*socket).code, platform::network::URLErrorCode::timedOut);
}

TEST_F(NativeWebSocketTest, ConnectTwiceOpensOneConnectionAndWritesOutsideOpenAreDropped) {
  std::mutex mutex;
  std::vector<std::string> serverReceived;
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    while (auto message = connection.read()) {
      std::lock_guard lock(mutex);
      serverReceived.push_back(*message);
    }
  });
  auto socket = makeSocket(server.url());
  socket->write("before connect");
  socket->connect();
  socket->connect();
  socket->write("while opening");
  ASSERT_TRUE(waitFor([&] { return observed_->connects == 1; }));
  socket->write("open");
  socket->disconnect();
  ASSERT_TRUE(waitForDisconnect());
  socket->write("after close");
  ASSERT_TRUE(waitFor([&] { return server.finishedCount() == 1; }));
  EXPECT_EQ(server.acceptedCount(), 1);
  std::lock_guard lock(mutex);
  EXPECT_EQ(serverReceived, (std::vector<std::string>{"open"}));
}

TEST_F(NativeWebSocketTest, ASocketConnectsAgainWithTheSameRequestAfterAClose) {
  std::mutex mutex;
  std::vector<std::string> targets;
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    {
      std::lock_guard lock(mutex);
      targets.emplace_back(connection.request().target());
    }
    connection.close(1001, "bye");
  });
  auto socket = makeSocket(server.url("/again?x=1"));
  for (int round = 1; round <= 2; ++round) {
    socket->connect();
    ASSERT_TRUE(waitFor([&] { return observed_->disconnects.size() == static_cast<std::size_t>(round); }));
    const auto error = socket->transformError(observed_->disconnects.back());
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, WebSocketError("bye", 1001, WebSocketError::Origin::serverSide));
  }
  EXPECT_EQ(observed_->connects, 2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(targets, (std::vector<std::string>{"/again?x=1", "/again?x=1"}));
}

TEST_F(NativeWebSocketTest, RequestHeadersAndTheChosenProtocolReachBothSides) {
  std::mutex mutex;
  std::string authorization;
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept("capi.v2")) return;
    {
      std::lock_guard lock(mutex);
      authorization = std::string(connection.request()[lx_test::http::field::authorization]);
    }
    connection.drain();
  });
  URLRequest request(*URL::fromString(server.url()));
  request.setValueForHTTPHeaderField("Bearer abc", "Authorization");
  request.setValueForHTTPHeaderField("capi.v2", "Sec-WebSocket-Protocol");
  foundation::SystemLogCapture capture;
  auto socket = NativeWebSocket::make(request);
  bool connected = false;
  socket->setOnConnect([&] { connected = true; });
  socket->connect();
  ASSERT_TRUE(waitFor([&] { return connected; }));
  socket->disconnect();
  std::lock_guard lock(mutex);
  EXPECT_EQ(authorization, "Bearer abc");
  bool sawProtocol = false;
  for (const auto& text : capture.texts()) sawProtocol |= text.starts_with("task opened with protocol capi.v2 ");
  EXPECT_TRUE(sawProtocol);
}

TEST_F(NativeWebSocketTest, DiagnosticsLinesFollowTheConnectionWithoutQueriesOrSecrets) {
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    connection.read();
    connection.sendText("héllo");
    connection.close(4001, "bad token");
  });
  foundation::SystemLogCapture capture;
  auto socket = makeSocket(server.url("/path?accessToken=secret"));
  socket->connect();
  ASSERT_TRUE(waitFor([&] { return observed_->connects == 1; }));
  socket->write("héllo");
  ASSERT_TRUE(waitForDisconnect());
  ASSERT_TRUE(waitFor([&] { return sawCompletion(capture); }));

  const std::string url = "ws://127.0.0.1:" + std::to_string(server.port()) + "/path";
  std::vector<std::string> lines;
  for (const auto& entry : capture.entries()) {
    if (entry.subsystem == "com.lexivolta" && entry.category == "network-diagnostics") lines.push_back(entry.text);
  }
  const std::vector<std::string> expected = {
      "create session for connection <URLSessionConfiguration: cookie_accept_policy=onlyFromMainDocumentDomain, "
      "should_set_cookies=true, cookie_storage=<nil>, tls_min=1.2, tls_max=1.3, credential_store=<nil>>",
      "create and resume task <URLSessionWebSocketTask: state=suspended, url=" + url + ">",
      "task opened with protocol <nil> <URLSessionWebSocketTask: state=running, url=" + url + ">",
  };
  ASSERT_GE(lines.size(), expected.size() + 4);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  // The send's completion and the reply may be handled in either order.
  const std::set<std::string> exchanged(lines.begin() + 3, lines.begin() + 5);
  EXPECT_EQ(exchanged, (std::set<std::string>{"sent message (6 bytes)", "received message (6 bytes)"}));
  bool sawClose = false;
  for (const auto& line : lines) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    sawClose |= line.starts_with("task did close with code <unnamed> (4001) and reason bad token <URLSessionWebSocketTask: state=");
  }
  EXPECT_TRUE(sawClose);
  EXPECT_EQ(lines.back(), "task completed <URLSessionWebSocketTask: state=completed, url=" + url + ">");
}

TEST_F(NativeWebSocketTest, SecureConnectionsVerifyTheServerName) {
  WebSocketTestServer trusted([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    connection.sendText("secure hello");
    connection.drain();
  }, true);
  foundation::SystemLogCapture capture;
  auto socket = makeSocket(trusted.url());
  socket->connect();
  ASSERT_TRUE(waitFor([&] { return observed_->texts.size() == 1; }));
  EXPECT_EQ(observed_->texts.front(), "secure hello");
  socket->disconnect();
  ASSERT_TRUE(waitForDisconnect());
  bool sawChallenge = false;
  for (const auto& text : capture.texts()) {
    sawChallenge |= text.starts_with("received task level auth challenge") &&
                    text.find("method=NSURLAuthenticationMethodServerTrust, host=127.0.0.1") != std::string::npos;
  }
  EXPECT_TRUE(sawChallenge);

  // A trusted certificate for another name is refused.
  observed_ = std::make_shared<Observed>();
  WebSocketTestServer wrongName([&](ServerConnection& connection) { connection.accept(); },
                                true, lx_test::TestCertificates::shared().otherHost);
  auto refused = makeSocket(wrongName.url());
  refused->connect();
  ASSERT_TRUE(waitForDisconnect());
  EXPECT_EQ(onlyError(*refused).code, platform::network::URLErrorCode::serverCertificateUntrusted);
  EXPECT_EQ(observed_->connects, 0);
}

TEST_F(NativeWebSocketTest, TheSystemProxyIsUsedThroughConnectAndLoggedWithoutCredentials) {
  lx_test::ConnectProxy proxy;
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    connection.sendText("via proxy");
    connection.drain();
  }, true);
  ::setenv("https_proxy", ("http://user:hunter2@127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
  foundation::SystemLogCapture capture;
  auto socket = makeSocket(server.url("/p?token=secret"));
  socket->connect();
  ASSERT_TRUE(waitFor([&] { return observed_->texts.size() == 1; }));
  socket->disconnect();
  ASSERT_TRUE(waitForDisconnect());
  ASSERT_EQ(proxy.requestLines().size(), 1u);
  EXPECT_EQ(proxy.requestLines().front(), "CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.1");
  const auto texts = capture.texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "will connect to wss://127.0.0.1:" + std::to_string(server.port()) +
                               "/p, found proxy configuration [kCFProxyTypeKey: kCFProxyTypeHTTPS, "
                               "kCFProxyHostNameKey: 127.0.0.1, kCFProxyPortNumberKey: " +
                               std::to_string(proxy.port()) + "]");
  for (const auto& text : texts) {
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(text.find("user"), std::string::npos);
  }
}

TEST_F(NativeWebSocketTest, AReleasedSocketGetsNoFurtherCallbacks) {
  WebSocketTestServer server([&](ServerConnection& connection) {
    if (!connection.accept()) return;
    connection.read();
    connection.sendText("late");
    connection.close(1000, "");
  });
  std::weak_ptr<NativeWebSocket> weak;
  {
    auto socket = makeSocket(server.url());
    sockets_.clear();
    weak = socket;
    socket->connect();
    ASSERT_TRUE(waitFor([&] { return observed_->connects == 1; }));
    socket->write("go");
    ASSERT_TRUE(waitForDisconnect());
  }
  ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
  EXPECT_EQ(observed_->disconnects.size(), 1u);
}

}  // namespace
}  // namespace lx::network
