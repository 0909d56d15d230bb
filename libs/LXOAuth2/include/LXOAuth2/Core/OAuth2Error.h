#pragma once

// OAuth2Error: what the credentials service reports about the credentials themselves.
//
// Guarantees:
// - Each case has a fixed code suffix, whatever the order of declaration: credentialsNotFound
//   1, credentialsRefreshWasCancelled 2, credentialsRefreshGenericError 3,
//   lockFileCreationFailed 4, credentialsNotAccessible 5, credentialsInvalidAfterRefresh 6;
//   the code is 2400 plus the suffix and the description "Error occurred with code: 2401".
// - Equal when the cases are equal and, for lockFileCreationFailed, the URLs too.
// - Sanitized descriptions show the domain, code and case, never the URL or a token.
//
//   return Error(OAuth2Error::credentialsNotFound);
//   if (error.matches(OAuth2Error::credentialsInvalidAfterRefresh)) refreshAgain();

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/URL.h"
#include "LXFoundation/Foundation/CodifiedError.h"
#include "LXFoundation/Foundation/Error.h"

namespace lx::oauth2 {

class OAuth2Error final : public foundation::ErrorBase, public foundation::CodifiedError {
 public:
  enum class Case {
    credentialsNotFound,
    credentialsRefreshWasCancelled,
    credentialsRefreshGenericError,
    lockFileCreationFailed,
    credentialsNotAccessible,
    credentialsInvalidAfterRefresh,
  };

  // No credentials in the storage.
  static const OAuth2Error credentialsNotFound;
  // The refresh that a caller waited for was cancelled.
  static const OAuth2Error credentialsRefreshWasCancelled;
  // Another process announced that its refresh failed.
  static const OAuth2Error credentialsRefreshGenericError;
  // The lock file that serialises refreshes could not be created at `url`.
  [[nodiscard]] static OAuth2Error lockFileCreationFailed(platform::foundation::URL url);
  // Reading or writing the credentials storage failed.
  static const OAuth2Error credentialsNotAccessible;
  // Credentials just refreshed, or just stored by another process, are not valid.
  static const OAuth2Error credentialsInvalidAfterRefresh;

  [[nodiscard]] Case value() const { return case_; }
  // The lock file's URL of lockFileCreationFailed; none for the other cases.
  [[nodiscard]] const std::optional<platform::foundation::URL>& url() const { return url_; }

  [[nodiscard]] foundation::ErrorCodePrefix codePrefix() const override { return foundation::ErrorCodePrefix::oauth2Error; }
  [[nodiscard]] std::int64_t codeSuffix() const override;

  // "LXOAuth2.OAuth2Error"; the code is the case's position.
  [[nodiscard]] std::string errorDomain() const override { return "LXOAuth2.OAuth2Error"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "OAuth2Error"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  [[nodiscard]] std::string debugDescription() const override;

  friend bool operator==(const OAuth2Error& a, const OAuth2Error& b) { return a.case_ == b.case_ && a.url_ == b.url_; }

 private:
  explicit OAuth2Error(Case value, std::optional<platform::foundation::URL> url = std::nullopt)
      : case_(value), url_(std::move(url)) {}

  Case case_;
  std::optional<platform::foundation::URL> url_;
};

// The case's name ("credentialsNotFound").
[[nodiscard]] std::string_view caseName(OAuth2Error::Case value);

}  // namespace lx::oauth2
