#include "LXUtils/Persistence/PersistenceAccessors.h"

#include <atomic>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Foundation/UserDefaults.h"
#include "Persistence/PersistenceTestSupport.h"
#include "Security/KeychainTesting.h"

namespace lx::utils {
namespace {

using foundation::KeyPath;
using foundation::PartialKeyPath;
using platform::foundation::UserDefaults;
using platform::security::KeychainOperation;
using platform::security::KeychainTesting;
using Dictionary = ReadOnlyStringsFolderStorage::Dictionary;
namespace fs = std::filesystem;

struct Stores {
  std::shared_ptr<UserDefaultsStorage> preferences;
  std::shared_ptr<KeychainStorage> keychain;
  std::shared_ptr<ReadWriteFileStorage> supportFiles;
  std::shared_ptr<ReadWriteStringsFolderStorage> supportFolders;
  std::shared_ptr<ReadOnlyFileStorage> resources;
};

// An owner with members of every kind, as an application's container holds them.
class Container final : public PreferencePersistenceContainer<Container>,
                        public KeychainPersistenceContainer<Container>,
                        public SupportFilePersistenceContainer<Container>,
                        public SupportFolderPersistenceContainer<Container>,
                        public ResourcePersistenceContainer<Container> {
 public:
  explicit Container(Stores stores) : stores_(std::move(stores)) {}

  std::shared_ptr<UserDefaultsStorage> preferences() const override { return stores_.preferences; }
  std::shared_ptr<KeychainStorage> keychain() const override { return stores_.keychain; }
  std::shared_ptr<ReadWriteFileStorage> supportFiles() const override { return stores_.supportFiles; }
  std::shared_ptr<ReadWriteStringsFolderStorage> supportFolders() const override { return stores_.supportFolders; }
  std::shared_ptr<ReadOnlyFileStorage> resources() const override { return stores_.resources; }

  void notifyPropertyChanged(const PartialKeyPath<Container>& member) override { changes.push_back(member); }

  bool isDebugMode() const { return isDebugMode_.get(*this); }
  void setIsDebugMode(bool value) { isDebugMode_.set(*this, value, &Container::isDebugMode); }
  bool debugTwin() const { return debugTwin_.get(*this); }
  void setDebugTwin(bool value) { debugTwin_.set(*this, value, &Container::debugTwin); }
  std::optional<std::string> nickname() const { return nickname_.get(*this); }
  void setNickname(std::optional<std::string> value) { nickname_.set(*this, std::move(value), &Container::nickname); }
  std::vector<std::string> recent() const { return recent_.get(*this); }
  template <class Change>
  void modifyRecent(Change&& change) {
    recent_.modify(*this, &Container::recent, std::forward<Change>(change));
  }
  std::optional<std::string> token() const { return token_.get(*this); }
  void setToken(std::optional<std::string> value) { token_.set(*this, std::move(value), &Container::token); }
  bool hasConsent() const { return hasConsent_.get(*this); }
  void setHasConsent(bool value) { hasConsent_.set(*this, value, &Container::hasConsent); }
  std::map<std::string, int> bindings() const { return bindings_.get(*this); }
  void setBindings(std::map<std::string, int> value) { bindings_.set(*this, std::move(value), &Container::bindings); }
  int limit() const { return limit_.get(*this); }
  Dictionary snippets() const { return snippets_.get(*this); }
  void setSnippets(Dictionary value) { snippets_.set(*this, std::move(value), &Container::snippets); }

  const AnyPreference<Container, bool>& isDebugModeAccessor() const { return isDebugMode_; }
  const AnyPreference<Container, std::optional<std::string>>& nicknameAccessor() const { return nickname_; }

  std::vector<PartialKeyPath<Container>> changes;

 private:
  Stores stores_;
  AnyPreference<Container, bool> isDebugMode_{false, "isDebugMode", &Container::preferences};
  AnyPreference<Container, bool> debugTwin_{false, "isDebugMode", &Container::preferences};
  AnyPreference<Container, std::optional<std::string>> nickname_{std::optional<std::string>("guest"), "nickname",
                                                                  &Container::preferences};
  AnyPreference<Container, std::vector<std::string>> recent_{"recent", &Container::preferences};
  AnyKeychain<Container, std::optional<std::string>> token_{"token", &Container::keychain,
                                                            KeychainAccessOption::afterFirstUnlockThisDeviceOnly()};
  AnyKeychain<Container, bool> hasConsent_{true, "consent", &Container::keychain, KeychainAccessOption::whenUnlocked()};
  AnySupportFile<Container, std::map<std::string, int>> bindings_{"keyBindings", &Container::supportFiles};
  AnyResource<Container, int> limit_{7, "limit", &Container::resources};
  AnySupportStringsFolder<Container> snippets_{Dictionary{{"default", "1"}}, "snippets", &Container::supportFolders};
};

class PersistenceContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserDefaults::setRootDirectory(folder_.path() / "defaults");
    KeychainTesting::setRootDirectory(folder_.path() / "keychain");
    KeychainTesting::reset();
    fs::create_directories(folder_.path() / "support");
    fs::create_directories(folder_.path() / "resources");
    stores_ = {std::make_shared<UserDefaultsStorage>(UserDefaults("container-tests"), ""),
               std::make_shared<KeychainStorage>("app."),
               std::make_shared<ReadWriteFileStorage>(folder_.url("support")),
               std::make_shared<ReadWriteStringsFolderStorage>(folder_.url("folders")),
               std::make_shared<ReadOnlyFileStorage>(folder_.url("resources"))};
    log_ = testing::CapturingLogSender::install();
  }
  void TearDown() override {
    log_->uninstall();
    KeychainTesting::reset();
    KeychainTesting::setRootDirectory(std::nullopt);
    UserDefaults::setRootDirectory(std::nullopt);
  }
  std::unique_ptr<Container> makeContainer() const { return std::make_unique<Container>(stores_); }

