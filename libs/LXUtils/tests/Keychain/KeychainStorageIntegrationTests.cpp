#include "LXUtils/Keychain/KeychainStorage.h"

#include <atomic>
#include <map>

#include <gtest/gtest.h>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXUtils/Keychain/KeychainCodable.h"
#include "Persistence/PersistenceTestSupport.h"
#include "Security/KeychainTesting.h"

namespace lx::utils {

struct Credentials {
  std::string token;
  double expiresAt = 0;
  friend bool operator==(const Credentials&, const Credentials&) = default;
};
void to_json(nlohmann::json& json, const Credentials& value) {
  json = {{"token", value.token}, {"expiresAt", value.expiresAt}};
}
void from_json(const nlohmann::json& json, Credentials& value) {
  json.at("token").get_to(value.token);
  json.at("expiresAt").get_to(value.expiresAt);
}
template <>
struct KeychainStoreable<Credentials> : KeychainCodable<Credentials> {};

namespace {

using namespace platform::security;
using foundation::LogLevel;
using Error = KeychainStorageOperationError;

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }
const KeychainAccessOption& access() { return KeychainAccessOption::afterFirstUnlockThisDeviceOnly(); }

// Exposes the scope attributes for inspection.
class InspectableStorage : public KeychainStorage {
 public:
  using KeychainStorage::KeychainStorage;
  SecAttributes scope(bool forWriting) const {
    SecAttributes attributes;
    addCommonAttributes(attributes, forWriting);
    return attributes;
  }
};

class KeychainStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeychainTesting::setRootDirectory(folder_.path());
    KeychainTesting::reset();
    log_ = testing::CapturingLogSender::install();
  }
  void TearDown() override {
    log_->uninstall();
    KeychainTesting::reset();
    KeychainTesting::setRootDirectory(std::nullopt);
  }
  std::vector<testing::LogEntry> logged() const { return log_->entries("keychain"); }

  testing::TemporaryFolder folder_;
  std::shared_ptr<testing::CapturingLogSender> log_;
};

TEST(KeychainStorageOperationErrorTest, MapsStatusesAndDescribesItselfByCode) {
  const std::pair<OSStatus, std::optional<Error::Case>> statuses[] = {
      {errSecSuccess, std::nullopt},
      {errSecUserCanceled, Error::userCancelled},
      {errSecAuthFailed, Error::userCancelled},
      {errSecItemNotFound, Error::itemNotFound},
      {errSecMissingEntitlement, Error::missingEntitlement},
      {errSecInteractionNotAllowed, Error::couldNotAccessKeychain},
      {errSecDuplicateItem, Error::couldNotAccessKeychain},
      {errSecIO, Error::couldNotAccessKeychain},
  };
  for (const auto& [status, expected] : statuses) {
    const auto error = Error::fromStatus(status);
    ASSERT_EQ(error.has_value(), expected.has_value()) << status;
    if (expected) {
      EXPECT_EQ(error->caseValue(), *expected) << status;
    }
  }
  EXPECT_FALSE(Error::fromRawValue(4));
  EXPECT_FALSE(Error::fromRawValue(-1));
  EXPECT_EQ(Error::fromRawValue(2)->caseValue(), Error::itemNotFound);

  const Error missing(Error::missingEntitlement);
  EXPECT_EQ(missing.description(), "Error occurred with code: 2803");
  EXPECT_EQ(missing.logDescription(), missing.description());
  EXPECT_EQ(missing.code(), 2803);
  EXPECT_EQ(missing.errorCode(), 3);
  EXPECT_EQ(missing.extra(), nullptr);
}

TEST(KeychainStoreableTest, ValuesBecomeTheirStoredBytesAndBack) {
  using S = KeychainStoreable<std::string>;
  using B = KeychainStoreable<bool>;
  EXPECT_EQ(S::makeKeychainData("héllo"), bytes("héllo"));
  EXPECT_EQ(S::fromKeychainData(bytes("héllo")), "héllo");
  EXPECT_EQ(S::fromKeychainData(Data{0xff, 0xfe}), std::nullopt);
  EXPECT_EQ(S::fromKeychainData(std::nullopt), std::nullopt);

  EXPECT_EQ(B::makeKeychainData(true), Data{0x01});
  EXPECT_EQ(B::makeKeychainData(false), Data{0x00});
  const std::pair<std::optional<Data>, std::optional<bool>> flags[] = {
      {Data{0x01}, true}, {Data{0x01, 0x00}, true}, {Data{0x00}, false},
      {Data{0x02}, false}, {Data{}, std::nullopt},  {std::nullopt, std::nullopt},
  };
  for (const auto& [data, expected] : flags) EXPECT_EQ(B::fromKeychainData(data), expected);

  using O = KeychainStoreable<std::optional<std::string>>;
  EXPECT_EQ(O::makeKeychainData(std::nullopt), std::nullopt);
  EXPECT_EQ(O::fromKeychainData(std::nullopt), std::nullopt);
  EXPECT_EQ(O::fromKeychainData(Data{0xff}), std::optional<std::optional<std::string>>(std::in_place, std::nullopt));

  using C = KeychainStoreable<Credentials>;
  const Credentials credentials{"abc", 12.5};
  EXPECT_EQ(C::fromKeychainData(C::makeKeychainData(credentials)), credentials);
  EXPECT_EQ(C::fromKeychainData(bytes("{\"token\":1}")), std::nullopt);
  EXPECT_EQ(C::fromKeychainData(Data{}), std::nullopt);
}

