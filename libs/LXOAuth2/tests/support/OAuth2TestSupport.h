#pragma once

// Shared fixtures for tests of the OAuth2 clients: environments whose URLs point at a local
// server, token answers as JSON, a network service over a real URL session, and a pump that
// runs the main run loop until a task finishes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXOAuth2/Core/OAuth2Environments.h"

namespace lx::oauth2::testing {

inline constexpr const char* tokenPath = "/tokens/v4/api/oauth2/token";
inline constexpr const char* revokePath = "/tokens/v4/api/revoke-by-refresh-token";

// A client environment whose values tests set freely.
class TestClientEnvironment final : public OAuth2ClientEnvironment {
 public:
  std::string clientNameValue = "Lexivolta Desktop";
  std::string clientTypeValue = "lexivolta-desktop-test";
  std::optional<std::string> originValue;
  std::string bundleVersionValue = "1.2.3";
  std::string containerIDValue = "container-test-1";

  [[nodiscard]] std::string clientName() const override { return clientNameValue; }
  [[nodiscard]] std::string clientType() const override { return clientTypeValue; }
  [[nodiscard]] std::optional<std::string> origin() const override { return originValue; }
  [[nodiscard]] std::string currentBundleVersion() const override { return bundleVersionValue; }
  [[nodiscard]] std::string containerID() const override { return containerIDValue; }
};

// URLs under one base: the auth service is the base itself, the pages are base + "/signin",
// "/signup", "/business/join", "/session-transfer/initiate".
class TestURLEnvironment final : public OAuth2URLEnvironment {
 public:
  // `base` such as LocalServer::url() ("http://127.0.0.1:port").
  explicit TestURLEnvironment(const std::string& base);

  platform::foundation::URL authServiceURLValue;
  platform::foundation::URL unifiedSigninURLValue;
  platform::foundation::URL unifiedSignupURLValue;
  platform::foundation::URL businessJoinRedirectURLValue;
  platform::foundation::URL sessionTransferInitiateURLValue;

  [[nodiscard]] platform::foundation::URL authServiceURL() const override { return authServiceURLValue; }
  [[nodiscard]] platform::foundation::URL unifiedSigninURL() const override { return unifiedSigninURLValue; }
  [[nodiscard]] platform::foundation::URL unifiedSignupURL() const override { return unifiedSignupURLValue; }
  [[nodiscard]] platform::foundation::URL businessJoinRedirectURL() const override {
    return businessJoinRedirectURLValue;
  }
  [[nodiscard]] platform::foundation::URL sessionTransferInitiateURL() const override {
    return sessionTransferInitiateURLValue;
  }
};

// A token answer; json() leaves out the optional keys that are absent.
struct TokenAnswer {
  std::string accessToken = "access-1";
  std::string refreshToken = "refresh-1";
  std::int64_t expiresIn = 3600;
  std::optional<std::int64_t> refreshTokenExpiresIn;
  std::optional<std::string> deviceID;
  std::optional<std::string> rti;

  [[nodiscard]] nlohmann::json json() const;
  [[nodiscard]] std::string body() const { return json().dump(); }
};

// {"token_response": answer, "action": action}.
[[nodiscard]] std::string nativeSignonAnswerBody(const TokenAnswer& answer, const std::string& action = "SIGNIN");

// Hands every request on unchanged.
class PassThroughAuthorizer final : public network::RequestAuthorizer {
 public:
  void authorize(const network::URLRequest& request, const Callback& callback) override { callback(request); }
};

// A network service over an ephemeral URL session, completing on the main queue, with the
// given authorizer (a pass-through one by default) and no retrier.
[[nodiscard]] std::shared_ptr<network::NetworkServiceImpl> makeTestNetworkService(
    std::shared_ptr<network::RequestAuthorizer> authorizer = nullptr);

// Runs the main run loop until `condition` holds (30 s of real time at most).
inline bool pumpUntil(const std::function<bool()>& condition) {
  return platform::foundation::RunLoop::main().runUntil(condition, std::chrono::seconds(30));
}

// The task's result, pumping the main run loop until it is there; a task that does not
// finish within 30 s of real time ends the test program (a hang is a failure).
template <class T>
foundation::Result<T> awaitResult(const std::shared_ptr<foundation::LXTask<T>>& task) {
  if (!pumpUntil([&] { return task->result().isReady(); })) {
    foundation::fatalError("The awaited task did not finish within 30 s");
  }
  return task->result().get();
}

}  // namespace lx::oauth2::testing
