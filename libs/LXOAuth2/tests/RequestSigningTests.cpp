#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2Error.h"
#include "LXOAuth2/Core/OAuth2HeadersProvider.h"
#include "LXOAuth2/Core/OAuth2RequestAuthorizer.h"
#include "LXOAuth2/Core/OAuth2URLRequestSigner.h"
#include "support/CredentialsTestSupport.h"
#include "support/OAuth2TestSupport.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using network::URLRequest;
using platform::foundation::URL;
using testing::ScopedRecordingLogSender;
using testing::TestClientEnvironment;

URLRequest requestFor(const std::string& url) { return URLRequest(*URL::fromString(url)); }

std::map<std::string, std::string> headersOf(const URLRequest& request) {
  return request.allHTTPHeaderFields().value_or(std::map<std::string, std::string>{});
}

std::shared_ptr<OAuth2HeadersProviderImpl> makeHeadersProvider(std::optional<std::string> origin = "https://app.example",
                                                               std::optional<std::string> enrollmentToken = std::nullopt) {
  auto environment = std::make_shared<TestClientEnvironment>();
  environment->originValue = std::move(origin);
  return std::make_shared<OAuth2HeadersProviderImpl>(environment, std::move(enrollmentToken));
}

const std::map<std::string, std::string> kClientHeaders{{"X-Client-Type", "lexivolta-desktop-test"},
                                                        {"X-Client-Version", "1.2.3"},
                                                        {"X-Container-Id", "container-test-1"},
                                                        {"Origin", "https://app.example"}};

TEST(OAuth2HeadersProviderTests, HeadersFollowOriginAndEnrollmentToken) {
  struct Case {
    std::optional<std::string> origin;
    std::optional<std::string> token;
    std::optional<std::string> expectedOrigin;
    std::optional<std::string> expectedPolicy;
  };
  const std::vector<Case> cases{
      {"https://app.example", std::nullopt, "https://app.example", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"https://app.example", "tok-9", "https://app.example", "enrollment-token tok-9"},
      // An empty token still counts as present.
      {std::nullopt, "", std::nullopt, "enrollment-token "},
  };
  for (const auto& c : cases) {
    auto provider = makeHeadersProvider(c.origin, c.token);
    const auto headers = provider->getHTTPHeaders();
    EXPECT_EQ(headers[network::HTTPHeaderName::clientType()], "lexivolta-desktop-test");
    EXPECT_EQ(headers[network::HTTPHeaderName::clientVersion()], "1.2.3");
    EXPECT_EQ(headers[network::HTTPHeaderName::containerID()], "container-test-1");
    EXPECT_EQ(headers[network::HTTPHeaderName::origin()], c.expectedOrigin);
    EXPECT_EQ(headers[network::HTTPHeaderName::lexivoltaAuthPolicy()], c.expectedPolicy);
    EXPECT_FALSE(headers[network::HTTPHeaderName::cookie()].has_value());
    EXPECT_EQ(provider->getCommonHTTPHeaders(), headers);
    EXPECT_EQ(provider->getCommonWSSHeaders(), headers);
    EXPECT_FALSE(provider->hasTrustedDeviceID());
    EXPECT_FALSE(provider->hasAuthHeaders());
  }
}

TEST(OAuth2HeadersProviderTests, ClientHeadersAreBuiltOnceAndKept) {
  auto environment = std::make_shared<TestClientEnvironment>();
  OAuth2HeadersProviderImpl provider(environment, std::nullopt);
  const auto first = provider.getHTTPHeaders();
  environment->bundleVersionValue = "9.9.9";
  EXPECT_EQ(provider.getCommonWSSHeaders(), first);
}

struct SignCase {
  std::string name;
  std::string url;
  bool allowsLoopback;
  // The expected URL after signing; empty: the request comes back unchanged.
  std::string signedURL;
  bool expectsBearer;
  // The scheme text of the ERROR line of an unchanged request.
  std::string loggedScheme;
};

