#pragma once

// The random and derived values of a browser sign-in, and the removal of sign-in cookies.
//
// Guarantees:
// - AuthUtilityImpl draws every character from the system's secure random source, from the
//   64 nonce characters (CharacterSet::nonceCharacterSet()); it keeps no state, and any thread
//   may call it.
// - calculateCodeChallenge is the S256 transform of RFC 7636 for ASCII verifiers; a verifier
//   holding any other character gives the empty text.
// - CookieCleanerImpl deletes every cookie of each given name, whatever its domain and path,
//   and logs only cookie names, never values.
//
//   AuthUtilityImpl utility;
//   std::string verifier = utility.generateCodeVerifier(32);
//   std::string challenge = utility.calculateCodeChallenge(verifier);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "LXOAuth2/Authentication/PkceUtils.h"
#include "Network/HTTPCookie.h"

namespace lx::oauth2 {

class AuthUtility {
 public:
  virtual ~AuthUtility() = default;
  // `length` random nonce characters; a length below 1 is a programming error that stops the
  // process.
  [[nodiscard]] virtual std::string generateCodeVerifier(std::int64_t length) = 0;
  // base64url (no padding) of the SHA-256 of the verifier's ASCII bytes; "" for non-ASCII text.
  [[nodiscard]] virtual std::string calculateCodeChallenge(std::string_view codeVerifier) = 0;
  // `length` random nonce characters as a state value; the same rule for the length.
  [[nodiscard]] virtual OAuth2StateParam generateState(std::int64_t length) = 0;
};

class AuthUtilityImpl final : public AuthUtility {
 public:
  AuthUtilityImpl() = default;

  [[nodiscard]] std::string generateCodeVerifier(std::int64_t length) override;
  [[nodiscard]] std::string calculateCodeChallenge(std::string_view codeVerifier) override;
  [[nodiscard]] OAuth2StateParam generateState(std::int64_t length) override;
};

class CookieCleaner {
 public:
  virtual ~CookieCleaner() = default;
  // Deletes the cookies of the given names from the cleaner's storage.
  virtual void cleanCookies(const std::vector<network::HTTPCookieName>& names) = 0;
};

class CookieCleanerImpl final : public CookieCleaner {
 public:
  // Over `cookieStorage` (usually HTTPCookieStorage::sharedHTTPCookieStorage()); with a logger,
  // each deletion is logged at INFO with the cookie's name.
  CookieCleanerImpl(std::shared_ptr<platform::network::HTTPCookieStorage> cookieStorage,
                    std::optional<foundation::Logger> logger);

  // Reads the storage's cookies once and deletes, for each name in order, every cookie whose
  // name equals it exactly, on every domain and path.
  void cleanCookies(const std::vector<network::HTTPCookieName>& names) override;

  [[nodiscard]] const std::optional<foundation::Logger>& logger() const { return logger_; }
  [[nodiscard]] const std::shared_ptr<platform::network::HTTPCookieStorage>& cookieStorage() const {
    return cookieStorage_;
  }

 private:
  std::optional<foundation::Logger> logger_;
  std::shared_ptr<platform::network::HTTPCookieStorage> cookieStorage_;
};

}  // namespace lx::oauth2
