#include "LXOAuth2/UnifiedSignin/UnifiedSigninManager.h"

namespace lx::oauth2 {

UnifiedSigninManagerAuthIntent UnifiedSigninManagerAuthIntent::sso(platform::foundation::URL endpoint) {
  return {Kind::sso, std::move(endpoint)};
}

std::string UnifiedSigninManagerAuthIntent::description() const {
  switch (kind) {
    case Kind::sso:
      return "sso";
    case Kind::signIn:
      return "signIn";
    case Kind::signUp:
      return "signUp";
    case Kind::upgrade:
      return "upgrade";
    case Kind::businessJoin:
      return "businessJoin";
  }
  return "signIn";
}

std::string UnifiedSigninRedirectURLType::description() const {
  const char* name = kind == Kind::universalLink ? "universalLink" : "customScheme";
  return std::string(name) + "(" + url.absoluteString() + ")";
}

std::optional<foundation::ErrorCase> UnifiedSigninManagerError::errorCase() const {
  return foundation::ErrorCase{"codeExchangeFailed", {}};
}

}  // namespace lx::oauth2
