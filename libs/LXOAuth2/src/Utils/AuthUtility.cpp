#include "LXOAuth2/Utils/AuthUtility.h"

#include <algorithm>
#include <utility>

#include "LXFoundation/FoundationExtensions/CharacterSet.h"
#include "LXFoundation/FoundationExtensions/DataDigests.h"
#include "LXFoundation/FoundationExtensions/RandomString.h"
#include "LXFoundation/Logging/LogPlace.h"

namespace lx::oauth2 {

std::string AuthUtilityImpl::generateCodeVerifier(std::int64_t length) {
  return foundation::randomString(length, foundation::CharacterSet::nonceCharacterSet());
}

std::string AuthUtilityImpl::calculateCodeChallenge(std::string_view codeVerifier) {
  const bool isASCII =
      std::all_of(codeVerifier.begin(), codeVerifier.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!isASCII) return {};
  return foundation::urlSafeBase64EncodedString(foundation::sha256(platform::foundation::dataFromString(codeVerifier)));
}

OAuth2StateParam AuthUtilityImpl::generateState(std::int64_t length) {
  return OAuth2StateParam(generateCodeVerifier(length));
}

CookieCleanerImpl::CookieCleanerImpl(std::shared_ptr<platform::network::HTTPCookieStorage> cookieStorage,
                                     std::optional<foundation::Logger> logger)
    : logger_(std::move(logger)), cookieStorage_(std::move(cookieStorage)) {}

void CookieCleanerImpl::cleanCookies(const std::vector<network::HTTPCookieName>& names) {
  if (!cookieStorage_ || names.empty()) return;
  const std::vector<platform::network::HTTPCookie> cookies = cookieStorage_->cookies();
  std::vector<const network::HTTPCookieName*> done;
  for (const network::HTTPCookieName& name : names) {
    if (std::any_of(done.begin(), done.end(), [&](const auto* seen) { return *seen == name; })) continue;
    done.push_back(&name);
    // Every cookie of the name goes: a sign-in cookie left on a second domain would keep the
    // older session alive after sign-out.
    for (const platform::network::HTTPCookie& cookie : cookies) {
      if (cookie.name() != name.rawValue) continue;
      cookieStorage_->deleteCookie(cookie);
      if (logger_) {
        foundation::logAt(*logger_, foundation::LogLevel::info, {"Utils/CookieCleaner", "cleanCookies(_:)", __LINE__},
                          [&] { return foundation::Logger::Message("Did delete cookie: ", cookie.name()); });
      }
    }
  }
}

}  // namespace lx::oauth2