  testing::TemporaryFolder folder_;
  Stores stores_;
  std::shared_ptr<testing::CapturingLogSender> log_;
};

TEST_F(PersistenceContainerTest, ReadsAreCachedPerOwner) {
  auto owner = makeContainer();
  EXPECT_FALSE(owner->isDebugMode());
  stores_.preferences->setValue(true, "isDebugMode");  // another writer
  EXPECT_FALSE(owner->isDebugMode()) << "the owner keeps what it read";
  EXPECT_TRUE(makeContainer()->isDebugMode()) << "a new owner reads the store";
}

TEST_F(PersistenceContainerTest, WritesStoreEvenTheDefaultAndNotifyWithTheMember) {
  auto owner = makeContainer();
  owner->setIsDebugMode(false);
  EXPECT_TRUE(owner->isDebugModeAccessor().isValueSet(*owner));
  ASSERT_EQ(owner->changes.size(), 1u);
  EXPECT_TRUE(owner->changes[0] == PartialKeyPath<Container>(KeyPath<Container, bool>(&Container::isDebugMode)));

  owner->isDebugModeAccessor().setValue(true, *owner);
  EXPECT_EQ(owner->changes.size(), 1u) << "a direct setValue sends no notification";
  EXPECT_TRUE(owner->isDebugMode());
}

TEST_F(PersistenceContainerTest, AbsentValuesAndRemovalFallBackToTheDefault) {
  auto owner = makeContainer();
  EXPECT_EQ(owner->nickname(), "guest");
  owner->setNickname(std::nullopt);
  EXPECT_EQ(owner->nickname(), std::nullopt) << "the owner caches the absent value";
  EXPECT_FALSE(owner->nicknameAccessor().isValueSet(*owner));
  EXPECT_EQ(makeContainer()->nickname(), "guest");

  owner->setNickname("ada");
  owner->changes.clear();
  owner->nicknameAccessor().removeValue(*owner);
  EXPECT_EQ(owner->nickname(), "guest");
  EXPECT_FALSE(owner->nicknameAccessor().isValueSet(*owner));
  EXPECT_TRUE(owner->changes.empty());
}

TEST_F(PersistenceContainerTest, AccessorsWithOneKeyKeepSeparateEntries) {
  auto owner = makeContainer();
  EXPECT_FALSE(owner->isDebugMode());
  EXPECT_FALSE(owner->debugTwin());
  owner->setIsDebugMode(true);
  EXPECT_FALSE(owner->debugTwin()) << "the twin keeps its own entry";
  EXPECT_TRUE(makeContainer()->debugTwin());
}

TEST_F(PersistenceContainerTest, InPlaceChangesWriteBackAndNotifyOnce) {
  auto owner = makeContainer();
  owner->modifyRecent([](auto& list) { list.push_back("a"); });
  owner->modifyRecent([](auto&) {});
  EXPECT_EQ(owner->recent(), std::vector<std::string>{"a"});
  EXPECT_EQ(owner->changes.size(), 2u) << "an unchanged value is written and announced too";
  EXPECT_EQ(makeContainer()->recent(), std::vector<std::string>{"a"});
}

