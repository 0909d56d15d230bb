#pragma once

// Errors of URL loading, in the platform's domains and with its codes.
//
// Guarantees:
// - A plain value: domain, code and user information (texts only).
// - The failing URL in the user information never carries user-info, query or fragment.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform::network {

// The codes of the URL loading domain ("NSURLErrorDomain"), with the platform's values.
namespace URLErrorCode {
inline constexpr std::int64_t unknown = -1;
inline constexpr std::int64_t cancelled = -999;
inline constexpr std::int64_t badURL = -1000;
inline constexpr std::int64_t timedOut = -1001;
inline constexpr std::int64_t unsupportedURL = -1002;
inline constexpr std::int64_t cannotFindHost = -1003;
inline constexpr std::int64_t cannotConnectToHost = -1004;
inline constexpr std::int64_t networkConnectionLost = -1005;
inline constexpr std::int64_t httpTooManyRedirects = -1007;
inline constexpr std::int64_t notConnectedToInternet = -1009;
inline constexpr std::int64_t badServerResponse = -1011;
inline constexpr std::int64_t cannotDecodeRawData = -1015;
inline constexpr std::int64_t cannotParseResponse = -1017;
inline constexpr std::int64_t fileDoesNotExist = -1100;
inline constexpr std::int64_t noPermissionsToReadFile = -1102;
inline constexpr std::int64_t dataLengthExceedsMaximum = -1103;
inline constexpr std::int64_t secureConnectionFailed = -1200;
inline constexpr std::int64_t serverCertificateUntrusted = -1202;
}  // namespace URLErrorCode

// An error of a URL session task.
struct URLError {
  // "NSURLErrorDomain" and "NSPOSIXErrorDomain".
  static constexpr std::string_view urlDomain = "NSURLErrorDomain";
  static constexpr std::string_view posixDomain = "NSPOSIXErrorDomain";
  // User-information keys.
  static constexpr std::string_view localizedDescriptionKey = "NSLocalizedDescription";
  static constexpr std::string_view failingURLStringKey = "NSErrorFailingURLStringKey";

  std::string domain;
  std::int64_t code = 0;
  std::map<std::string, std::string> userInfo;

  // An error of the URL loading domain with the platform's text for `code` and the failing
  // URL (redacted) in the user information.
  [[nodiscard]] static URLError url(std::int64_t code, std::string_view failingURL = {});
  // An errno value in the POSIX domain, with strerror's text.
  [[nodiscard]] static URLError posix(int errorNumber);

  // The NSLocalizedDescription entry, or "The operation couldn’t be completed." with domain
  // and code.
  [[nodiscard]] std::string localizedDescription() const;

  friend bool operator==(const URLError&, const URLError&) = default;
};

// The platform's text of a URL loading error code ("The request timed out.").
[[nodiscard]] std::string_view localizedDescriptionOfURLErrorCode(std::int64_t code);

}  // namespace platform::network