TEST_F(KeychainStorageTest, StoresUnderThePrefixedAccount) {
  auto storage = std::make_shared<KeychainStorage>("com.lexivolta.ProjectTavro.");
  ASSERT_TRUE(storage->setValue(std::string("secret"), "token", access()));
  EXPECT_EQ(storage->getValue<std::string>("token").value(), std::optional<std::optional<std::string>>("secret"));

  SecAttributes query{{std::string(kSecClass), std::string(kSecClassGenericPassword)},
                      {std::string(kSecAttrAccount), std::string("com.lexivolta.ProjectTavro.token")},
                      {std::string(kSecReturnData), true}};
  std::optional<SecItemResult> result;
  ASSERT_EQ(SecItemCopyMatching(query, &result), errSecSuccess);
  EXPECT_EQ(std::get<Data>(*result), bytes("secret"));

  auto unprefixed = std::make_shared<KeychainStorage>("");
  ASSERT_TRUE(unprefixed->setValue(true, "flag", access()));
  query[std::string(kSecAttrAccount)] = std::string("flag");
  ASSERT_EQ(SecItemCopyMatching(query, &result), errSecSuccess);
  EXPECT_EQ(std::get<Data>(*result), Data{0x01});
  for (const auto& entry : logged()) EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
}

TEST_F(KeychainStorageTest, AbsentItemsReadAsNothingAndFailDeletion) {
  auto storage = std::make_shared<KeychainStorage>("p.");
  auto read = storage->getValue<std::string>("missing");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read.value(), std::nullopt);
  EXPECT_TRUE(logged().empty());

  auto deleted = storage->deleteValue("missing", access());
  EXPECT_TRUE(deleted.error()->matches(Error(Error::itemNotFound)));
  ASSERT_EQ(logged().size(), 1u);
  EXPECT_EQ(logged()[0].level, LogLevel::debug);
  EXPECT_EQ(logged()[0].message,
            "SecItemDelete failed: key=missing error=Error occurred with code: 2802 status=-25300");

  log_->clear();
  EXPECT_TRUE(storage->clear().error()->matches(Error(Error::itemNotFound)));
  ASSERT_EQ(logged().size(), 1u);
  EXPECT_EQ(logged()[0].level, LogLevel::error);
  EXPECT_EQ(logged()[0].message, "SecItemDelete to clear items failed: error=Error occurred with code: 2802 status=-25300");

  log_->clear();
  EXPECT_TRUE(storage->setValue(std::optional<std::string>(), "missing", access()).error()->matches(Error(Error::itemNotFound)))
      << "an absent value deletes the item";
}

TEST_F(KeychainStorageTest, WritesUpdateInPlaceOrAddAfterAFailedUpdate) {
  auto storage = std::make_shared<KeychainStorage>("p.");
  ASSERT_TRUE(storage->setValue(Credentials{"one", 1}, "credentials", access()));
  auto entries = logged();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::debug);
  EXPECT_EQ(entries[0].message.rfind("SecItemUpdate failed: key=credentials error=", 0), 0u) << entries[0].message;

  log_->clear();
  ASSERT_TRUE(storage->setValue(Credentials{"two", 2}, "credentials", access()));
  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(*storage->getValue<Credentials>("credentials").value(), (Credentials{"two", 2}));

  ASSERT_TRUE(storage->setValue(std::optional<Credentials>(), "credentials", access()));
  EXPECT_EQ(*storage->getValue<Credentials>("credentials").value(), std::nullopt);
}