TEST(OAuth2URLRequestSignerTests, SignsOnlyWhereTheTokenStaysEncryptedOrLocal) {
  const std::vector<SignCase> cases{
      {"https", "https://api.example.com/v1/x?q=1", false, "https://api.example.com/v1/x?q=1", true, ""},
      {"wss keeps items, token last", "wss://ws.example.com/f?x=1", false,
       "wss://ws.example.com/f?x=1&accessToken=tok-1", false, ""},
      {"wss keeps an earlier accessToken", "wss://ws.example.com/f?accessToken=old", false,
       "wss://ws.example.com/f?accessToken=old&accessToken=tok-1", false, ""},
      {"upper-case scheme", "HTTPS://api.example.com/x", false, "", false, "HTTPS"},
      {"file URL", "file:///tmp/x", false, "", false, "file"},
      {"plain http to another machine", "http://api.example.com/x", true, "", false, "http"},
      {"plain ws to another machine", "ws://ws.example.com/x", true, "", false, "ws"},
      {"loopback http without the setting", "http://127.0.0.1:8080/x", false, "", false, "http"},
      {"loopback http with the setting", "http://127.0.0.1:8080/x", true, "http://127.0.0.1:8080/x", true, ""},
      {"loopback ws with the setting", "ws://localhost:9/s", true, "ws://localhost:9/s?accessToken=tok-1", false, ""},
      {"IPv6 loopback", "http://[::1]:8080/x", true, "http://[::1]:8080/x", true, ""},
      {"host that only starts like loopback", "http://127.0.0.1.example.com/x", true, "", false, "http"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedRecordingLogSender logs;
    OAuth2URLRequestSignerImpl signer(makeHeadersProvider(), OAuth2URLRequestSignerOptions{c.allowsLoopback});
    URLRequest request = requestFor(c.url);
    request.setValueForHTTPHeaderField("Bearer old", "Authorization");
    request.setValueForHTTPHeaderField("keep", "X-Other");
    const URLRequest original = request;

    const URLRequest result = signer.sign(request, "tok-1");

    EXPECT_EQ(request, original) << "the argument is not changed";
    if (c.signedURL.empty()) {
      EXPECT_EQ(result, original);
      const auto errors = logs->entries();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].level, foundation::LogLevel::error);
      EXPECT_NE(errors[0].message.find(c.loggedScheme), std::string::npos) << errors[0].message;
      continue;
    }
    EXPECT_EQ(result.url().absoluteString(), c.signedURL);
    auto headers = headersOf(result);
    for (const auto& [name, value] : kClientHeaders) EXPECT_EQ(headers[name], value) << name;
    EXPECT_EQ(headers["X-Other"], "keep");
    EXPECT_EQ(headers["Authorization"], c.expectsBearer ? "Bearer tok-1" : "Bearer old");
    EXPECT_TRUE(logs->entries().empty());
  }
}

TEST(OAuth2URLRequestSignerTests, UnsupportedSchemeLinesNameNoTokenOrQuery) {
  ScopedRecordingLogSender logs;
  OAuth2URLRequestSignerImpl signer(makeHeadersProvider());
  (void)signer.sign(requestFor("ftp://files.example.com/a?secret=s3"), "tok-secret");
  (void)signer.sign(requestFor("ws://ws.example.com/a?accessToken=tok-secret"), "tok-secret");
  const auto text = logs->allText();
  EXPECT_NE(text.find("Received request with scheme for which authorization is not implemented: ftp"),
            std::string::npos);
  EXPECT_EQ(text.find("tok-secret"), std::string::npos);
  EXPECT_EQ(text.find("s3"), std::string::npos);
}

TEST(OAuth2URLRequestSignerTests, LoopbackHosts) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"127.0.0.1", true},   {"127.1.2.3", true},    {"localhost", true},        {"LocalHost", true},
      {"::1", true},         {"[::1]", true},        {"127.0.0.256", false},     {"127.0.0", false},
      {"128.0.0.1", false},  {"10.0.0.1", false},    {"127.0.0.1.evil", false},  {"localhost.evil", false},
      {"", false},           {"127..0.1", false},
  };
  for (const auto& [host, expected] : cases) {
    EXPECT_EQ(OAuth2URLRequestSignerImpl::isLoopbackHost(host), expected) << host;
  }
}

// A provider whose answer the test releases when it wants, from another thread.
class DeferredCredentialsProvider final : public OAuth2CredentialsProvider {
 public:
  foundation::Result<bool> hasCredentials() override { return true; }
  void getOAuth2Credentials(CredentialsCompletion completion) override {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(completion));
  }
  void answer(foundation::Result<OAuth2Credentials> result) {
    std::vector<CredentialsCompletion> pending;
    {
      std::lock_guard lock(mutex_);
      pending.swap(pending_);
    }
    for (auto& completion : pending) {
      std::thread([completion, result] { completion(result); }).join();
    }
  }

 private:
  std::mutex mutex_;
  std::vector<CredentialsCompletion> pending_;
};

struct AuthorizeOutcome {
  std::atomic<int> calls{0};
  std::atomic<bool> onMainThread{false};
  std::optional<foundation::Result<URLRequest>> result;
};

network::RequestAuthorizer::Callback recordInto(const std::shared_ptr<AuthorizeOutcome>& outcome) {
  return [outcome](foundation::Result<URLRequest> result) {
    outcome->onMainThread = platform::foundation::isMainThread();
    outcome->result = std::move(result);
    ++outcome->calls;
  };
}

