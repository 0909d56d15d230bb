#pragma once

// Numbered error codes grouped by area.
//
// A CodifiedError's code is its prefix's base code plus its suffix (clamped to 0...100),
// and in a sanitized description it replaces the error's own code.

#include <cstdint>
#include <optional>
#include <string>

namespace lx::foundation {

// The areas of numbered error codes. The raw values are fixed; each base code is the raw
// value times 100, except undefined's, which is 1000.
enum class ErrorCodePrefix : std::int64_t {
  undefined = 0,
  authServiceSignupError = 10,
  authServiceLoginError = 11,
  serviceError = 12,
  unifiedSigninManagerError = 13,
  googleServiceError = 14,
  facebookServiceError = 15,
  appleAuthManagerError = 16,
  sheafDocumentSocketError = 17,
  sheafDocumentHandleError = 18,
  documentsCollectionError = 19,
  pasteControlError = 20,
  Talvoro = 21,
  appleSpeechRecognizer = 22,
  azureSpeechRecognizer = 23,
  oauth2Error = 24,
  oauth2MigrationError = 25,
  tiravelError = 26,
  assistantError = 27,
  keychainError = 28,
  toolboxError = 99,
};

// The prefix with this raw value, if any.
[[nodiscard]] std::optional<ErrorCodePrefix> errorCodePrefix(std::int64_t rawValue);
[[nodiscard]] constexpr std::int64_t rawValue(ErrorCodePrefix prefix) { return static_cast<std::int64_t>(prefix); }
// The prefix's base code plus `suffix` clamped to 0...100.
[[nodiscard]] std::int64_t code(ErrorCodePrefix prefix, std::int64_t suffix);

// An error with a numbered code. Types override codePrefix() and codeSuffix() and keep the
// defaults of code() and description(), or replace them.
class CodifiedError {
 public:
  virtual ~CodifiedError() = default;

  [[nodiscard]] virtual ErrorCodePrefix codePrefix() const { return ErrorCodePrefix::undefined; }
  [[nodiscard]] virtual std::int64_t codeSuffix() const { return 0; }
  [[nodiscard]] virtual std::int64_t code() const { return lx::foundation::code(codePrefix(), codeSuffix()); }
  // "Error occurred with code: " followed by the code.
  [[nodiscard]] virtual std::string description() const;
};

}  // namespace lx::foundation
