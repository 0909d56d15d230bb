#pragma once

// OAuth2SilentAuthorizationManager: obtains OAuth2 credentials for a user who holds only the
// older "lxauth" token, without any user interface.
//
// Guarantees:
// - The result is delivered on the main operation queue; nothing is stored: the caller keeps
//   the credentials and the trusted-device identifier it receives.
// - Only the older auth token travels (its CSRF and policy tokens are not sent); no token is
//   logged.

#include <memory>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXOAuth2/Core/AuthData.h"
#include "LXOAuth2/Core/OAuth2Credentials.h"

namespace lx::oauth2 {

class OAuth2SilentAuthorizationManager {
 public:
  virtual ~OAuth2SilentAuthorizationManager() = default;
  // Exchanges `lxauth`'s auth token for OAuth2 credentials; `isInitial` only reaches tracking.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<OAuth2AuthDTO>> exchange(const UserAuthData& lxauth,
                                                                                   bool isInitial) = 0;
};

}  // namespace lx::oauth2
