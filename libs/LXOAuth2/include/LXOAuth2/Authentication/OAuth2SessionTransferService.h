#pragma once

// OAuth2SessionTransferService: the URL that opens the account website with the user already
// signed in: the session-transfer address with a one-time token, its PKCE verifier and the
// flow in the query.
//
// Guarantees:
// - The one-time token is raced against a time-out on the main run loop; the first outcome
//   decides and a later one is ignored (the token request still finishes and is tracked).
// - The session-transfer address loses its own query: the result holds the caller's
//   parameters, then "login_hint_token", "login_hint_token_verifier" and "flow" (each replacing
//   a caller's parameter of the same name in its place).
// - The URL carries a sign-in secret: it is never logged and never appears in an error text;
//   whoever receives it opens it once and does not keep it.
// - The result is delivered on the main operation queue and tracked once.

#include <memory>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXOAuth2/Authentication/OAuth2OneTimeTokenService.h"
#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

namespace lx::oauth2 {

enum class OAuth2SessionTransferFlow { upgrade, upgradePremium };

// "upgrade", "upgrade-premium".
[[nodiscard]] std::string_view rawValue(OAuth2SessionTransferFlow flow);

class OAuth2SessionTransferServiceError final : public foundation::CaseError {
 public:
  enum Case { timeout };
  OAuth2SessionTransferServiceError(Case value = timeout) : CaseError(kTable, value) {}  // NOLINT: the case converts

 private:
  static constexpr std::string_view kNames[] = {"timeout"};
  static constexpr Table kTable{"LXOAuth2.OAuth2SessionTransferServiceError", "OAuth2SessionTransferServiceError", kNames};
};

class OAuth2SessionTransferService {
 public:
  virtual ~OAuth2SessionTransferService() = default;
  // `timeout` in seconds.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<platform::foundation::URL>> getSessionTransferUrl(
      const foundation::URLQueryParameters& additionalQueryParams, OAuth2SessionTransferFlow flow, double timeout) = 0;
};

class OAuth2SessionTransferServiceImpl final : public OAuth2SessionTransferService {
 public:
  OAuth2SessionTransferServiceImpl(platform::foundation::URL sessionTransferInitiateURL,
                                   std::shared_ptr<OAuth2OneTimeTokenService> oneTimeTokenService,
                                   std::shared_ptr<UnifiedAuthTracker> tracker);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<platform::foundation::URL>> getSessionTransferUrl(
      const foundation::URLQueryParameters& additionalQueryParams, OAuth2SessionTransferFlow flow,
      double timeout) override;

 private:
  platform::foundation::URL sessionTransferInitiateURL_;
  std::shared_ptr<OAuth2OneTimeTokenService> oneTimeTokenService_;
  std::shared_ptr<UnifiedAuthTracker> tracker_;
};

}  // namespace lx::oauth2