TEST_F(KeychainStorageTest, ScopeAttributesFollowTheStorageSettings) {
  std::optional<SecKeychain> login;
  ASSERT_EQ(SecKeychainCopyDomainDefault(kSecPreferencesDomainUser, &login), errSecSuccess);
  struct Case {
    InspectableStorage storage;
    SecAttributes query;
    SecAttributes writing;
  };
  const std::string sync(kSecAttrSynchronizable), service(kSecAttrService), group(kSecAttrAccessGroup),
      dataProtection(kSecUseDataProtectionKeychain), searchList(kSecMatchSearchList), useKeychain(kSecUseKeychain);
  const std::vector<SecKeychain> list{*login};
  Case local{InspectableStorage("p."), {{searchList, list}}, {{useKeychain, *login}}};
  Case synced{InspectableStorage("p.", "svc", std::nullopt, true),
              {{sync, std::string(kSecAttrSynchronizableAny)}, {service, std::string("svc")}, {searchList, list}},
              {{sync, true}, {service, std::string("svc")}, {useKeychain, *login}}};
  Case grouped{InspectableStorage("p.", std::nullopt, "team.shared"),
               {{group, std::string("team.shared")}, {dataProtection, true}},
               {{group, std::string("team.shared")}, {dataProtection, true}}};
  for (const Case* c : {&local, &synced, &grouped}) {
    EXPECT_EQ(c->storage.scope(false), c->query);
    EXPECT_EQ(c->storage.scope(true), c->writing);
  }
}

TEST_F(KeychainStorageTest, SynchronisedAndGroupedStoragesSeeOnlyTheirScope) {
  auto local = std::make_shared<KeychainStorage>("p.");
  auto synced = std::make_shared<KeychainStorage>("p.", std::nullopt, std::nullopt, true);
  auto grouped = std::make_shared<KeychainStorage>("p.", std::nullopt, "team.shared");
  ASSERT_TRUE(local->setValue(std::string("local"), "k", access()));
  EXPECT_EQ(*synced->getValue<std::string>("k").value(), "local") << "queries of a synchronised storage find local items";
  ASSERT_TRUE(synced->setValue(std::string("synced"), "k", access())) << "the update makes the item synchronised";
  EXPECT_EQ(*local->getValue<std::string>("k").value(), std::nullopt);
  EXPECT_EQ(*grouped->getValue<std::string>("k").value(), std::nullopt);
}

TEST_F(KeychainStorageTest, ClearDeletesOnlyThisStoragesItems) {
  auto mine = std::make_shared<KeychainStorage>("app.");
  auto other = std::make_shared<KeychainStorage>("com.other.");
  auto serviced = std::make_shared<KeychainStorage>("app.", "svc");
  ASSERT_TRUE(mine->setValue(std::string("1"), "a", access()));
  ASSERT_TRUE(mine->setValue(std::string("2"), "b", access()));
  ASSERT_TRUE(other->setValue(std::string("3"), "a", access()));
  ASSERT_TRUE(serviced->setValue(std::string("4"), "a", access()));

  ASSERT_TRUE(serviced->clear());
  EXPECT_EQ(*serviced->getValue<std::string>("a").value(), std::nullopt);
  EXPECT_EQ(*mine->getValue<std::string>("a").value(), "1") << "items of no service are outside the service's scope";

  ASSERT_TRUE(mine->clear());
  EXPECT_EQ(*mine->getValue<std::string>("a").value(), std::nullopt);
  EXPECT_EQ(*mine->getValue<std::string>("b").value(), std::nullopt);
  EXPECT_EQ(*other->getValue<std::string>("a").value(), "3") << "another prefix is another storage";
  EXPECT_TRUE(mine->clear().error()->matches(Error(Error::itemNotFound)));
}

TEST_F(KeychainStorageTest, UndeletableItemsAreOverwrittenWithEmptyBytes) {
  auto storage = std::make_shared<KeychainStorage>("p.");
  ASSERT_TRUE(storage->setValue(std::string("text"), "k", access()));
  KeychainTesting::injectStatus(KeychainOperation::delete_, errSecInvalidOwnerEdit);
  ASSERT_TRUE(storage->deleteValue("k", access()));
  EXPECT_EQ(*storage->getValue<std::string>("k").value(), "");
  EXPECT_EQ(*storage->getValue<bool>("k").value(), std::nullopt);
  EXPECT_EQ(*storage->getValue<Credentials>("k").value(), std::nullopt);
}

TEST_F(KeychainStorageTest, PlatformFailuresAreMappedAndLogged) {
  auto storage = std::make_shared<KeychainStorage>("p.");
  ASSERT_TRUE(storage->setValue(std::string("v"), "k", access()));
  log_->clear();
  struct Case {
    KeychainOperation operation;
    OSStatus status;
    Error::Case expected;
    std::string message;
  };
  const Case cases[] = {
      {KeychainOperation::copyMatching, errSecInteractionNotAllowed, Error::couldNotAccessKeychain,
       "SecItemCopyMatching failed: key=k error=Error occurred with code: 2800 status=-25308"},
      {KeychainOperation::update, errSecUserCanceled, Error::userCancelled,
       "SecItemUpdate failed: key=k error=Error occurred with code: 2801 status=-128"},
      {KeychainOperation::delete_, errSecMissingEntitlement, Error::missingEntitlement,
       "SecItemDelete failed: key=k error=Error occurred with code: 2803 status=-34018"},
  };
  for (const auto& c : cases) {
    log_->clear();
    KeychainTesting::injectStatus(c.operation, c.status);
    std::optional<foundation::Error> error;
    switch (c.operation) {
      case KeychainOperation::copyMatching:
        error = storage->getValue<std::string>("k").error();
        break;
      case KeychainOperation::update:
        error = storage->setValue(std::string("new"), "k", access()).error();
        break;
      default:
        error = storage->deleteValue("k", access()).error();
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->matches(Error(c.expected)));
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(logged()[0].level, LogLevel::error);
    EXPECT_EQ(logged()[0].message, c.message);
  }
  EXPECT_EQ(*storage->getValue<std::string>("k").value(), "v");

  KeychainTesting::injectStatus(KeychainOperation::add, errSecDuplicateItem);
  EXPECT_TRUE(storage->setValue(std::string("x"), "fresh", access()).error()->matches(Error(Error::couldNotAccessKeychain)));
}

