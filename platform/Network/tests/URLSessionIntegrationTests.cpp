#include "Network/URLSession.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LocalHTTPServer.h"

namespace platform::network {
namespace {

using foundation::Data;
using foundation::RunLoop;
using foundation::URL;
using testing::LocalHTTPServer;
using Reply = LocalHTTPServer::Reply;

URL url(const std::string& text) { return *URL::fromString(text); }

struct Outcome {
  std::optional<Data> data;
  std::shared_ptr<const URLResponse> response;
  std::optional<URLError> error;

  [[nodiscard]] int status() const {
    auto http = std::dynamic_pointer_cast<const HTTPURLResponse>(response);
    return http ? http->statusCode() : -1;
  }
  [[nodiscard]] std::string body() const { return data ? std::string(data->begin(), data->end()) : "<none>"; }
};

bool waitFor(const std::function<bool()>& condition) {
  return RunLoop::main().runUntil(condition, std::chrono::seconds(30));
}

Outcome load(URLSession& session, const URLRequest& request,
             const std::function<void(URLSessionTask&)>& whileRunning = nullptr) {
  auto outcome = std::make_shared<Outcome>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto task = session.dataTask(request, [outcome, done](std::optional<Data> data, std::shared_ptr<const URLResponse> response,
                                                        std::optional<URLError> error) {
    *outcome = {std::move(data), std::move(response), std::move(error)};
    done->store(true);
  });
  task->resume();
  if (whileRunning) whileRunning(*task);
  EXPECT_TRUE(waitFor([&] { return done->load(); }));
  EXPECT_EQ(task->state(), URLSessionTask::State::completed);
  return *outcome;
}

std::shared_ptr<URLSession> ephemeralSession() {
  return URLSession::make(URLSessionConfiguration::ephemeralSessionConfiguration());
}

TEST(URLSessionIntegrationTests, SendsMethodHeadersAndBodyAndDeliversTheResponse) {
  LocalHTTPServer server([](const LocalHTTPServer::Request& request) {
    return Reply{201, {{"X-Answer", "yes"}, {"X-Answer", "twice"}}, "got " + request.body};
  });
  auto configuration = URLSessionConfiguration::ephemeralSessionConfiguration();
  (void)configuration.httpAdditionalHeaders.set("X-Extra", "session");
  (void)configuration.httpAdditionalHeaders.set("X-Test", "overridden");
  auto session = URLSession::make(configuration);

  URLRequest request(url(server.url("/items?id=1")));
  request.setHTTPMethod("PUT");
  (void)request.setValueForHTTPHeaderField("request", "x-test");
  (void)request.setValueForHTTPHeaderField("text/plain", "Content-Type");
  request.setHTTPBody(foundation::dataFromString("hello"));
  const Outcome outcome = load(*session, request);

  ASSERT_FALSE(outcome.error) << outcome.error->code;
  EXPECT_EQ(outcome.status(), 201);
  EXPECT_EQ(outcome.body(), "got hello");
  auto http = std::dynamic_pointer_cast<const HTTPURLResponse>(outcome.response);
  EXPECT_EQ(http->valueForHTTPHeaderField("x-answer"), "yes, twice");
  EXPECT_EQ(http->url()->absoluteString(), server.url("/items?id=1"));

  const auto received = server.requests().at(0);
  EXPECT_EQ(received.method, "PUT");
  EXPECT_EQ(received.target, "/items?id=1");
  EXPECT_EQ(received.header("X-Test"), "request");
  EXPECT_EQ(received.header("X-Extra"), "session");
  EXPECT_EQ(received.header("Content-Type"), "text/plain");
  EXPECT_FALSE(received.header("Expect"));
}

TEST(URLSessionIntegrationTests, EmptyBodiesArePresentAndHeadReadsNoBody) {
  LocalHTTPServer server([](const LocalHTTPServer::Request& request) {
    return request.target == "/none" ? Reply{204, {}, ""} : Reply{200, {}, "0123456789"};
  });
  auto session = ephemeralSession();
  const Outcome none = load(*session, URLRequest(url(server.url("/none"))));
  ASSERT_FALSE(none.error);
  EXPECT_EQ(none.status(), 204);
  ASSERT_TRUE(none.data);
  EXPECT_TRUE(none.data->empty());

  URLRequest head(url(server.url("/head")));
  head.setHTTPMethod("HEAD");
  const Outcome headOutcome = load(*session, head);
  ASSERT_FALSE(headOutcome.error);
  EXPECT_EQ(headOutcome.status(), 200);
  EXPECT_EQ(headOutcome.body(), "");
  EXPECT_EQ(headOutcome.response->expectedContentLength(), 10);
}

int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST(URLSessionIntegrationTests, TransportFailuresCarryThePlatformsCodes) {
  LocalHTTPServer server([](const LocalHTTPServer::Request& request) {
    if (request.target == "/drop") return Reply{200, {}, "", Reply::Action::close};
    return Reply{200, {}, "", Reply::Action::headerThenClose};
  });
  auto session = ephemeralSession();
  struct Case {
    std::string url;
    std::int64_t code;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", URLErrorCode::cannotConnectToHost},
      {server.url("/drop"), URLErrorCode::networkConnectionLost},
      {server.url("/partial"), URLErrorCode::networkConnectionLost},
      {"ftp://127.0.0.1/file", URLErrorCode::unsupportedURL},
      {"file:///etc/passwd", URLErrorCode::unsupportedURL},
  };
  for (const auto& c : cases) {
    const Outcome outcome = load(*session, URLRequest(url(c.url)));
    ASSERT_TRUE(outcome.error) << c.url;
    EXPECT_EQ(outcome.error->domain, "NSURLErrorDomain") << c.url;
    EXPECT_EQ(outcome.error->code, c.code) << c.url;
    EXPECT_FALSE(outcome.data) << c.url;
  }
}

TEST(URLSessionIntegrationTests, ASilentServerTimesOutOnTheInstalledClock) {
  foundation::VirtualClock clock;
  foundation::ScopedClock scope(clock);
  LocalHTTPServer server([](const LocalHTTPServer::Request&) { return Reply{200, {}, "", Reply::Action::never}; });
  auto session = ephemeralSession();
  URLRequest request(url(server.url("/slow?token=abc")));
  request.setTimeoutInterval(5);
  const Outcome outcome = load(*session, request, [&](URLSessionTask&) {
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(4.0);
    clock.advance(2.0);
  });
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, URLErrorCode::timedOut);
  EXPECT_EQ(outcome.error->userInfo.at("NSErrorFailingURLStringKey"), server.url("/slow"));
}

TEST(URLSessionIntegrationTests, CancelEndsARunningOrSuspendedTaskOnce) {
  LocalHTTPServer server([](const LocalHTTPServer::Request&) { return Reply{200, {}, "", Reply::Action::never}; });
  auto session = ephemeralSession();
  const Outcome running = load(*session, URLRequest(url(server.url("/"))), [&](URLSessionTask& task) {
    ASSERT_TRUE(server.waitForRequests(1));
    task.cancel();
    task.cancel();
  });
  ASSERT_TRUE(running.error);
  EXPECT_EQ(running.error->code, URLErrorCode::cancelled);

  std::atomic<int> calls{0};
  auto suspended = session->dataTask(URLRequest(url(server.url("/"))),
                                     [&](auto, auto, std::optional<URLError> error) {
                                       EXPECT_EQ(error->code, URLErrorCode::cancelled);
                                       ++calls;
                                     });
  suspended->cancel();
  suspended->resume();
  EXPECT_TRUE(waitFor([&] { return calls.load() == 1; }));
  EXPECT_EQ(server.requests().size(), 1u);
}

class RecordingDelegate : public URLSessionDataDelegate {
 public:
  void didReceiveResponse(URLSession&, URLSessionDataTask&, const std::shared_ptr<const URLResponse>& response) override {
    record("response " + std::to_string(std::dynamic_pointer_cast<const HTTPURLResponse>(response)->statusCode()));
  }
  void didReceiveData(URLSession&, URLSessionDataTask&, const Data& data) override {
    std::lock_guard lock(mutex);
    received += data.size();
    if (events.empty() || events.back() != "data") events.emplace_back("data");
  }
  void didSendBodyData(URLSession&, URLSessionTask&, std::int64_t sent, std::int64_t total, std::int64_t expected) override {
    std::lock_guard lock(mutex);
    sentSum += sent;
    lastTotal = total;
    expectedTotal = expected;
  }
  void didComplete(URLSession&, URLSessionTask&, const std::optional<URLError>& error) override {
    record(error ? "error " + std::to_string(error->code) : "complete");
    done = true;
  }
  void didBecomeInvalid(URLSession&, const std::optional<URLError>&) override { invalid = true; }

