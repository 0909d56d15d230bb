#pragma once

// Putting the caller's credentials on a request before it is sent.
//
// Guarantees:
// - authorize() calls its callback exactly once, before it returns, on the caller's thread.
// - The caller's request is never changed: the callback gets a copy with the headers.
// - The missing-TDI warning names the request by its URL without user-info, query and fragment.

#include <functional>
#include <memory>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "Network/URLRequest.h"

namespace lx::network {

using platform::network::URLRequest;

class RequestAuthorizer {
 public:
  using Callback = std::function<void(foundation::Result<URLRequest>)>;
  virtual ~RequestAuthorizer() = default;
  virtual void authorize(const URLRequest& request, const Callback& callback) = 0;
};

// Where the authorizers' headers come from.
class RequestAuthorizerHeadersProvider {
 public:
  virtual ~RequestAuthorizerHeadersProvider() = default;
  [[nodiscard]] virtual HTTPHeaders getHTTPHeaders() = 0;
  // Whether the trusted-device identifier is known.
  [[nodiscard]] virtual bool hasTrustedDeviceID() = 0;
  // Whether credentials are available.
  [[nodiscard]] virtual bool hasAuthHeaders() = 0;
};

class RequestAuthorizerError final : public foundation::CaseError {
 public:
  enum Value { noAuthHeaders };
  RequestAuthorizerError(Value value = noAuthHeaders);  // NOLINT: the case converts
};

// Refuses to authorize without credentials.
class StrictRequestAuthorizer final : public RequestAuthorizer {
 public:
  StrictRequestAuthorizer(std::shared_ptr<RequestAuthorizerHeadersProvider> credStorage, bool shouldWarnAboutMissingTDI,
                          foundation::Logger logger);
  void authorize(const URLRequest& request, const Callback& callback) override;

 private:
  std::shared_ptr<RequestAuthorizerHeadersProvider> credStorage_;
  foundation::Logger logger_;
  bool shouldWarnAboutMissingTDI_;
};

// Always attaches whatever headers the source gives.
class LooseRequestAuthorizer final : public RequestAuthorizer {
 public:
  LooseRequestAuthorizer(std::shared_ptr<RequestAuthorizerHeadersProvider> credStorage, bool shouldWarnAboutMissingTDI,
                         foundation::Logger logger);
  void authorize(const URLRequest& request, const Callback& callback) override;

 private:
  std::shared_ptr<RequestAuthorizerHeadersProvider> credStorage_;
  foundation::Logger logger_;
  bool shouldWarnAboutMissingTDI_;
};

}  // namespace lx::network
