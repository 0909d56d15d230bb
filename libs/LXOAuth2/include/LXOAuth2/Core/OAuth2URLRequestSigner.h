#pragma once

// Signing one request with an access token.
//
// Guarantees:
// - "https" requests get the common headers and "Authorization: Bearer <token>"; "wss"
//   requests get the query item "accessToken" after their other items and the WebSocket
//   headers, never an "Authorization" header.
// - A token never travels in clear text: plain "http" and "ws" are signed only for loopback
//   hosts (127.0.0.0/8, ::1, "localhost"), and only when the options allow it (local test
//   servers). Any other request is returned unchanged, with one ERROR line naming its scheme.
// - Nothing logged here names a token, a header value or a query.
// - Stateless apart from the headers provider; callable from any thread.
//
//   auto signed = signer.sign(request, credentials.accessToken);

#include <memory>
#include <string>
#include <string_view>

#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Core/OAuth2HeadersProvider.h"
#include "Network/URLRequest.h"

namespace lx::oauth2 {

class OAuth2URLRequestSigner {
 public:
  virtual ~OAuth2URLRequestSigner() = default;
  // The signed copy of `request`.
  [[nodiscard]] virtual platform::network::URLRequest sign(const platform::network::URLRequest& request,
                                                           std::string_view accessToken) = 0;
};

struct OAuth2URLRequestSignerOptions {
  // Whether "http" and "ws" requests to loopback hosts are signed. Off in the application.
  bool allowsPlainTextLoopback = false;
};

class OAuth2URLRequestSignerImpl final : public OAuth2URLRequestSigner {
 public:
  explicit OAuth2URLRequestSignerImpl(std::shared_ptr<OAuth2HeadersProvider> headersProvider,
                                      OAuth2URLRequestSignerOptions options = {});

  [[nodiscard]] platform::network::URLRequest sign(const platform::network::URLRequest& request,
                                                   std::string_view accessToken) override;

  // 127.0.0.0/8, ::1 (with or without brackets) and "localhost", in any letter case.
  [[nodiscard]] static bool isLoopbackHost(std::string_view host);

 private:
  std::shared_ptr<OAuth2HeadersProvider> headersProvider_;
  foundation::Logger logger_;
  OAuth2URLRequestSignerOptions options_;
};

}  // namespace lx::oauth2
