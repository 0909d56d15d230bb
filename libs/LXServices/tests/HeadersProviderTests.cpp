#include "LXServices/HeadersProvider.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "LXFoundation/Logging/Logger.h"
#include "support/AppServiceFakes.h"
#include "support/ServicesTestSupport.h"

namespace lx::services {
namespace {

using foundation::LogLevel;
using foundation::Logger;
using network::HTTPHeaders;
using oauth2::UserAuthData;
using testing::FakeAppService;
using testing::FakeAuthDataProvider;
using testing::TestBackendEnvironment;
using Fields = std::map<std::string, std::string>;

class RecordingLogSender final : public foundation::LogSender {
 public:
  [[nodiscard]] bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name&, LogLevel, const Logger::Message& message, const Logger::Extra&, std::string_view,
            std::uint32_t, std::string_view) override {
    std::lock_guard guard(mutex_);
    lines_.push_back(message.fullDescription());
  }
  [[nodiscard]] std::vector<std::string> lines() const {
    std::lock_guard guard(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class ScopedLogSender {
 public:
  explicit ScopedLogSender(std::shared_ptr<foundation::LogSender> sender) : previous_(Logger::logSender()) {
    Logger::setLogSender(std::move(sender));
  }
  ~ScopedLogSender() { Logger::setLogSender(previous_); }
  ScopedLogSender(const ScopedLogSender&) = delete;
  ScopedLogSender& operator=(const ScopedLogSender&) = delete;

 private:
  std::shared_ptr<foundation::LogSender> previous_;
};

class HeadersProviderTest : public ::testing::Test {
 protected:
  HeadersProviderTest() {
    environment->values.origin = "https://desktop.lexivolta.example.com";
    environment->values.clientType = "macExtension";
  }

  std::shared_ptr<HeadersProvider> makeProvider(std::optional<std::string> enrollmentToken = std::nullopt) {
    return std::make_shared<HeadersProvider>(app, environment, std::move(enrollmentToken));
  }

  const Fields staticFields{{"Origin", "https://desktop.lexivolta.example.com"},
                            {"X-Client-Type", "macExtension"},
                            {"X-Client-Version", "1234"},
                            {"X-Container-Id", "container-1"}};

  std::shared_ptr<FakeAppService> app = std::make_shared<FakeAppService>();
  std::shared_ptr<TestBackendEnvironment> environment =
      std::make_shared<TestBackendEnvironment>("http://127.0.0.1:1");
  std::shared_ptr<FakeAuthDataProvider> auth = std::make_shared<FakeAuthDataProvider>();
};

TEST_F(HeadersProviderTest, WithoutAuthDataGivesExactlyTheFourStaticHeaders) {
  auto provider = makeProvider();
  EXPECT_EQ(app->containerIDReads(), 0);
  EXPECT_EQ(provider->staticHeaders(), std::nullopt);

  EXPECT_EQ(provider->getHTTPHeaders().allHTTPHeaderFields, staticFields);
  EXPECT_EQ(provider->staticHeaders()->allHTTPHeaderFields, staticFields);
  EXPECT_FALSE(provider->hasAuthHeaders());
  EXPECT_FALSE(provider->hasTrustedDeviceID());

  // A provider that is set and then released reads as absent.
  provider->setAuthDataProvider(auth);
  auth->setAuthData(UserAuthData("token", "csrf", std::nullopt));
  EXPECT_TRUE(provider->hasAuthHeaders());
  auth.reset();
  EXPECT_EQ(provider->authDataProvider(), nullptr);
  EXPECT_EQ(provider->getHTTPHeaders().allHTTPHeaderFields, staticFields);
  EXPECT_FALSE(provider->hasAuthHeaders());
}

TEST_F(HeadersProviderTest, AuthDataAndTrustedDeviceBecomeCookiesAndTheCSRFHeader) {
  struct Case {
    const char* name;
    std::optional<UserAuthData> authData;
    std::optional<std::string> trustedDevice;
    std::optional<std::string> cookie;
    std::optional<std::string> csrfHeader;
    bool hasAuth;
    bool hasTrustedDevice;
  };
  const Case cases[] = {
      {"auth token only", UserAuthData("T1", std::nullopt, "policy"), std::nullopt, "lxauth=T1", std::nullopt, true,
       false},
      {"auth and CSRF", UserAuthData("T1", "C1", std::nullopt), std::nullopt, "csrf-token=C1;lxauth=T1", "C1", true,
       false},
      {"trusted device only", std::nullopt, "D1", "tdi=D1", std::nullopt, false, true},
      {"all three", UserAuthData("T1", "C1", std::nullopt), "D1", "csrf-token=C1;lxauth=T1;tdi=D1", "C1", true, true},
      {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false},
  };
  auto provider = makeProvider();
  provider->setAuthDataProvider(auth);
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    auth->setAuthData(testCase.authData);
    auth->setTrustedDeviceIdentifier(testCase.trustedDevice);
    const HTTPHeaders headers = provider->getHTTPHeaders();
    EXPECT_EQ(headers[network::HTTPHeaderName::cookie()], testCase.cookie);
    EXPECT_EQ(headers[network::HTTPHeaderName::csrfToken()], testCase.csrfHeader);
    EXPECT_EQ(headers.allHTTPHeaderFields.count("Lexivolta-Auth-Policy"), 0U);
    EXPECT_EQ(headers.allHTTPHeaderFields.size(),
              staticFields.size() + (testCase.cookie ? 1 : 0) + (testCase.csrfHeader ? 1 : 0));
    EXPECT_EQ(provider->hasAuthHeaders(), testCase.hasAuth);
    EXPECT_EQ(provider->hasTrustedDeviceID(), testCase.hasTrustedDevice);
  }
}

TEST_F(HeadersProviderTest, EnrollmentTokenAddsTheAuthPolicyHeaderEvenWhenEmpty) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", "enrollment-token "},
      {"org-42", "enrollment-token org-42"},
  };
  for (const auto& [token, expected] : cases) {
    auto provider = makeProvider(token);
    EXPECT_EQ(provider->getHTTPHeaders()[network::HTTPHeaderName::lexivoltaAuthPolicy()], expected);
  }
}

TEST_F(HeadersProviderTest, StaticHeadersAreComputedOnceAndNeverRefreshed) {
  auto provider = makeProvider();
  (void)provider->getHTTPHeaders();
  app->setContainerID("container-2");
  app->setBundleSettings(testing::makeBundleSettings("Writer", "5678"));
  environment->values.origin = "https://other.example.com";
  EXPECT_EQ(provider->getHTTPHeaders().allHTTPHeaderFields, staticFields);
  EXPECT_EQ(app->containerIDReads(), 1);
}

TEST_F(HeadersProviderTest, ConcurrentFirstCallsComputeTheStaticHeadersOnce) {
  auto provider = makeProvider();
  std::vector<std::thread> threads;
  std::vector<Fields> results(8);
  for (std::size_t index = 0; index < results.size(); ++index) {
    threads.emplace_back([&, index] { results[index] = provider->getHTTPHeaders().allHTTPHeaderFields; });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& fields : results) EXPECT_EQ(fields, staticFields);
  EXPECT_EQ(app->containerIDReads(), 1);
}

// A value holding ";" would add a cookie of the sender's choosing; one holding CR or LF
// would add header lines. Such values are left out, and no value reaches the log.
TEST_F(HeadersProviderTest, ValuesThatWouldInjectCookiesOrHeaderLinesAreLeftOutAndNeverLogged) {
  auto sender = std::make_shared<RecordingLogSender>();
  ScopedLogSender scoped(sender);

  auto provider = makeProvider(std::string("enroll-secret\r\nX-Admin: 1"));
  provider->setAuthDataProvider(auth);
  auth->setAuthData(UserAuthData("auth-secret;admin=1", "csrf-secret\nX-Evil: 1", std::nullopt));
  auth->setTrustedDeviceIdentifier("device-secret");
  HTTPHeaders headers = provider->getHTTPHeaders();
  EXPECT_EQ(headers[network::HTTPHeaderName::cookie()], std::optional<std::string>("tdi=device-secret"));
  EXPECT_EQ(headers[network::HTTPHeaderName::csrfToken()], std::nullopt);
  EXPECT_EQ(headers[network::HTTPHeaderName::lexivoltaAuthPolicy()], std::nullopt);

  // A well-formed set of values is sent unchanged.
  auth->setAuthData(UserAuthData("auth-secret", "csrf-secret", "policy-secret"));
  headers = makeProvider(std::string("enroll-secret"))->getHTTPHeaders();
  EXPECT_EQ(headers[network::HTTPHeaderName::lexivoltaAuthPolicy()],
            std::optional<std::string>("enrollment-token enroll-secret"));
  headers = provider->getHTTPHeaders();
  EXPECT_EQ(headers[network::HTTPHeaderName::cookie()],
            std::optional<std::string>("csrf-token=csrf-secret;lxauth=auth-secret;tdi=device-secret"));

  const auto lines = sender->lines();
  EXPECT_GE(lines.size(), 3U);  // one warning per value left out
  for (const auto& line : lines) {
    for (const char* secret : {"auth-secret", "csrf-secret", "enroll-secret", "device-secret", "policy-secret"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace lx::services