TEST(OAuth2RequestAuthorizerTests, SignsWithTheProvidersTokenOnTheMainThread) {
  auto provider = std::make_shared<DeferredCredentialsProvider>();
  auto authorizer = std::make_shared<OAuth2RequestAuthorizer>(
      provider, std::make_shared<OAuth2URLRequestSignerImpl>(makeHeadersProvider()));
  auto outcome = std::make_shared<AuthorizeOutcome>();
  authorizer->authorize(requestFor("https://api.example.com/me"), recordInto(outcome));
  EXPECT_EQ(outcome->calls, 0);

  provider->answer(testing::makeCredentials("a"));
  ASSERT_TRUE(testing::pumpUntil([&] { return outcome->calls > 0; }));
  EXPECT_TRUE(outcome->onMainThread);
  ASSERT_TRUE(outcome->result->isSuccess());
  const URLRequest& signedRequest = outcome->result->get();
  EXPECT_EQ(signedRequest.valueForHTTPHeaderField("Authorization"),
            "Bearer " + testing::makeCredentials("a").accessToken);
  EXPECT_TRUE(authorizer->isSignedByThisAuthorizer(signedRequest));
  EXPECT_EQ(outcome->calls, 1);
}

TEST(OAuth2RequestAuthorizerTests, ProviderErrorsPassUnchangedAndNothingIsSigned) {
  auto storage = std::make_shared<testing::InMemoryCredentialsStorage>();
  auto service = std::make_shared<testing::StubCredentialsService>(storage);
  auto authorizer =
      std::make_shared<OAuth2RequestAuthorizer>(service, std::make_shared<OAuth2URLRequestSignerImpl>(makeHeadersProvider()));
  auto outcome = std::make_shared<AuthorizeOutcome>();
  authorizer->authorize(requestFor("https://api.example.com/me"), recordInto(outcome));
  ASSERT_TRUE(testing::pumpUntil([&] { return outcome->calls > 0; }));
  ASSERT_TRUE(outcome->result->isFailure());
  EXPECT_TRUE(outcome->result->error()->matches(OAuth2Error::credentialsNotFound));
  EXPECT_EQ(outcome->calls, 1);
}

TEST(OAuth2RequestAuthorizerTests, ReleasedAuthorizerStillCompletesOnceWithAnError) {
  auto provider = std::make_shared<DeferredCredentialsProvider>();
  auto authorizer = std::make_shared<OAuth2RequestAuthorizer>(
      provider, std::make_shared<OAuth2URLRequestSignerImpl>(makeHeadersProvider()));
  auto outcome = std::make_shared<AuthorizeOutcome>();
  authorizer->authorize(requestFor("https://api.example.com/me"), recordInto(outcome));
  authorizer.reset();

  provider->answer(testing::makeCredentials("a"));
  ASSERT_TRUE(testing::pumpUntil([&] { return outcome->calls > 0; }));
  platform::foundation::RunLoop::main().runPending();
  EXPECT_EQ(outcome->calls, 1);
  ASSERT_TRUE(outcome->result->isFailure());
  const auto* error = outcome->result->error()->as<network::NetworkServiceError>();
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->as<network::NetworkServiceError::networkServiceDeallocatedWhileAuthorize>(), nullptr);
}

TEST(OAuth2RequestAuthorizerTests, TellsItsOwnSignaturesFromTheCallersCredentials) {
  auto storage = std::make_shared<testing::InMemoryCredentialsStorage>(testing::makeCredentials("mine"));
  auto service = std::make_shared<testing::StubCredentialsService>(storage);
  auto authorizer = std::make_shared<OAuth2RequestAuthorizer>(
      service, std::make_shared<OAuth2URLRequestSignerImpl>(makeHeadersProvider()));
  std::vector<URLRequest> signedRequests;
  for (const char* url : {"https://api.example.com/me", "wss://ws.example.com/s?x=1"}) {
    authorizer->authorize(requestFor(url), [&](foundation::Result<URLRequest> result) {
      signedRequests.push_back(std::move(result).get());
    });
  }
  ASSERT_TRUE(testing::pumpUntil([&] { return signedRequests.size() == 2; }));
  EXPECT_TRUE(authorizer->isSignedByThisAuthorizer(signedRequests[0]));
  EXPECT_TRUE(authorizer->isSignedByThisAuthorizer(signedRequests[1]));

  URLRequest custom = requestFor("https://api.example.com/me");
  custom.setValueForHTTPHeaderField("Bearer somebody-elses-token", "Authorization");
  EXPECT_FALSE(authorizer->isSignedByThisAuthorizer(custom));
  EXPECT_FALSE(authorizer->isSignedByThisAuthorizer(requestFor("https://api.example.com/me")));
}

}  // namespace
}  // namespace lx::oauth2
