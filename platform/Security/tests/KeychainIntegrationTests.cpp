#include "Security/Keychain.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/FoundationLog.h"
#include "Security/KeychainTesting.h"

namespace platform::security {
namespace {

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

SecAttributes item(std::string account, std::string_view secret) {
  return {{std::string(kSecClass), std::string(kSecClassGenericPassword)},
          {std::string(kSecAttrAccount), std::move(account)},
          {std::string(kSecValueData), bytes(secret)}};
}

SecAttributes query(std::string account) {
  return {{std::string(kSecClass), std::string(kSecClassGenericPassword)},
          {std::string(kSecAttrAccount), std::move(account)},
          {std::string(kSecReturnData), true}};
}

class KeychainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "keychain-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    root_ = folder_ / "store";
    KeychainTesting::setRootDirectory(root_);
    KeychainTesting::reset();
  }
  void TearDown() override {
    KeychainTesting::reset();
    KeychainTesting::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(folder_);
  }

  // The bytes the item holds, or the failing status.
  static std::variant<Data, OSStatus> read(SecAttributes q) {
    std::optional<SecItemResult> result;
    const OSStatus status = SecItemCopyMatching(q, &result);
    if (status != errSecSuccess) return status;
    return std::get<Data>(*result);
  }

  std::filesystem::path folder_;
  std::filesystem::path root_;
};

TEST_F(KeychainTest, AddsFindsUpdatesAndDeletesAnItem) {
  EXPECT_EQ(std::get<OSStatus>(read(query("a"))), errSecItemNotFound);
  ASSERT_EQ(SecItemAdd(item("a", "one"), nullptr), errSecSuccess);
  EXPECT_EQ(std::get<Data>(read(query("a"))), bytes("one"));
  EXPECT_EQ(SecItemAdd(item("a", "two"), nullptr), errSecDuplicateItem);

  SecAttributes find = query("a");
  find.erase(std::string(kSecReturnData));
  EXPECT_EQ(SecItemUpdate(find, {{std::string(kSecValueData), bytes("two")}}), errSecSuccess);
  EXPECT_EQ(std::get<Data>(read(query("a"))), bytes("two"));

  SecAttributes missing = find;
  missing[std::string(kSecAttrAccount)] = std::string("b");
  EXPECT_EQ(SecItemUpdate(missing, {{std::string(kSecValueData), bytes("x")}}), errSecItemNotFound);
  EXPECT_EQ(SecItemDelete(find), errSecSuccess);
  EXPECT_EQ(SecItemDelete(find), errSecItemNotFound);
}

TEST_F(KeychainTest, RefusesMalformedDictionaries) {
  const SecAttributes cases[] = {
      {{std::string(kSecAttrAccount), std::string("a")}},                                       // no class
      {{std::string(kSecClass), true}},                                                         // class not text
      {{std::string(kSecClass), std::string(kSecClassGenericPassword)}, {"unknownKey", true}},  // unknown key
      {{std::string(kSecClass), std::string(kSecClassGenericPassword)},
       {std::string(kSecMatchSearchList), std::vector<SecKeychain>{{"elsewhere"}}}},
  };
  for (const auto& attributes : cases) {
    EXPECT_NE(SecItemCopyMatching(attributes, nullptr), errSecSuccess);
    EXPECT_NE(SecItemDelete(attributes), errSecSuccess);
  }
  SecAttributes badAccess = item("a", "x");
  badAccess[std::string(kSecAttrAccessible)] = std::string("always");
  EXPECT_EQ(SecItemAdd(badAccess, nullptr), errSecParam);
  SecAttributes anySync = item("a", "x");
  anySync[std::string(kSecAttrSynchronizable)] = std::string(kSecAttrSynchronizableAny);
  EXPECT_EQ(SecItemAdd(anySync, nullptr), errSecParam);
}

