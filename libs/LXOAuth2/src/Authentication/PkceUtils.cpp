#include "LXOAuth2/Authentication/PkceUtils.h"

#include "LXFoundation/FoundationExtensions/DataDigests.h"
#include "LXFoundation/FoundationExtensions/SecureRandom.h"

namespace lx::oauth2 {

namespace {

constexpr std::int64_t kVerifierByteCount = 32;

}  // namespace

foundation::Result<PkceValues> PkceUtils::generatePkceValues() {
  return generatePkceValues(foundation::randomData(kVerifierByteCount));
}

foundation::Result<PkceValues> PkceUtils::generatePkceValues(const platform::foundation::Data& randomBytes) {
  // base64 with "=" dropped, "+" as "-" and "/" as "_" is exactly base64url without padding.
  std::string verifier = foundation::urlSafeBase64EncodedString(randomBytes);
  // The verifier is base64url text, so its ASCII bytes are its UTF-8 bytes; an empty verifier
  // (no random bytes) is the one input that yields no data.
  const platform::foundation::Data verifierBytes = platform::foundation::dataFromString(verifier);
  if (verifierBytes.empty()) return PkceUtilsError(PkceUtilsError::failToConvertVerifierToData);
  std::string challenge = foundation::urlSafeBase64EncodedString(foundation::sha256(verifierBytes));
  return PkceValues{std::move(verifier), std::move(challenge)};
}

}  // namespace lx::oauth2