class KeychainAccessCheckTest : public KeychainStorageTest {
 protected:
  // Starts a check on `queue_`; the result lands in `result_`.
  void start(const std::string& key) {
    storage_->waitForAccess(key, 1, 5, queue_, [this](bool found) { result_ = found ? 1 : 0; });
    queue_.sync([] {});
  }
  // Moves virtual time on by a second and lets the due attempt run.
  void tick() {
    clock_.advance(1.0);
    queue_.sync([] {});
  }

  platform::foundation::VirtualClock clock_;
  platform::foundation::ScopedClock scope_{clock_};
  platform::foundation::DispatchQueue queue_{"KeychainAccessCheckTest"};
  std::shared_ptr<KeychainStorage> storage_ = std::make_shared<KeychainStorage>("p.");
  std::atomic<int> result_{-1};
};

TEST_F(KeychainAccessCheckTest, AnswersAtOnceButNeverOnTheCallersStack) {
  ASSERT_TRUE(storage_->setValue(std::string("v"), "present", access()));
  log_->clear();
  // The main queue runs only when this thread pumps it.
  storage_->waitForAccess("present", 1, 5, platform::foundation::DispatchQueue::main(),
                          [this](bool found) { result_ = found ? 1 : 0; });
  EXPECT_EQ(result_, -1);
  platform::foundation::RunLoop::main().runUntil([this] { return result_ != -1; });
  EXPECT_EQ(result_, 1);

  result_ = -1;
  start("absent");
  EXPECT_EQ(result_, 0);
  EXPECT_TRUE(logged().empty());
}

TEST_F(KeychainAccessCheckTest, GivesUpWhenTheKeychainStaysLocked) {
  ASSERT_TRUE(storage_->setValue(std::string("v"), "k", KeychainAccessOption::whenUnlocked()));
  KeychainTesting::setLockState(KeychainLockState::locked);
  start("k");
  for (int second = 1; second <= 4; ++second) {
    tick();
    EXPECT_EQ(result_, -1) << second;
  }
  tick();
  EXPECT_EQ(result_, 0);
  int readFailures = 0;
  std::vector<testing::LogEntry> timeouts;
  for (const auto& entry : logged()) {
    if (entry.message.starts_with("SecItemCopyMatching failed: key=k")) ++readFailures;
    if (entry.message == "Keychain access check has timed out") timeouts.push_back(entry);
  }
  EXPECT_EQ(readFailures, 6) << "one per attempt";
  ASSERT_EQ(timeouts.size(), 1u);
  EXPECT_NEAR(timeouts[0].extra["afterSeconds"].get<double>(), 5.0, 1e-6);
}

TEST_F(KeychainAccessCheckTest, ReportsWhenTheKeychainOpens) {
  ASSERT_TRUE(storage_->setValue(std::string("v"), "k", KeychainAccessOption::whenUnlocked()));
  KeychainTesting::setLockState(KeychainLockState::lockedBeforeFirstUnlock);
  start("k");
  tick();
  KeychainTesting::setLockState(KeychainLockState::unlocked);
  tick();
  EXPECT_EQ(result_, 1);
  const auto entries = logged();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().message, "Locked keychain became accessible");
  EXPECT_EQ(entries.back().level, LogLevel::info);
  EXPECT_NEAR(entries.back().extra["afterSeconds"].get<double>(), 2.0, 1e-6);
}

TEST_F(KeychainAccessCheckTest, StopsAtUnexpectedErrors) {
  KeychainTesting::injectStatus(KeychainOperation::copyMatching, errSecMissingEntitlement);
  start("k");
  EXPECT_EQ(result_, 0);
  const auto entries = logged();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].message, "Unexpected error during keychain access check");
  EXPECT_EQ(entries[1].extra, (nlohmann::json{{"key", "k"}, {"error", "Error occurred with code: 2803"}}));
}

}  // namespace
}  // namespace lx::utils