TEST_F(KeychainTest, SynchronisationFlagScopesQueries) {
  SecAttributes synced = item("a", "cloud");
  synced[std::string(kSecAttrSynchronizable)] = true;
  ASSERT_EQ(SecItemAdd(synced, nullptr), errSecSuccess);
  ASSERT_EQ(SecItemAdd(item("a", "local"), nullptr), errSecSuccess) << "a local twin is another item";

  struct Case {
    std::optional<SecValue> sync;
    std::variant<Data, OSStatus> expected;
  };
  const Case cases[] = {
      {std::nullopt, bytes("local")},
      {false, bytes("local")},
      {true, bytes("cloud")},
  };
  for (const auto& c : cases) {
    SecAttributes q = query("a");
    if (c.sync) q[std::string(kSecAttrSynchronizable)] = *c.sync;
    EXPECT_EQ(read(q), c.expected);
  }
  SecAttributes all = query("a");
  all[std::string(kSecAttrSynchronizable)] = std::string(kSecAttrSynchronizableAny);
  all[std::string(kSecMatchLimit)] = std::string(kSecMatchLimitAll);
  std::optional<SecItemResult> result;
  ASSERT_EQ(SecItemCopyMatching(all, &result), errSecSuccess);
  EXPECT_EQ(std::get<std::vector<Data>>(*result).size(), 2u);

  // Making the local item synchronised would give two equal items.
  SecAttributes anyQuery = all;
  anyQuery.erase(std::string(kSecReturnData));
  anyQuery.erase(std::string(kSecMatchLimit));
  EXPECT_EQ(SecItemUpdate(anyQuery, {{std::string(kSecAttrSynchronizable), true}}), errSecDuplicateItem);
}

TEST_F(KeychainTest, KeychainsAndScopeAttributesSeparateItems) {
  std::optional<SecKeychain> login;
  ASSERT_EQ(SecKeychainCopyDomainDefault(kSecPreferencesDomainUser, &login), errSecSuccess);
  ASSERT_TRUE(login);
  std::optional<SecKeychain> none;
  EXPECT_EQ(SecKeychainCopyDomainDefault(kSecPreferencesDomainSystem, &none), errSecNoDefaultKeychain);

  SecAttributes grouped = item("a", "group");
  grouped[std::string(kSecAttrAccessGroup)] = std::string("team.shared");
  grouped[std::string(kSecUseDataProtectionKeychain)] = true;
  ASSERT_EQ(SecItemAdd(grouped, nullptr), errSecSuccess);
  SecAttributes inLogin = item("a", "login");
  inLogin[std::string(kSecUseKeychain)] = *login;
  inLogin[std::string(kSecAttrService)] = std::string("svc");
  ASSERT_EQ(SecItemAdd(inLogin, nullptr), errSecSuccess);

  SecAttributes fromLogin = query("a");
  fromLogin[std::string(kSecMatchSearchList)] = std::vector<SecKeychain>{*login};
  EXPECT_EQ(std::get<Data>(read(fromLogin)), bytes("login"));
  SecAttributes fromDataProtection = query("a");
  fromDataProtection[std::string(kSecUseDataProtectionKeychain)] = true;
  EXPECT_EQ(std::get<Data>(read(fromDataProtection)), bytes("group"));
  SecAttributes otherService = fromLogin;
  otherService[std::string(kSecAttrService)] = std::string("other");
  EXPECT_EQ(std::get<OSStatus>(read(otherService)), errSecItemNotFound);
  SecAttributes otherGroup = fromDataProtection;
  otherGroup[std::string(kSecAttrAccessGroup)] = std::string("team.other");
  EXPECT_EQ(std::get<OSStatus>(read(otherGroup)), errSecItemNotFound);
}

