#include <gtest/gtest.h>

#include "LXFoundation/Logging/SystemLog.h"
#include "LXNetwork/WebSocket/NetworkDiagnosticsLogger.h"

namespace lx::network {
namespace {

namespace NS = foundation::NetworkSettings;
using foundation::SystemLogCapture;
using foundation::SystemLogType;
using platform::foundation::URL;
using platform::network::URLError;
using platform::network::URLRequest;
using platform::network::WebSocketTaskState;

class FakeTask final : public platform::network::WebSocketTask {
 public:
  explicit FakeTask(std::optional<URLRequest> request, WebSocketTaskState state = WebSocketTaskState::running)
      : request_(std::move(request)), state_(state) {}
  std::uint64_t taskIdentifier() const override { return 1; }
  WebSocketTaskState state() const override { return state_; }
  const std::optional<URLRequest>& originalRequest() const override { return request_; }
  const std::optional<URLRequest>& currentRequest() const override { return request_; }
  std::int64_t maximumMessageSize() const override { return 0; }
  void setMaximumMessageSize(std::int64_t) override {}
  void resume() override {}
  void cancel() override {}
  void cancel(std::int64_t, const std::optional<platform::foundation::Data>&) override {}
  void send(platform::network::URLSessionWebSocketMessage, SendCompletion) override {}
  void receive(ReceiveCompletion) override {}

 private:
  std::optional<URLRequest> request_;
  WebSocketTaskState state_;
};

URLRequest request(const char* url) { return URLRequest(*URL::fromString(url)); }

class NetworkDiagnosticsLoggerTest : public ::testing::Test {
 protected:
  NetworkDiagnosticsLogger makeLogger(NetworkDiagnosticsLogger::ProxyLookup lookup = [](const URL&) {
    return std::optional<NS::ProxySettings>();
  }) {
    return NetworkDiagnosticsLogger(log_, std::move(lookup));
  }

