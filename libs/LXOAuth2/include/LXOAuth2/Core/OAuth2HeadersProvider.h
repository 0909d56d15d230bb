#pragma once

// The fixed headers of every request to the account backend: client type, version,
// container identifier, origin, and the organisation's enrollment token when one is set.
//
// Guarantees:
// - The client headers are built once, on first use, and never change afterwards.
// - Every call returns a fresh value; no "Cookie" header is ever part of it.
// - Safe to call from any thread.
//
//   OAuth2HeadersProviderImpl headers(clientEnvironment, std::nullopt);
//   request.attach(headers.getCommonHTTPHeaders());

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "LXOAuth2/Core/OAuth2Environments.h"

namespace lx::oauth2 {

class OAuth2HeadersProvider : public network::RequestAuthorizerHeadersProvider {
 public:
  // The headers of HTTP requests.
  [[nodiscard]] virtual network::HTTPHeaders getCommonHTTPHeaders() = 0;
  // The headers of WebSocket requests.
  [[nodiscard]] virtual network::HTTPHeaders getCommonWSSHeaders() = 0;
};

class OAuth2HeadersProviderImpl final : public OAuth2HeadersProvider {
 public:
  // An empty enrollment token still adds its header.
  OAuth2HeadersProviderImpl(std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment,
                            std::optional<std::string> lexivoltaEnrollmentToken);

  // The client headers and "Lexivolta-Auth-Policy: enrollment-token <token>" when there is a
  // token; equal to getCommonHTTPHeaders() and getCommonWSSHeaders().
  [[nodiscard]] network::HTTPHeaders getHTTPHeaders() override;
  [[nodiscard]] network::HTTPHeaders getCommonHTTPHeaders() override;
  [[nodiscard]] network::HTTPHeaders getCommonWSSHeaders() override;
  // Always false: these headers carry no device or user identity.
  [[nodiscard]] bool hasTrustedDeviceID() override { return false; }
  [[nodiscard]] bool hasAuthHeaders() override { return false; }

 private:
  [[nodiscard]] const network::HTTPHeaders& staticHeaders();

  std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment_;
  std::optional<std::string> lexivoltaEnrollmentToken_;
  std::once_flag staticHeadersOnce_;
  network::HTTPHeaders staticHeaders_;
};

}  // namespace lx::oauth2