  void record(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }

  std::mutex mutex;
  std::vector<std::string> events;
  std::size_t received = 0;
  std::int64_t sentSum = 0;
  std::int64_t lastTotal = 0;
  std::int64_t expectedTotal = 0;
  std::atomic<bool> done{false};
  std::atomic<bool> invalid{false};
};

TEST(URLSessionIntegrationTests, DelegateTasksReportResponseDataAndCompletionInOrder) {
  const std::string big(300000, 'x');
  LocalHTTPServer server([&](const LocalHTTPServer::Request&) { return Reply{200, {}, big}; });
  auto delegate = std::make_shared<RecordingDelegate>();
  auto session = URLSession::make(URLSessionConfiguration::ephemeralSessionConfiguration(), delegate);
  session->dataTask(URLRequest(url(server.url("/")))) ->resume();
  ASSERT_TRUE(waitFor([&] { return delegate->done.load(); }));
  std::lock_guard lock(delegate->mutex);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 200", "data", "complete"}));
  EXPECT_EQ(delegate->received, big.size());
}

TEST(URLSessionIntegrationTests, UploadsSendBytesOrFilesAndReportProgress) {
  LocalHTTPServer server([](const LocalHTTPServer::Request& request) {
    return Reply{200, {}, std::to_string(request.body.size())};
  });
  auto delegate = std::make_shared<RecordingDelegate>();
  auto session = URLSession::make(URLSessionConfiguration::ephemeralSessionConfiguration(), delegate);
  URLRequest request(url(server.url("/upload")));
  request.setHTTPMethod("POST");

  const Data bytes(500000, 7);
  session->uploadTask(request, bytes)->resume();
  ASSERT_TRUE(waitFor([&] { return delegate->done.load(); }));
  {
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(delegate->sentSum, 500000);
    EXPECT_EQ(delegate->lastTotal, 500000);
    EXPECT_EQ(delegate->expectedTotal, 500000);
  }
  EXPECT_EQ(server.requests().at(0).body.size(), 500000u);
  EXPECT_EQ(server.requests().at(0).method, "POST");

  const auto folder = std::filesystem::temp_directory_path() / ("upload-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream(folder / "report.txt") << "file contents";
  }
  std::atomic<bool> done{false};
  std::optional<URLError> fileError;
  session->uploadTask(request, URL::fileURLWithPath((folder / "report.txt").string()), [&](auto, auto, auto error) {
    fileError = error;
    done = true;
  })->resume();
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  EXPECT_FALSE(fileError);
  EXPECT_EQ(server.requests().at(1).body, "file contents");

  done = false;
  session->uploadTask(request, URL::fileURLWithPath((folder / "missing.txt").string()), [&](auto, auto, auto error) {
    fileError = error;
    done = true;
  })->resume();
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  ASSERT_TRUE(fileError);
  EXPECT_EQ(fileError->code, URLErrorCode::fileDoesNotExist);
  std::filesystem::remove_all(folder);
}

TEST(URLSessionIntegrationTests, CookiesAreKeptFromResponsesAndRedirectsAndSentBack) {
  LocalHTTPServer server([](const LocalHTTPServer::Request& request) {
    if (request.target == "/login") {
      return Reply{302, {{"Location", "/home"}, {"Set-Cookie", "sid=abc; Path=/; HttpOnly"}, {"Set-Cookie", "=broken"}}, ""};
    }
    if (request.target == "/home") return Reply{200, {{"Set-Cookie", "theme=dark"}}, "home"};
    return Reply{200, {}, request.header("Cookie").value_or("<no cookie>")};
  });
  auto session = ephemeralSession();
  const Outcome login = load(*session, URLRequest(url(server.url("/login"))));
  ASSERT_FALSE(login.error);
  EXPECT_EQ(login.body(), "home");
  EXPECT_EQ(login.response->url()->absoluteString(), server.url("/home"));

  const Outcome check = load(*session, URLRequest(url(server.url("/check"))));
  EXPECT_EQ(check.body(), "sid=abc; theme=dark");
  EXPECT_EQ(session->configuration().httpCookieStorage->cookies().size(), 2u);

  URLRequest withoutCookies(url(server.url("/check")));
  withoutCookies.setHTTPShouldHandleCookies(false);
  EXPECT_EQ(load(*session, withoutCookies).body(), "<no cookie>");

  URLRequest ownCookie(url(server.url("/check")));
  (void)ownCookie.setValueForHTTPHeaderField("a=1;b=2", "Cookie");
  EXPECT_EQ(load(*session, ownCookie).body(), "a=1;b=2");
}

TEST(URLSessionIntegrationTests, TheSystemProxyIsUsed) {
  LocalHTTPServer proxy([](const LocalHTTPServer::Request&) { return Reply{200, {}, "via proxy"}; });
  const char* previous = std::getenv("http_proxy");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  auto session = ephemeralSession();
  const Outcome outcome = load(*session, URLRequest(url("http://backend.invalid/api")));
  if (previous != nullptr) {
    ::setenv("http_proxy", saved.c_str(), 1);
  } else {
    ::unsetenv("http_proxy");
  }
  ASSERT_FALSE(outcome.error) << outcome.error->code;
  EXPECT_EQ(outcome.body(), "via proxy");
  EXPECT_EQ(proxy.requests().at(0).target, "http://backend.invalid/api");
}

TEST(URLSessionIntegrationTests, InvalidatedSessionsReleaseTheirDelegateAndRefuseTasks) {
  LocalHTTPServer server;
  auto delegate = std::make_shared<RecordingDelegate>();
  auto session = URLSession::make(URLSessionConfiguration::ephemeralSessionConfiguration(), delegate);
  session->finishTasksAndInvalidate();
  ASSERT_TRUE(waitFor([&] { return delegate->invalid.load(); }));
  EXPECT_EQ(session->delegate(), nullptr);
  const Outcome outcome = load(*session, URLRequest(url(server.url("/"))));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, URLErrorCode::cancelled);
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace platform::network
