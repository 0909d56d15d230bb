#pragma once

// Proof Key for Code Exchange values (RFC 7636) and the state value of a browser sign-in.
//
// Guarantees:
// - generatePkceValues() draws 32 bytes from the system's secure random source; the verifier
//   is their base64url text without padding (43 characters) and the challenge is the S256
//   transform of the verifier: base64url, without padding, of the SHA-256 of its ASCII bytes.
// - Both functions keep no state and may be called from any thread at once.
// - Neither value is ever logged or put into an error text.
//
//   auto values = PkceUtils::generatePkceValues();
//   if (values) send(values.value()->challenge);

#include <string>

#include "Foundation/Data.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::oauth2 {

class PkceUtilsError final : public foundation::CaseError {
 public:
  enum Case { failToConvertVerifierToData };
  PkceUtilsError(Case value = failToConvertVerifierToData) : CaseError(kTable, value) {}  // NOLINT: the case converts

 private:
  static constexpr std::string_view kNames[] = {"failToConvertVerifierToData"};
  static constexpr Table kTable{"LXOAuth2.PkceUtilsError", "PkceUtilsError", kNames};
};

// A code verifier and its S256 challenge.
struct PkceValues {
  std::string verifier;
  std::string challenge;

  friend bool operator==(const PkceValues&, const PkceValues&) = default;
};

class PkceUtils {
 public:
  PkceUtils() = delete;

  // A fresh pair from 32 secure random bytes.
  [[nodiscard]] static foundation::Result<PkceValues> generatePkceValues();
  // The pair made from the given random bytes: the verifier is their base64url text, the
  // challenge its S256 transform. generatePkceValues() passes 32 fresh bytes; tests pass known
  // ones (RFC 7636, appendix B).
  [[nodiscard]] static foundation::Result<PkceValues> generatePkceValues(const platform::foundation::Data& randomBytes);
};

// The OAuth2 "state" value of one browser sign-in.
struct OAuth2StateParam {
  std::string value;

  explicit OAuth2StateParam(std::string value) : value(std::move(value)) {}

  friend bool operator==(const OAuth2StateParam&, const OAuth2StateParam&) = default;
};

}  // namespace lx::oauth2
