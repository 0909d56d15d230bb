#include "LXUtils/Keychain/KeychainStorage.h"

#include <string_view>

#include "LXFoundation/FoundationExtensions/OpaqueTimestamp.h"
#include "Persistence/FileStorage/FileAccess.h"
#include "Persistence/PersistenceLogExtra.h"

namespace lx::utils {

using foundation::Result;
using platform::foundation::DispatchQueue;
using platform::foundation::DispatchTime;
using namespace platform::security;

namespace detail {
bool isValidUTF8(const Data& data) {
  return isValidUTF8(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}
}  // namespace detail

std::optional<KeychainStorageOperationError> KeychainStorageOperationError::fromRawValue(std::int64_t rawValue) {
  if (rawValue < 0 || rawValue > 3) return std::nullopt;
  return KeychainStorageOperationError(static_cast<Case>(rawValue));
}

std::optional<KeychainStorageOperationError> KeychainStorageOperationError::fromStatus(OSStatus status) {
  switch (status) {
    case errSecSuccess:
      return std::nullopt;
    case errSecUserCanceled:
    case errSecAuthFailed:
      return KeychainStorageOperationError(userCancelled);
    case errSecItemNotFound:
      return KeychainStorageOperationError(itemNotFound);
    case errSecMissingEntitlement:
      return KeychainStorageOperationError(missingEntitlement);
    default:
      return KeychainStorageOperationError(couldNotAccessKeychain);
  }
}

namespace {

const KeychainAccessOption& accessOption(std::string_view constant) {
  // Each named option is made once; callers keep references.
  static const auto* options = new std::map<std::string, KeychainAccessOption, std::less<>>{
      {std::string(kSecAttrAccessibleWhenUnlocked), KeychainAccessOption(std::string(kSecAttrAccessibleWhenUnlocked))},
      {std::string(kSecAttrAccessibleWhenUnlockedThisDeviceOnly),
       KeychainAccessOption(std::string(kSecAttrAccessibleWhenUnlockedThisDeviceOnly))},
      {std::string(kSecAttrAccessibleAfterFirstUnlock),
       KeychainAccessOption(std::string(kSecAttrAccessibleAfterFirstUnlock))},
      {std::string(kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly),
       KeychainAccessOption(std::string(kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly))},
      {std::string(kSecAttrAccessibleWhenPasscodeSetThisDeviceOnly),
       KeychainAccessOption(std::string(kSecAttrAccessibleWhenPasscodeSetThisDeviceOnly))},
  };
  return options->find(constant)->second;
}

// The user's default keychain, looked up once per process; none when the lookup failed.
const std::optional<SecKeychain>& defaultKeychain() {
  static const std::optional<SecKeychain> keychain = [] {
    std::optional<SecKeychain> found;
    if (SecKeychainCopyDomainDefault(kSecPreferencesDomainUser, &found) != errSecSuccess) return std::optional<SecKeychain>();
    return found;
  }();
  return keychain;
}

SecAttributes itemQuery(const std::string& account) {
  return {{std::string(kSecClass), std::string(kSecClassGenericPassword)},
          {std::string(kSecAttrAccount), account}};
}

std::string failureText(std::string_view operation, const std::string& key, const KeychainStorageOperationError& error,
                        OSStatus status) {
  return std::string(operation) + " failed: key=" + key + " error=" + error.description() +
         " status=" + std::to_string(status);
}

}  // namespace

const KeychainAccessOption& KeychainAccessOption::whenUnlocked() { return accessOption(kSecAttrAccessibleWhenUnlocked); }
const KeychainAccessOption& KeychainAccessOption::whenUnlockedThisDeviceOnly() {
  return accessOption(kSecAttrAccessibleWhenUnlockedThisDeviceOnly);
}
const KeychainAccessOption& KeychainAccessOption::afterFirstUnlock() {
  return accessOption(kSecAttrAccessibleAfterFirstUnlock);
}
const KeychainAccessOption& KeychainAccessOption::afterFirstUnlockThisDeviceOnly() {
  return accessOption(kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly);
}
const KeychainAccessOption& KeychainAccessOption::whenPasscodeSetThisDeviceOnly() {
  return accessOption(kSecAttrAccessibleWhenPasscodeSetThisDeviceOnly);
}

KeychainStorage::KeychainStorage(std::string keyPrefix, std::optional<std::string> service,
                                 std::optional<std::string> accessGroup, bool synchronizable)
    : logger_(foundation::Logger::Name("keychain")),
      keyPrefix_(std::move(keyPrefix)),
      service_(std::move(service)),
      accessGroup_(std::move(accessGroup)),
      synchronizable_(synchronizable) {}

void KeychainStorage::addCommonAttributes(SecAttributes& query, bool forWriting) const {
  if (synchronizable_) {
    query[std::string(kSecAttrSynchronizable)] =
        forWriting ? SecValue(true) : SecValue(std::string(kSecAttrSynchronizableAny));
  }
  if (service_) query[std::string(kSecAttrService)] = *service_;
  if (accessGroup_) {
    query[std::string(kSecAttrAccessGroup)] = *accessGroup_;
    query[std::string(kSecUseDataProtectionKeychain)] = true;
  } else if (const auto& keychain = defaultKeychain()) {
    if (forWriting) {
      query[std::string(kSecUseKeychain)] = *keychain;
    } else {
      query[std::string(kSecMatchSearchList)] = std::vector<SecKeychain>{*keychain};
    }
  }
}

Result<std::optional<Data>> KeychainStorage::getData(const std::string& key) {
  SecAttributes query = itemQuery(keyPrefix_ + key);
  query[std::string(kSecMatchLimit)] = std::string(kSecMatchLimitOne);
  query[std::string(kSecReturnData)] = true;
  addCommonAttributes(query, false);
  std::optional<SecItemResult> result;
  const OSStatus status = SecItemCopyMatching(query, &result);
  const auto error = KeychainStorageOperationError::fromStatus(status);
  if (!error || *error == KeychainStorageOperationError::itemNotFound) {
    if (result) {
      if (const auto* data = std::get_if<Data>(&*result)) return std::optional<Data>(*data);
    }
    return std::optional<Data>();
  }
  logger_.error([&] { return foundation::Logger::Message(failureText("SecItemCopyMatching", key, *error, status)); });
  return *error;
}

Result<void> KeychainStorage::addData(const Data& data, const std::string& key, const AccessOption& access) {
  SecAttributes attributes = itemQuery(keyPrefix_ + key);
  attributes[std::string(kSecValueData)] = data;
  attributes[std::string(kSecAttrAccessible)] = access.rawValue();
  addCommonAttributes(attributes, true);
  const OSStatus status = SecItemAdd(attributes, nullptr);
  const auto error = KeychainStorageOperationError::fromStatus(status);
  if (!error) return Result<void>::success();
  logger_.error([&] { return foundation::Logger::Message(failureText("SecItemAdd", key, *error, status)); });
  return *error;
}

Result<void> KeychainStorage::updateData(const Data& data, const std::string& key, const AccessOption& access) {
  SecAttributes query = itemQuery(keyPrefix_ + key);
  addCommonAttributes(query, false);
  SecAttributes changes{{std::string(kSecValueData), data}, {std::string(kSecAttrAccessible), access.rawValue()}};
  addCommonAttributes(changes, true);
  const OSStatus status = SecItemUpdate(query, changes);
  const auto error = KeychainStorageOperationError::fromStatus(status);
  if (!error) return Result<void>::success();
  const auto level = *error == KeychainStorageOperationError::itemNotFound ? foundation::LogLevel::debug
                                                                            : foundation::LogLevel::error;
  logger_.log(level, [&] { return foundation::Logger::Message(failureText("SecItemUpdate", key, *error, status)); });
  return *error;
}

Result<void> KeychainStorage::addOrUpdateData(const Data& data, const std::string& key, const AccessOption& access) {
  auto updated = updateData(data, key, access);
  if (auto error = updated.error(); error && error->matches(KeychainStorageOperationError(KeychainStorageOperationError::itemNotFound))) {
    return addData(data, key, access);
  }
  return updated;
}

Result<void> KeychainStorage::deleteData(const std::string& key, const AccessOption& access) {
  SecAttributes query = itemQuery(keyPrefix_ + key);
  addCommonAttributes(query, false);
  const OSStatus status = SecItemDelete(query);
  if (status == errSecInvalidOwnerEdit) return updateData(Data(), key, access);
  const auto error = KeychainStorageOperationError::fromStatus(status);
  if (!error) return Result<void>::success();
  const auto level = *error == KeychainStorageOperationError::itemNotFound ? foundation::LogLevel::debug
                                                                            : foundation::LogLevel::error;
  logger_.log(level, [&] { return foundation::Logger::Message(failureText("SecItemDelete", key, *error, status)); });
  return *error;
}

Result<void> KeychainStorage::clear() {
  auto fail = [this](const KeychainStorageOperationError& error, OSStatus status) -> Result<void> {
    logger_.error([&] {
      return foundation::Logger::Message("SecItemDelete to clear items failed: error=" + error.description() +
                                         " status=" + std::to_string(status));
    });
    return error;
  };
  // Only this storage's items: the scope's items whose account carries the key prefix.
  SecAttributes query{{std::string(kSecClass), std::string(kSecClassGenericPassword)},
                      {std::string(kSecReturnAttributes), true},
                      {std::string(kSecMatchLimit), std::string(kSecMatchLimitAll)}};
  addCommonAttributes(query, false);
  std::optional<SecItemResult> result;
  OSStatus status = SecItemCopyMatching(query, &result);
  std::vector<std::string> accounts;
  if (status == errSecSuccess && result) {
    if (const auto* items = std::get_if<std::vector<SecAttributes>>(&*result)) {
      for (const auto& attributes : *items) {
        auto account = attributes.find(kSecAttrAccount);
        if (account == attributes.end()) continue;
        const auto* text = std::get_if<std::string>(&account->second);
        if (text != nullptr && text->starts_with(keyPrefix_)) accounts.push_back(*text);
      }
    }
  }
  if (status == errSecSuccess && accounts.empty()) status = errSecItemNotFound;
  if (const auto error = KeychainStorageOperationError::fromStatus(status)) return fail(*error, status);

  std::optional<std::pair<KeychainStorageOperationError, OSStatus>> firstFailure;
  for (const auto& account : accounts) {
    SecAttributes itemScope = itemQuery(account);
    addCommonAttributes(itemScope, false);
    const OSStatus deleted = SecItemDelete(itemScope);
    // An item that went away in between is what clearing wants.
    if (deleted == errSecItemNotFound || deleted == errSecSuccess) continue;
    if (!firstFailure) firstFailure.emplace(*KeychainStorageOperationError::fromStatus(deleted), deleted);
  }
  if (firstFailure) return fail(firstFailure->first, firstFailure->second);
  return Result<void>::success();
}

Result<void> KeychainStorage::setValueData(const std::optional<Data>& data, const std::string& key,
                                           const AccessOption& access) {
  if (!data) return deleteData(key, access);
  return addOrUpdateData(*data, key, access);
}

void KeychainStorage::waitForAccess(std::string key, platform::foundation::TimeInterval interval,
                                    platform::foundation::TimeInterval timeout, DispatchQueue queue,
                                    std::function<void(bool)> completion) {
  const double start = foundation::LXCurrentMonotonicTime();
  auto self = shared_from_this();
  queue.async([self, key = std::move(key), start, deadline = start + timeout, interval, queue,
               completion = std::move(completion)]() mutable {
    self->checkAccess(true, std::move(key), start, deadline, interval, std::move(queue), std::move(completion));
  });
}

void KeychainStorage::checkAccess(bool isFirstAttempt, std::string key, double start, double deadline,
                                  platform::foundation::TimeInterval interval, DispatchQueue queue,
                                  std::function<void(bool)> completion) {
  auto read = getData(key);
  if (auto data = read.value()) {
    const bool hasBytes = data->has_value();
    if (!isFirstAttempt && hasBytes) {
      const double elapsed = foundation::LXCurrentMonotonicTime() - start;
      logger_.info("Locked keychain became accessible", [&] { return detail::dictionaryExtra({{"afterSeconds", elapsed}}); });
    }
    completion(hasBytes);
    return;
  }
  const auto* error = read.error()->as<KeychainStorageOperationError>();
  switch (error != nullptr ? error->caseValue() : KeychainStorageOperationError::couldNotAccessKeychain) {
    case KeychainStorageOperationError::couldNotAccessKeychain: {
      const double now = foundation::LXCurrentMonotonicTime();
      // Seconds as doubles: the attempt made at the deadline can read a hair before it.
      constexpr double tolerance = 1e-6;
      if (deadline - now > tolerance) {
        auto self = shared_from_this();
        queue.asyncAfter(DispatchTime::now() + interval, [self, key = std::move(key), start, deadline, interval, queue,
                                                          completion = std::move(completion)]() mutable {
          self->checkAccess(false, std::move(key), start, deadline, interval, std::move(queue), std::move(completion));
        });
        return;
      }
      logger_.error("Keychain access check has timed out",
                    [&] { return detail::dictionaryExtra({{"afterSeconds", now - start}}); });
      completion(false);
      return;
    }
    case KeychainStorageOperationError::itemNotFound:
      completion(false);
      return;
    case KeychainStorageOperationError::userCancelled:
    case KeychainStorageOperationError::missingEntitlement:
      logger_.error("Unexpected error during keychain access check",
                    [&] { return detail::dictionaryExtra({{"key", key}, {"error", error->description()}}); });
      completion(false);
      return;
  }
}

}  // namespace lx::utils
