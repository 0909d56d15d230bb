#pragma once

// The token endpoint's client for an existing session: exchanging the refresh token for new
// credentials, and revoking the session by its refresh token.
//
// Guarantees:
// - One request per call: no retry here (the given network service's retrier may repeat),
//   no storage, no decision whether a refresh is needed. Calls are independent and may come
//   from any thread; the returned task finishes on the main operation queue.
// - Requests are JSON POSTs ("application/json;charset=UTF-8") to the auth service's
//   "/tokens/v4/api/oauth2/token" (refresh: "refresh_token", "grant_type" = "refresh_token",
//   "client_id") and "/tokens/v4/api/revoke-by-refresh-token" (revoke: "client_id",
//   "refresh_token"), sent with authorizeAndLoad of the loose network service. The access
//   token is never sent.
// - Network failures, error statuses and bodies that do not decode reach the caller
//   unchanged (NetworkServiceError or the decoder's error). A refresh answered 400 to 599
//   fails with serverError carrying the body read as TokenRefreshErrorInfo, or no error
//   information when the body is absent, not a JSON object, or larger than
//   TokenRefreshErrorInfo::maximumBodySize.
// - Every refresh outcome is reported to the tracker on the main operation queue with the
//   refresh-token identifier of the credentials sent; revocations are not tracked.
//
//   service->refresh(credentials)->success(OperationQueue::main(), [](const OAuth2Credentials& fresh) { store(fresh); });

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"
#include "LXOAuth2/Core/OAuth2Environments.h"

namespace lx::oauth2 {

class UnifiedAuthTracker;

class OAuth2TokenRefreshService {
 public:
  virtual ~OAuth2TokenRefreshService() = default;
  // New credentials for `credentials.refreshToken`; lifetimes count from the conversion.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2Credentials>> refresh(
      const OAuth2Credentials& credentials) = 0;
  // Revokes the session that `credentials.refreshToken` belongs to.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> revoke(const OAuth2Credentials& credentials) = 0;
};

// {"refresh_token", "grant_type", "client_id"}.
struct RefreshTokenBody {
  static constexpr const char* refreshTokenGrantType = "refresh_token";

  std::string refreshToken;
  std::string grantType = refreshTokenGrantType;
  std::string clientID;

  friend bool operator==(const RefreshTokenBody&, const RefreshTokenBody&) = default;
};

void to_json(nlohmann::json& json, const RefreshTokenBody& body);
void from_json(const nlohmann::json& json, RefreshTokenBody& body);

// {"client_id", "refresh_token"}.
struct RevokeTokenBody {
  std::string clientID;
  std::string refreshToken;

  friend bool operator==(const RevokeTokenBody&, const RevokeTokenBody&) = default;
};

void to_json(nlohmann::json& json, const RevokeTokenBody& body);
void from_json(const nlohmann::json& json, RevokeTokenBody& body);

// The token endpoint's error body {"message": text}.
class TokenRefreshErrorInfo final : public network::NetworkServiceServerErrorInfo {
 public:
  // The message that marks a refresh token the backend no longer accepts.
  static constexpr const char* invalidRefreshTokenMessage = "Invalid refresh token";
  // Error bodies above this size are not read.
  static constexpr std::size_t maximumBodySize = 64 * 1024;

  explicit TokenRefreshErrorInfo(std::optional<std::string> message = std::nullopt) : message(std::move(message)) {}

  // The body read as an error body: a JSON object whose "message" is a text, missing or
  // null; none for anything else (not JSON, another kind of value, "message" not a text,
  // a body above maximumBodySize).
  [[nodiscard]] static std::optional<TokenRefreshErrorInfo> decode(const platform::foundation::Data& body);

  // The message is exactly "Invalid refresh token" (case-sensitive).
  [[nodiscard]] bool isInvalidRefreshToken() const { return message && *message == invalidRefreshTokenMessage; }
  // "{ message: <message> }"; none without a message.
  [[nodiscard]] std::optional<std::string> optionalErrorDescriptionDetails() const;
  // What error descriptions show: the details above, or "nil" without a message.
  [[nodiscard]] std::string errorDescriptionDetails() const override;

  friend bool operator==(const TokenRefreshErrorInfo& a, const TokenRefreshErrorInfo& b) {
    return a.message == b.message;
  }

  std::optional<std::string> message;
};

class OAuth2TokenRefreshServiceImpl final : public OAuth2TokenRefreshService {
 public:
  // Builds both requests from its own references to the two environments.
  struct RequestFactory {
    std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment;
    std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment;

    [[nodiscard]] network::URLRequest makeRefreshRequest(const std::string& refreshToken) const;
    [[nodiscard]] network::URLRequest makeRevokeRequest(const std::string& refreshToken) const;
  };

  OAuth2TokenRefreshServiceImpl(std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment,
                                std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment,
                                std::shared_ptr<network::NetworkService> looseNetworkService,
                                std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<OAuth2Credentials>> refresh(
      const OAuth2Credentials& credentials) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> revoke(const OAuth2Credentials& credentials) override;

  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }

 private:
  std::shared_ptr<network::NetworkService> looseNetworkService_;
  std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment_;
  std::shared_ptr<const OAuth2URLEnvironment> urlEnvironment_;
  RequestFactory requestFactory_;
  std::shared_ptr<UnifiedAuthTracker> unifiedAuthTracker_;
};

}  // namespace lx::oauth2
