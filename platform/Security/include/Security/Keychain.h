#pragma once

// The keychain: items addressed by attribute dictionaries, in a store of the user's own.
//
// Guarantees:
// - The four item functions (SecItemAdd, SecItemCopyMatching, SecItemUpdate, SecItemDelete)
//   report the platform's status codes; 0 is success.
// - An item belongs to one keychain (the user's login keychain, or the data-protection
//   keychain) and is found by its class, account, service, access group and synchronisation
//   flag. A query without kSecAttrSynchronizable finds only items that are not synchronised;
//   kSecAttrSynchronizableAny finds both. A query without kSecUseDataProtectionKeychain or
//   kSecMatchSearchList searches the login keychain.
// - Every call is atomic towards other threads and other processes of the user: the store is
//   one file (0600) in a folder of its own (0700), changed under an exclusive file lock and
//   replaced as a whole (temporary file, then rename), so a reader never sees half a change.
// - Item bytes are never logged or reported anywhere.
// - While the keychain is locked (KeychainTesting.h), items whose accessibility needs an
//   unlocked device give errSecInteractionNotAllowed; before the first unlock, every item does.
//
// The folder is, in order: what KeychainTesting::setRootDirectory() set, the environment
// variable LX_KEYCHAIN_DIR, $XDG_DATA_HOME/lexivolta/keychain, ~/.local/share/lexivolta/keychain.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/Data.h"

namespace platform::security {

using OSStatus = std::int32_t;
using platform::foundation::Data;

inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecUserCanceled = -128;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecIO = -36;
inline constexpr OSStatus errSecAuthFailed = -25293;
inline constexpr OSStatus errSecNoSuchKeychain = -25294;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecItemNotFound = -25300;
inline constexpr OSStatus errSecNoDefaultKeychain = -25307;
inline constexpr OSStatus errSecInteractionNotAllowed = -25308;
inline constexpr OSStatus errSecInvalidOwnerEdit = -25244;
inline constexpr OSStatus errSecDecode = -26275;
inline constexpr OSStatus errSecMissingEntitlement = -34018;

// A keychain file of the user (the legacy keychains that search lists name).
struct SecKeychain {
  std::string identifier;
  friend bool operator==(const SecKeychain&, const SecKeychain&) = default;
};

// The value of one attribute: a flag, a text (also the constants below), bytes, one keychain
// or a list of keychains.
using SecValue = std::variant<bool, std::string, Data, SecKeychain, std::vector<SecKeychain>>;
// An attribute dictionary: a query, the attributes of a new item, or changes.
using SecAttributes = std::map<std::string, SecValue, std::less<>>;

// Attribute keys.
inline constexpr std::string_view kSecClass = "class";
inline constexpr std::string_view kSecAttrAccount = "account";
inline constexpr std::string_view kSecAttrService = "service";
inline constexpr std::string_view kSecAttrAccessGroup = "accessGroup";
inline constexpr std::string_view kSecAttrSynchronizable = "synchronizable";
inline constexpr std::string_view kSecAttrAccessible = "accessible";
inline constexpr std::string_view kSecValueData = "data";
inline constexpr std::string_view kSecMatchLimit = "matchLimit";
inline constexpr std::string_view kSecMatchSearchList = "searchList";
inline constexpr std::string_view kSecReturnData = "returnData";
inline constexpr std::string_view kSecReturnAttributes = "returnAttributes";
inline constexpr std::string_view kSecUseKeychain = "useKeychain";
inline constexpr std::string_view kSecUseDataProtectionKeychain = "useDataProtectionKeychain";

// Values.
inline constexpr std::string_view kSecClassGenericPassword = "genericPassword";
inline constexpr std::string_view kSecMatchLimitOne = "one";
inline constexpr std::string_view kSecMatchLimitAll = "all";
inline constexpr std::string_view kSecAttrSynchronizableAny = "any";
inline constexpr std::string_view kSecAttrAccessibleWhenUnlocked = "whenUnlocked";
inline constexpr std::string_view kSecAttrAccessibleWhenUnlockedThisDeviceOnly = "whenUnlockedThisDeviceOnly";
inline constexpr std::string_view kSecAttrAccessibleAfterFirstUnlock = "afterFirstUnlock";
inline constexpr std::string_view kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly = "afterFirstUnlockThisDeviceOnly";
inline constexpr std::string_view kSecAttrAccessibleWhenPasscodeSetThisDeviceOnly = "whenPasscodeSetThisDeviceOnly";

// What SecItemCopyMatching gives: the bytes (kSecReturnData), the attributes (kSecReturnAttributes,
// with kSecValueData when both are asked), or a list of either for kSecMatchLimitAll.
using SecItemResult = std::variant<Data, SecAttributes, std::vector<Data>, std::vector<SecAttributes>>;

// Adds an item. Fails with errSecDuplicateItem when an item with the same class, account,
// service, access group and synchronisation flag exists in the same keychain.
[[nodiscard]] OSStatus SecItemAdd(const SecAttributes& attributes, std::optional<SecItemResult>* result);
// Finds items. kSecMatchLimit is kSecMatchLimitOne unless given; errSecItemNotFound when
// nothing matches.
[[nodiscard]] OSStatus SecItemCopyMatching(const SecAttributes& query, std::optional<SecItemResult>* result);
// Changes every item that the query finds. kSecUseKeychain and kSecUseDataProtectionKeychain
// in `changes` are ignored (items do not move between keychains).
[[nodiscard]] OSStatus SecItemUpdate(const SecAttributes& query, const SecAttributes& changes);
// Deletes every item that the query finds; errSecItemNotFound when there is none.
[[nodiscard]] OSStatus SecItemDelete(const SecAttributes& query);

enum SecPreferencesDomain : int {
  kSecPreferencesDomainUser = 0,
  kSecPreferencesDomainSystem = 1,
  kSecPreferencesDomainCommon = 2,
  kSecPreferencesDomainDynamic = 3,
};

// The default keychain of a preferences domain: the login keychain for the user domain,
// errSecNoDefaultKeychain for the others.
[[nodiscard]] OSStatus SecKeychainCopyDomainDefault(SecPreferencesDomain domain, std::optional<SecKeychain>* keychain);

}  // namespace platform::security
