#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"

#include <gtest/gtest.h>

#include "TestDoubles.h"

namespace lx::network {
namespace {

using namespace testing;
using foundation::LogLevel;
using foundation::Result;

class FakeProvider final : public RequestAuthorizerHeadersProvider {
 public:
  FakeProvider(bool tdi, bool auth) : tdi_(tdi), auth_(auth) {}
  HTTPHeaders getHTTPHeaders() override {
    ++headerReads;
    HTTPHeaders headers;
    headers.set(HTTPHeaderName::authorization(), HTTPHeaderKnownValues::bearer("t"));
    return headers;
  }
  bool hasTrustedDeviceID() override {
    ++tdiReads;
    return tdi_;
  }
  bool hasAuthHeaders() override { return auth_; }
  int headerReads = 0;
  int tdiReads = 0;

 private:
  bool tdi_;
  bool auth_;
};

TEST(RequestAuthorizerTests, StrictAndLooseDecideAndWarnAsConfigured) {
  struct Case {
    bool strict;
    bool warn;
    bool tdi;
    bool auth;
    bool authorized;
    std::string warning;  // empty: none
  };
  const std::vector<Case> cases = {
      {true, false, false, false, false, ""},
      {true, true, false, false, false,
       "Missing TDI for https://api.example/v1. credStorage.hasAuthHeaders: false. Failing the request."},
      {true, true, false, true, true, "Missing TDI for https://api.example/v1. credStorage.hasAuthHeaders: true. Sending request anyway."},
      {true, true, true, true, true, ""},
      {false, true, false, false, true,
       "Missing TDI for https://api.example/v1. credStorage.hasAuthHeaders: false. Sending request anyway."},
      {false, false, false, false, true, ""},
  };
  for (const auto& c : cases) {
    auto sender = std::make_shared<CapturingLogSender>(LogLevel::trace);
    ScopedLogSender scope(sender);
    auto provider = std::make_shared<FakeProvider>(c.tdi, c.auth);
    std::shared_ptr<RequestAuthorizer> authorizer;
    const foundation::Logger logger(foundation::Logger::Name::oauth2());
    if (c.strict) {
      authorizer = std::make_shared<StrictRequestAuthorizer>(provider, c.warn, logger);
    } else {
      authorizer = std::make_shared<LooseRequestAuthorizer>(provider, c.warn, logger);
    }
    const URLRequest request(url("https://api.example/v1?accessToken=secret"));
    std::optional<Result<URLRequest>> outcome;
    authorizer->authorize(request, [&](Result<URLRequest> result) { outcome = std::move(result); });
    ASSERT_TRUE(outcome);  // called back before authorize returned
    EXPECT_FALSE(request.valueForHTTPHeaderField("Authorization"));
    if (c.authorized) {
      EXPECT_EQ(outcome->value()->valueForHTTPHeaderField("Authorization"), "Bearer t");
    } else {
      EXPECT_TRUE(outcome->error()->matches(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders)));
      EXPECT_EQ(provider->headerReads, 0);
    }
    if (!c.warn) {
      EXPECT_EQ(provider->tdiReads, 0);
    }
    const auto entries = sender->entries();
    if (c.warning.empty()) {
      EXPECT_TRUE(entries.empty());
    } else {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].level, LogLevel::warn);
      EXPECT_EQ(entries[0].redacted, c.warning);
      EXPECT_EQ(entries[0].file, "LXCommon/LXNetwork/GenericNetworkService/RequestAuthorizer");
      EXPECT_EQ(entries[0].function, "authorize(request:callback:)");
    }
  }
  const foundation::Error error(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders));
  EXPECT_EQ(error->errorDomain(), "LXNetwork.RequestAuthorizerError");
  EXPECT_EQ(error->errorCode(), 0);
}

}  // namespace
}  // namespace lx::network
