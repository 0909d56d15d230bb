#pragma once

// The error of every failed keychain operation: four cases, numbered 2800 to 2803.
//
// A platform status maps to a case (fromStatus): errSecUserCanceled and errSecAuthFailed to
// userCancelled, errSecItemNotFound to itemNotFound, errSecMissingEntitlement to
// missingEntitlement, every other failure (a locked keychain, say) to couldNotAccessKeychain;
// success maps to none. The description is "Error occurred with code: " and the code.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "LXFoundation/Foundation/CodifiedError.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "Security/Keychain.h"

namespace lx::utils {

class KeychainStorageOperationError final : public foundation::CaseError,
                                            public foundation::CodifiedError,
                                            public foundation::LoggableError {
 public:
  enum Case : std::int64_t {
    couldNotAccessKeychain = 0,
    userCancelled = 1,
    itemNotFound = 2,
    missingEntitlement = 3,
  };
  static constexpr std::array<Case, 4> allCases{couldNotAccessKeychain, userCancelled, itemNotFound,
                                                missingEntitlement};

  KeychainStorageOperationError(Case value)  // NOLINT(google-explicit-constructor)
      : CaseError(kTable, static_cast<int>(value)) {}

  // The case of a raw value in 0...3.
  [[nodiscard]] static std::optional<KeychainStorageOperationError> fromRawValue(std::int64_t rawValue);
  // The case of a failed status; none for errSecSuccess.
  [[nodiscard]] static std::optional<KeychainStorageOperationError> fromStatus(platform::security::OSStatus status);

  [[nodiscard]] Case caseValue() const { return static_cast<Case>(position()); }
  [[nodiscard]] std::int64_t rawValue() const { return position(); }

  [[nodiscard]] foundation::ErrorCodePrefix codePrefix() const override {
    return foundation::ErrorCodePrefix::keychainError;
  }
  [[nodiscard]] std::int64_t codeSuffix() const override { return rawValue(); }
  [[nodiscard]] std::string logDescription() const override { return description(); }
  [[nodiscard]] std::shared_ptr<const foundation::LogExtra> extra() const override { return nullptr; }

  friend bool operator==(const KeychainStorageOperationError& a, const KeychainStorageOperationError& b) {
    return a.position() == b.position();
  }

 private:
  static constexpr std::string_view kNames[] = {"couldNotAccessKeychain", "userCancelled", "itemNotFound",
                                                "missingEntitlement"};
  static constexpr Table kTable{"LXUtils.KeychainStorageOperationError", "KeychainStorageOperationError", kNames};
};

}  // namespace lx::utils

template <>
struct std::hash<lx::utils::KeychainStorageOperationError> {
  std::size_t operator()(const lx::utils::KeychainStorageOperationError& error) const noexcept {
    return std::hash<std::int64_t>()(error.rawValue());
  }
};