TEST_F(KeychainTest, LockStateFollowsAccessibility) {
  SecAttributes early = item("early", "e");
  early[std::string(kSecAttrAccessible)] = std::string(kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly);
  ASSERT_EQ(SecItemAdd(early, nullptr), errSecSuccess);
  ASSERT_EQ(SecItemAdd(item("late", "l"), nullptr), errSecSuccess);  // whenUnlocked by default

  KeychainTesting::setLockState(KeychainLockState::locked);
  EXPECT_EQ(std::get<Data>(read(query("early"))), bytes("e"));
  EXPECT_EQ(std::get<OSStatus>(read(query("late"))), errSecInteractionNotAllowed);
  EXPECT_EQ(SecItemAdd(item("new", "n"), nullptr), errSecInteractionNotAllowed);

  KeychainTesting::setLockState(KeychainLockState::lockedBeforeFirstUnlock);
  EXPECT_EQ(std::get<OSStatus>(read(query("early"))), errSecInteractionNotAllowed);

  KeychainTesting::setLockState(KeychainLockState::unlocked);
  EXPECT_EQ(std::get<Data>(read(query("late"))), bytes("l"));
}

TEST_F(KeychainTest, InjectedStatusesAnswerTheNextCalls) {
  ASSERT_EQ(SecItemAdd(item("a", "x"), nullptr), errSecSuccess);
  KeychainTesting::injectStatus(KeychainOperation::delete_, errSecInvalidOwnerEdit);
  KeychainTesting::injectStatus(KeychainOperation::copyMatching, errSecMissingEntitlement, 2);
  SecAttributes find = query("a");
  find.erase(std::string(kSecReturnData));
  EXPECT_EQ(SecItemDelete(find), errSecInvalidOwnerEdit);
  EXPECT_EQ(std::get<OSStatus>(read(query("a"))), errSecMissingEntitlement);
  EXPECT_EQ(std::get<OSStatus>(read(query("a"))), errSecMissingEntitlement);
  EXPECT_EQ(std::get<Data>(read(query("a"))), bytes("x")) << "the item survived the injected delete";
}

TEST_F(KeychainTest, StoreIsSealedAndPrivateToTheUserAndNeverLogsValues) {
  std::vector<std::string> reports;
  auto previous = foundation::setLogHandler([&](foundation::LogLevel, std::string_view m) { reports.emplace_back(m); });
  ASSERT_EQ(SecItemAdd(item("a", "top-secret"), nullptr), errSecSuccess);

  struct stat info {};
  ASSERT_EQ(::stat(root_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "keychain.json.tmp"));
  std::stringstream stored;
  stored << std::ifstream(root_ / "keychain.json", std::ios::binary).rdbuf();
  EXPECT_EQ(stored.str().find("top-secret"), std::string::npos) << "values are sealed on disk";
  EXPECT_EQ(stored.str().find("account"), std::string::npos) << "and so are the attributes";

  // A damaged file is set aside, reported without its content, and the keychain goes on.
  { std::ofstream(root_ / "keychain.json") << "{\"items\": [ top-secret"; }
  EXPECT_EQ(std::get<OSStatus>(read(query("a"))), errSecItemNotFound);
  EXPECT_TRUE(std::filesystem::exists(root_ / "keychain.json.corrupt"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find("top-secret"), std::string::npos);
  foundation::setLogHandler(previous);
}

TEST_F(KeychainTest, ProcessesShareTheStoreWithoutLosingWrites) {
  constexpr int kItems = 20;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failures = 0;
    for (int i = 0; i < kItems; ++i) failures += SecItemAdd(item("child" + std::to_string(i), "c"), nullptr) != 0;
    ::_exit(failures);
  }
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(SecItemAdd(item("parent" + std::to_string(i), "p"), nullptr), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  SecAttributes all = {{std::string(kSecClass), std::string(kSecClassGenericPassword)},
                       {std::string(kSecReturnAttributes), true},
                       {std::string(kSecMatchLimit), std::string(kSecMatchLimitAll)}};
  std::optional<SecItemResult> result;
  ASSERT_EQ(SecItemCopyMatching(all, &result), errSecSuccess);
  EXPECT_EQ(std::get<std::vector<SecAttributes>>(*result).size(), 2u * kItems);
}

}  // namespace
}  // namespace platform::security