TEST_F(PersistenceContainerTest, KeychainFailuresGiveTheDefaultAndAreNotCached) {
  auto owner = makeContainer();
  KeychainTesting::injectStatus(KeychainOperation::copyMatching, platform::security::errSecInteractionNotAllowed);
  EXPECT_TRUE(owner->hasConsent()) << "a failed read gives the default";
  ASSERT_TRUE(stores_.keychain->setValue(false, "consent", KeychainAccessOption::whenUnlocked()));
  EXPECT_TRUE(owner->hasConsent()) << "and the default stays cached";

  owner->setToken("first");
  EXPECT_EQ(makeContainer()->token(), "first");
  KeychainTesting::injectStatus(KeychainOperation::update, platform::security::errSecInteractionNotAllowed);
  log_->clear();
  owner->setToken("second");
  EXPECT_EQ(owner->token(), "first") << "a value the keychain refused is not cached";
  const auto entries = log_->entries("keychain");
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().message.rfind("Keychain value was not stored and is not cached: key=token", 0), 0u);
  for (const auto& entry : entries) EXPECT_EQ(entry.message.find("second"), std::string::npos);

  auto fresh = makeContainer();
  fresh->setToken(std::nullopt);
  fresh->setToken(std::nullopt);  // nothing left to delete: still what was asked
  EXPECT_EQ(fresh->token(), std::nullopt);
}

TEST_F(PersistenceContainerTest, SupportFilesReadBackBeforeAndAfterTheQueuedWrite) {
  auto owner = makeContainer();
  EXPECT_TRUE(owner->bindings().empty());
  owner->setBindings({{"undo", 1}});
  EXPECT_EQ(owner->bindings(), (std::map<std::string, int>{{"undo", 1}}));
  EXPECT_EQ(makeContainer()->bindings(), (std::map<std::string, int>{{"undo", 1}}));
  EXPECT_TRUE(fs::exists(folder_.path() / "support" / "keyBindings.json"));
}

TEST_F(PersistenceContainerTest, ResourcesAndStringsFoldersReadTheirFiles) {
  EXPECT_EQ(makeContainer()->limit(), 7);
  std::ofstream(folder_.path() / "resources" / "limit.json") << "12";
  EXPECT_EQ(makeContainer()->limit(), 12);

  EXPECT_EQ(makeContainer()->snippets(), (Dictionary{{"default", "1"}})) << "no folder: the default";
  fs::create_directories(folder_.path() / "folders" / "snippets");
  EXPECT_EQ(makeContainer()->snippets(), Dictionary{}) << "an empty folder: empty";
  auto owner = makeContainer();
  owner->setSnippets({{"hi", "hello"}});
  EXPECT_EQ(makeContainer()->snippets(), (Dictionary{{"hi", "hello"}}));
}

// Out of line: GCC 12 with sanitizers warns falsely about the store's value type when the
// write is inlined into a thread's body.
[[gnu::noinline]] void writeFlag(Container& owner, bool value) { owner.isDebugModeAccessor().setValue(value, owner); }

TEST_F(PersistenceContainerTest, ThreadsShareOneCachePerOwner) {
  auto owner = makeContainer();
  std::vector<std::thread> threads;
  std::atomic<PersistenceContainerCache*> seen{nullptr};
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        PersistenceContainerCache* cache = &owner->cache();
        PersistenceContainerCache* expected = nullptr;
        if (!seen.compare_exchange_strong(expected, cache) && expected != cache) ++mismatches;
        if (t % 2 == 0) {
          writeFlag(*owner, i % 2 == 0);
        } else {
          (void)owner->isDebugMode();
          (void)owner->recent();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
}

TEST(PersistenceContainerCacheTest, KeysByIdentityOrValueAndValuesByType) {
  PersistenceContainerCache cache;
  int a = 0;
  int b = 0;
  int calls = 0;
  auto factory = [&] { return ++calls; };
  EXPECT_EQ(cache.getCached<int>(&a, factory), 1);
  EXPECT_EQ(cache.getCached<int>(&a, factory), 1);
  EXPECT_EQ(cache.getCached<int>(&b, factory), 2);
  EXPECT_EQ(cache.getCached<std::string>(&a, [] { return std::string("text"); }), "text")
      << "a value of another type is a miss and is replaced";
  EXPECT_EQ(cache.getCached<int>(&a, factory), 3);

  using Key = PersistenceContainerCache::Key;
  cache.setCached(std::string("x"), Key::value(std::string("name")));
  EXPECT_EQ(cache.getCached<std::string>(Key::value(std::string("name")), [] { return std::string("miss"); }), "x");
  EXPECT_EQ(cache.getCached<std::string>(Key::value(42), [] { return std::string("miss"); }), "miss");
  cache.removeCached(Key::value(std::string("name")));
  EXPECT_EQ(cache.getCached<std::string>(Key::value(std::string("name")), [] { return std::string("again"); }), "again");
  cache.removeCached(&b);
  EXPECT_EQ(cache.getCached<int>(&b, factory), 4);
}

}  // namespace
}  // namespace lx::utils