  std::shared_ptr<DiagnosticsLog> log_ = std::make_shared<DiagnosticsLog>("com.lexivolta", "network-diagnostics");
  SystemLogCapture capture_;
  FakeTask task_{request("wss://user:pw@checker.example/freews?accessToken=secret#f")};
};

TEST_F(NetworkDiagnosticsLoggerTest, TextFormsOfConfigurationsTasksAndChallenges) {
  platform::network::WebSocketSessionConfiguration configuration;
  EXPECT_EQ(NetworkDiagnosticsLogger::describe(configuration),
            "<URLSessionConfiguration: cookie_accept_policy=onlyFromMainDocumentDomain, should_set_cookies=true, "
            "cookie_storage=<nil>, tls_min=1.2, tls_max=1.3, credential_store=<nil>>");
  configuration.httpCookieAcceptPolicy = 7;
  configuration.httpShouldSetCookies = false;
  configuration.cookieStorageDescription = "<NSHTTPCookieStorage cookies count:0>";
  configuration.tlsMinimumSupportedProtocolVersion = 0x0301;
  configuration.tlsMaximumSupportedProtocolVersion = 0x0999;
  EXPECT_EQ(NetworkDiagnosticsLogger::describe(configuration),
            "<URLSessionConfiguration: cookie_accept_policy=<unknown>, should_set_cookies=false, "
            "cookie_storage=<NSHTTPCookieStorage cookies count:0>, tls_min=1.0, tls_max=<unknown>, credential_store=<nil>>");
  const std::pair<int, std::string_view> versions[] = {{0x0302, "1.1"}, {0x0304, "1.3"}, {0xFEFF, "DTLS 1.0"}, {0xFEFD, "DTLS 1.2"}};
  for (const auto& [version, name] : versions) EXPECT_EQ(NetworkDiagnosticsLogger::describeTLSVersion(version), name);

  EXPECT_EQ(NetworkDiagnosticsLogger::describe(task_),
            "<URLSessionWebSocketTask: state=running, url=wss://checker.example/freews>");
  EXPECT_EQ(NetworkDiagnosticsLogger::describe(FakeTask(std::nullopt, WebSocketTaskState::canceling)),
            "<URLSessionWebSocketTask: state=canceling, url=<nil>>");
  EXPECT_EQ(NetworkDiagnosticsLogger::describe(FakeTask(std::nullopt, static_cast<WebSocketTaskState>(9))),
            "<URLSessionWebSocketTask: state=<unknown>, url=<nil>>");

  platform::network::WebSocketAuthChallenge challenge;
  challenge.protectionSpace = {"NSURLAuthenticationMethodServerTrust", "checker.example", 443, "https", std::nullopt, std::nullopt};
  challenge.previousFailureCount = 2;
  challenge.error = URLError::url(platform::network::URLErrorCode::timedOut);
  EXPECT_EQ(NetworkDiagnosticsLogger::describe(challenge),
            "<URLAuthenticationChallenge: protection_space=<URLProtectionSpace: method=NSURLAuthenticationMethodServerTrust, "
            "host=checker.example, port=443, protocol=https, proxy_type=<nil>, realm=<nil>>, prev_failure_count=2, "
            "proposed_credential=<nil>, last_error=The request timed out.>");
  using Disposition = platform::network::WebSocketChallengeDisposition;
  EXPECT_EQ(NetworkDiagnosticsLogger::describeDisposition(Disposition::useCredential), "useCredential");
  EXPECT_EQ(NetworkDiagnosticsLogger::describeDisposition(static_cast<Disposition>(8)), "<unknown>");
}

TEST_F(NetworkDiagnosticsLoggerTest, LinesOfTheConnectionSteps) {
  const auto logger = makeLogger();
  logger.didSendMessage("héllo");
  logger.didReceiveMessage("abc");
  logger.willCancelTask(task_, std::nullopt, true);
  logger.willCancelTask(task_, 1000, false);
  logger.taskDidClose(task_, 4001, platform::foundation::dataFromString("bad token"));
  logger.taskDidClose(task_, 1000, platform::foundation::Data{0xff, 0xfe});
  logger.taskDidClose(task_, 1005, std::nullopt);
  logger.taskDidOpen(task_, std::nullopt);
  logger.didHandleChallenge(platform::network::WebSocketChallengeDisposition::performDefaultHandling);
  logger.taskDidComplete(task_, std::nullopt);
  const std::string task = "<URLSessionWebSocketTask: state=running, url=wss://checker.example/freews>";
  EXPECT_EQ(capture_.texts(), (std::vector<std::string>{
                                  "sent message (6 bytes)",
                                  "received message (3 bytes)",
                                  "called disconnect, cancel task immediately " + task,
                                  "called disconnect, cancel task with normalClosure (1000) " + task,
                                  "task did close with code <unnamed> (4001) and reason bad token " + task,
                                  "task did close with code normalClosure (1000) " + task,
                                  "task did close with code noStatusReceived (1005) " + task,
                                  "task opened with protocol <nil> " + task,
                                  "performDefaultHandling on challenge",
                                  "task completed " + task,
                              }));
  for (const auto& entry : capture_.entries()) {
    EXPECT_EQ(entry.subsystem, "com.lexivolta");
    EXPECT_EQ(entry.category, "network-diagnostics");
    EXPECT_EQ(entry.type, SystemLogType::default_);
  }
}

TEST_F(NetworkDiagnosticsLoggerTest, ErrorsAreWrittenAtErrorLevelWithoutFailingURLQueries) {
  const auto logger = makeLogger();
  const URLError error = {"NSURLErrorDomain", -1005, {{"NSLocalizedDescription", "The network connection was lost."},
                                                      {"NSErrorFailingURLKey", "wss://h/p?accessToken=secret"}}};
  logger.taskDidReceiveError(task_, error);
  logger.taskDidComplete(task_, error);
  logger.didFailToSendMessage(error);
  const std::string task = "<URLSessionWebSocketTask: state=running, url=wss://checker.example/freews>";
  const std::string described =
      "Error Domain=NSURLErrorDomain Code=-1005 \"The network connection was lost.\" "
      "UserInfo={NSErrorFailingURLKey=wss://h/p, NSLocalizedDescription=The network connection was lost.}";
  const auto entries = capture_.entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "task received error message " + task + " '" + described + "}");
  EXPECT_EQ(entries[0].type, SystemLogType::error);
  EXPECT_EQ(entries[1].text, "task completed with error " + task + " " + described);
  EXPECT_EQ(entries[1].type, SystemLogType::error);
  EXPECT_EQ(entries[2].text, "failed to sent message " + described);
  EXPECT_EQ(entries[2].type, SystemLogType::default_);
}

TEST_F(NetworkDiagnosticsLoggerTest, WillConnectLooksUpTheHTTPSURLAndLogsOnlyTypeHostAndPort) {
  std::vector<std::string> looked;
  const auto logger = makeLogger([&](const URL& url) -> std::optional<NS::ProxySettings> {
    looked.push_back(url.absoluteString());
    if (url.host() == std::optional<std::string>("direct.example")) return std::nullopt;
    return NS::ProxySettings{{"kCFProxyTypeKey", std::string("kCFProxyTypeHTTPS")},
                             {"kCFProxyHostNameKey", std::string("proxy.example")},
                             {"kCFProxyPortNumberKey", 3128},
                             {"kCFProxyUsernameKey", std::string("alice")},
                             {"kCFProxyPasswordKey", std::string("hunter2")}};
  });
  logger.willConnect(request("wss://checker.example/freews?accessToken=secret"));
  logger.willConnect(request("ws://direct.example/x"));
  EXPECT_EQ(looked, (std::vector<std::string>{"https://checker.example/freews?accessToken=secret", "https://direct.example/x"}));
  EXPECT_EQ(capture_.texts(), (std::vector<std::string>{
                                  "will connect to wss://checker.example/freews, found proxy configuration "
                                  "[kCFProxyTypeKey: kCFProxyTypeHTTPS, kCFProxyHostNameKey: proxy.example, "
                                  "kCFProxyPortNumberKey: 3128]",
                              }));
}

TEST_F(NetworkDiagnosticsLoggerTest, ADisabledLevelBuildsNothing) {
  bool looked = false;
  const auto logger = makeLogger([&](const URL&) {
    looked = true;
    return std::optional<NS::ProxySettings>();
  });
  log_->setEnabled(DiagnosticsLog::Level::info, false);
  logger.willConnect(request("wss://checker.example/"));
  logger.didReceiveMessage("abc");
  logger.taskDidComplete(task_, std::nullopt);
  logger.taskDidComplete(task_, URLError::url(platform::network::URLErrorCode::cancelled));
  EXPECT_FALSE(looked);
  ASSERT_EQ(capture_.texts().size(), 1u);
  EXPECT_TRUE(capture_.texts().front().starts_with("task completed with error"));
  log_->setEnabled(DiagnosticsLog::Level::error, false);
  logger.taskDidComplete(task_, URLError::url(platform::network::URLErrorCode::cancelled));
  EXPECT_EQ(capture_.texts().size(), 1u);
}

TEST(UTF8ValidationTest, AcceptsWellFormedTextOnly) {
  const std::pair<std::string, bool> rows[] = {
      {"", true}, {"plain", true}, {"h\xc3\xa9llo", true}, {"\xf0\x9f\x98\x80", true},
      {"\xff", false}, {"\xc3", false}, {"\xc0\xaf", false}, {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
  };
  for (const auto& [text, valid] : rows) EXPECT_EQ(isValidUTF8(text), valid) << text;
}

}  // namespace
}  // namespace lx::network
