#pragma once

// URLSchemeService: the return URLs of sign-in and upgrade, computed once from the
// application's URL scheme and the backend's web domain; and the names of the user activities
// the keyboard clients declare.
//
// Guarantees:
// - Every URL is built from components (scheme, host, path) when the service is made, so the
//   scheme and the host follow the components' rules; nothing is concatenated as text.
//   A URL that cannot be built ends the process with "Could not build url scheme URL
//   <scheme>:////<host>": scheme and domain are the executable's constants and the backend
//   configuration, never user input.
// - Immutable after construction; may be read from any thread.
//
//   URLSchemeService service("lexivolta.mac-extension", environment->domainCom());
//   service.premiumCallbackURL();  // lexivolta.mac-extension://upgrade-flow-completed

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"

namespace lx::services {

class URLSchemeService {
 public:
  URLSchemeService(std::string lexivoltaURLScheme, std::string lexivoltaDomain);

  [[nodiscard]] const std::string& lexivoltaURLScheme() const { return lexivoltaURLScheme_; }
  [[nodiscard]] const std::string& lexivoltaDomain() const { return lexivoltaDomain_; }
  // <scheme>://oauth, empty path: the redirect of the older token sign-in.
  [[nodiscard]] const platform::foundation::URL& lxauthRedirectURL() const { return lxauthRedirectURL_; }
  // The same URL, as the redirect of the OAuth2 sign-in through the custom scheme.
  [[nodiscard]] const platform::foundation::URL& oauth2RedirectSchemeURL() const { return oauth2RedirectSchemeURL_; }
  // https://<domain>/oauth2/callback: the OAuth2 redirect as a universal link.
  [[nodiscard]] const platform::foundation::URL& oauth2RedirectUniversalURL() const {
    return oauth2RedirectUniversalURL_;
  }
  // <scheme>://upgrade-flow-completed, empty path: where the upgrade pages return.
  [[nodiscard]] const platform::foundation::URL& premiumCallbackURL() const { return premiumCallbackURL_; }

 private:
  std::string lexivoltaURLScheme_;
  std::string lexivoltaDomain_;
  platform::foundation::URL lxauthRedirectURL_;
  platform::foundation::URL oauth2RedirectSchemeURL_;
  platform::foundation::URL oauth2RedirectUniversalURL_;
  platform::foundation::URL premiumCallbackURL_;
};

// The user activities (continuation between devices and windows) of the keyboard clients.
enum class LexivoltaUserActivity {
  documentHandoff,             // "com.lexivolta.keyboard.document.handoff"
  finishKeyboardInstallation,  // "com.lexivolta.keyboard.instructions.finish"
  documentOpenInNewWindow,     // "com.lexivolta.keyboard.document.multiwindow.open"
};

// The three cases in declaration order.
inline constexpr std::array<LexivoltaUserActivity, 3> allLexivoltaUserActivities{
    LexivoltaUserActivity::documentHandoff, LexivoltaUserActivity::finishKeyboardInstallation,
    LexivoltaUserActivity::documentOpenInNewWindow};

[[nodiscard]] std::string_view rawValue(LexivoltaUserActivity activity);
// The case whose raw value equals `rawValue` exactly (case-sensitive); none for any other text.
[[nodiscard]] std::optional<LexivoltaUserActivity> lexivoltaUserActivity(std::string_view rawValue);

}  // namespace lx::services
