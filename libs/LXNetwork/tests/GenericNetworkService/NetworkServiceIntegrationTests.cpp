#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXNetwork/GenericNetworkService/SecProtocolVerifier.h"
#include "../../../../platform/Network/tests/LocalHTTPServer.h"
#include "TestCertificates.h"
#include "TestDoubles.h"

namespace lx::network {
namespace {

using namespace testing;
using foundation::Result;
using platform::foundation::DispatchQueue;
using platform::network::testing::LocalHTTPServer;
using Reply = LocalHTTPServer::Reply;

struct Profile {
  std::string name;
};
void from_json(const nlohmann::json& json, Profile& profile) { profile.name = json.at("name").get<std::string>(); }

class Headers final : public RequestAuthorizerHeadersProvider {
 public:
  HTTPHeaders getHTTPHeaders() override {
    HTTPHeaders headers;
    headers.set(HTTPHeaderName::authorization(), HTTPHeaderKnownValues::bearer("abc"));
    headers.set(HTTPHeaderName::cookie(), HTTPCookies{{{"lxauth", "1"}, {"tdi", "2"}}}.httpHeader());
    return headers;
  }
  bool hasTrustedDeviceID() override { return true; }
  bool hasAuthHeaders() override { return true; }
};

std::shared_ptr<NetworkServiceImpl> makeService(std::shared_ptr<platform::network::URLSession> session =
                                                    platform::network::URLSession::make(
                                                        platform::network::URLSessionConfiguration::ephemeralSessionConfiguration())) {
  auto authorizer = std::make_shared<LooseRequestAuthorizer>(std::make_shared<Headers>(), false,
                                                             foundation::Logger(foundation::Logger::Name::oauth2()));
  return std::make_shared<NetworkServiceImpl>(std::move(session), authorizer, DispatchQueue::main(),
                                              foundation::Logger(foundation::Logger::Name::network()));
}

template <class T>
Result<T> resultOf(const std::shared_ptr<foundation::LXTask<T>>& task) {
  EXPECT_TRUE(waitFor([&] { return task->result().isReady(); }));
  return task->result().get();
}

TEST(NetworkServiceIntegrationTests, JSONTextAndNoValueFormsOverARealServer) {
  LocalHTTPServer server([](const LocalHTTPServer::Request& request) {
    if (request.target == "/profile") return Reply{200, {{"Content-Type", "application/json"}}, R"({"name":"Ada"})"};
    if (request.target == "/missing") return Reply{404, {}, R"({"ErrorDomain":"Docs","ErrorCode":12,"ErrorMessage":"gone"})"};
    return Reply{204, {}, ""};
  });
  auto service = makeService();

  auto profile = resultOf(service->authorizeAndLoadJSON<Profile>(URLRequest(url(server.url("/profile")))));
  ASSERT_TRUE(profile.isSuccess()) << profile.error()->sanitizedDescription();
  EXPECT_EQ(profile.value()->name, "Ada");
  const auto sent = server.requests().at(0);
  EXPECT_EQ(sent.header("Authorization"), "Bearer abc");
  EXPECT_EQ(sent.header("Cookie"), "lxauth=1;tdi=2");

  auto missing = resultOf(service->loadJSON<Profile>(URLRequest(url(server.url("/missing")))));
  const auto* error = missing.error()->as<NetworkServiceError>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorDescription(),
            "Network Service: Received HTTP error status code: 404. ErrorInfo: { domain: Docs; code: 12; message: gone }");

  std::atomic<bool> onMain{false};
  auto done = service->loadVoid(URLRequest(url(server.url("/empty"))))
                  ->success(platform::foundation::OperationQueue::main(), [&] { onMain = platform::foundation::isMainThread(); });
  EXPECT_TRUE(resultOf(done).isSuccess());
  EXPECT_TRUE(onMain.load());
}

TEST(NetworkServiceIntegrationTests, ATimedOutLoadIsANetworkConnectionError) {
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope(clock);
  LocalHTTPServer server([](const LocalHTTPServer::Request&) { return Reply{200, {}, "", Reply::Action::never}; });
  auto service = makeService();
  auto task = service->load(URLRequest(url(server.url("/slow"))));
  ASSERT_TRUE(server.waitForRequests(1));
  clock.advance(61.0);
  const auto result = resultOf(task);
  const auto* error = result.error()->as<NetworkServiceError>();
  ASSERT_TRUE(error && error->as<NetworkServiceError::networkError>());
  EXPECT_TRUE(error->isNetworkConnectionError());
}

class Verifier final : public SecProtocolVerifier {
 public:
  explicit Verifier(bool answer) : answer_(answer) {}
  void verify(const platform::network::SecProtocolMetadata& metadata, const platform::network::SecTrust& trust,
              const DispatchQueue&, std::function<void(bool)> completion) override {
    ++calls;
    chainLength = trust.certificateChain.size();
    protocol = metadata.negotiatedProtocolVersion;
    completion(answer_);
  }
  std::atomic<int> calls{0};
  std::size_t chainLength = 0;
  std::string protocol;

 private:
  bool answer_;
};

TEST(NetworkServiceIntegrationTests, TheTLSVerifierRunsAfterTheStandardChecksAndCanOnlyRefuse) {
  TestCertificateAuthority authority;
  TestCertificateAuthority stranger;
  const auto good = authority.issue("IP:127.0.0.1,DNS:localhost");
  const auto wrongHost = authority.issue("DNS:elsewhere.example");
  const auto untrusted = stranger.issue("IP:127.0.0.1,DNS:localhost");

  struct Case {
    const Identity* identity;
    bool answer;
    bool succeeds;
    bool asked;
  };
  const std::vector<Case> cases = {
      {&good, true, true, true},
      {&good, false, false, true},
      {&wrongHost, true, false, false},
      {&untrusted, true, false, false},
  };
  for (const auto& c : cases) {
    LocalHTTPServer server([](const LocalHTTPServer::Request&) { return Reply{200, {}, "secure"}; },
                           std::make_pair(c.identity->certificatePEM, c.identity->keyPEM));
    auto options = std::make_shared<platform::network::TLSOptions>();
    ASSERT_TRUE(options->addTrustedCertificatesPEM(authority.rootPEM()));
    auto verifier = std::make_shared<Verifier>(c.answer);
    setVerifier(*options, verifier, DispatchQueue("verifier"));
    auto configuration = platform::network::URLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.tlsOptions = options;
    auto service = makeService(platform::network::URLSession::make(configuration));

    const auto result = resultOf(service->load(URLRequest(url(server.url("/")))));
    EXPECT_EQ(result.isSuccess(), c.succeeds) << c.answer;
    EXPECT_EQ(verifier->calls.load() > 0, c.asked);
    if (c.asked) {
      EXPECT_EQ(verifier->chainLength, 2u);
      EXPECT_FALSE(verifier->protocol.empty());
    }
    if (!c.succeeds) {
      const auto* error = result.error()->as<NetworkServiceError>()->as<NetworkServiceError::networkError>();
      ASSERT_TRUE(error);
      EXPECT_TRUE(error->underlyingError->errorCode() == -1202 || error->underlyingError->errorCode() == -1200)
          << error->underlyingError->errorCode();
    }
  }

  // The extra anchor belongs to its options alone: a session without them refuses the server.
  LocalHTTPServer server([](const LocalHTTPServer::Request&) { return Reply{200, {}, "secure"}; },
                         std::make_pair(good.certificatePEM, good.keyPEM));
  EXPECT_TRUE(resultOf(makeService()->load(URLRequest(url(server.url("/"))))).isFailure());
}

}  // namespace
}  // namespace lx::network
