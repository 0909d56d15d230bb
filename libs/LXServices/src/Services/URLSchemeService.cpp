#include "LXServices/Services/URLSchemeService.h"

#include <utility>

#include "Foundation/URLComponents.h"
#include "LXFoundation/Foundation/GenericError.h"

namespace lx::services {

using platform::foundation::URL;
using platform::foundation::URLComponents;

namespace {

URL buildURL(const std::string& scheme, const std::string& host, std::string_view path) {
  URLComponents components;
  components.setScheme(scheme);
  components.setHost(host);
  components.setPath(path);
  if (auto url = components.url()) return *std::move(url);
  foundation::fatalError("Could not build url scheme URL " + scheme + ":////" + host);
}

}  // namespace

URLSchemeService::URLSchemeService(std::string lexivoltaURLScheme, std::string lexivoltaDomain)
    : lexivoltaURLScheme_(std::move(lexivoltaURLScheme)),
      lexivoltaDomain_(std::move(lexivoltaDomain)),
      lxauthRedirectURL_(buildURL(lexivoltaURLScheme_, "oauth", "")),
      oauth2RedirectSchemeURL_(lxauthRedirectURL_),
      oauth2RedirectUniversalURL_(buildURL("https", lexivoltaDomain_, "/oauth2/callback")),
      premiumCallbackURL_(buildURL(lexivoltaURLScheme_, "upgrade-flow-completed", "")) {}

std::string_view rawValue(LexivoltaUserActivity activity) {
  switch (activity) {
    case LexivoltaUserActivity::documentHandoff: return "com.lexivolta.keyboard.document.handoff";
    case LexivoltaUserActivity::finishKeyboardInstallation: return "com.lexivolta.keyboard.instructions.finish";
    case LexivoltaUserActivity::documentOpenInNewWindow: return "com.lexivolta.keyboard.document.multiwindow.open";
  }
  return {};
}

std::optional<LexivoltaUserActivity> lexivoltaUserActivity(std::string_view text) {
  for (const auto activity : allLexivoltaUserActivities) {
    if (rawValue(activity) == text) return activity;
  }
  return std::nullopt;
}

}  // namespace lx::services
