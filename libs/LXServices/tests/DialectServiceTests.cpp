#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Async.h"
#include "LXFoundation/Tasks/LXTaskError.h"
#include "LXServices/Services/Dialect/DialectService.h"
#include "LXServices/Services/Properties/PropertiesService.h"
#include "support/ClientTestNetwork.h"

namespace lx::services {
namespace {

using coremodel::CapiDialect;
using foundation::GenericError;
using foundation::LogLevel;
using foundation::Logger;
using foundation::LXAsyncTask;
using foundation::LXTask;
using platform::foundation::Date;
using testing::awaitTaskResult;
using testing::pumpMainUntil;

constexpr double kHour = 3600.0;

// A server copy whose requests the test answers by hand.
class FakeStorage final : public DialectServiceStorage {
 public:
  std::vector<std::shared_ptr<LXAsyncTask<DialectSettings>>> fetches;
  std::vector<CapiDialect> saved;
  std::vector<std::shared_ptr<LXAsyncTask<void>>> saves;

  std::shared_ptr<LXTask<DialectSettings>> getDialect() override {
    auto task = std::make_shared<LXAsyncTask<DialectSettings>>();
    task->start();
    fetches.push_back(task);
    return task;
  }
  std::shared_ptr<LXTask<void>> setDialect(CapiDialect dialect) override {
    auto task = std::make_shared<LXAsyncTask<void>>();
    task->start();
    saved.push_back(dialect);
    saves.push_back(task);
    return task;
  }
};

class MemoryPreferences final : public DialectServicePreferences {
 public:
  std::optional<CapiDialect> storedDialect;
  bool locked = false;
  std::optional<Date> checkDate;
  int writes = 0;

  std::optional<CapiDialect> dialect() const override { return storedDialect; }
  void setDialect(std::optional<CapiDialect> value) override {
    storedDialect = value;
    ++writes;
  }
  bool isDialectLocked() const override { return locked; }
  void setIsDialectLocked(bool value) override {
    locked = value;
    ++writes;
  }
  std::optional<Date> lastDialectCheckDate() const override { return checkDate; }
  void setLastDialectCheckDate(std::optional<Date> date) override {
    checkDate = date;
    ++writes;
  }
};

class RecordingListener final : public DialectServiceListener {
 public:
  std::vector<CapiDialect> received;
  void dialectService(DialectService&, CapiDialect dialect) override { received.push_back(dialect); }
};

struct LogLine {
  std::string category;
  LogLevel level;
  std::string text;
};

class RecordingLogSender final : public foundation::LogSender {
 public:
  bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<foundation::LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t, std::string_view) override {
    std::lock_guard guard(mutex_);
    lines_.push_back({name.rawValue, level, message.fullDescription()});
  }
  std::vector<LogLine> lines() const {
    std::lock_guard guard(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

// Runs every block queued on the main queue so far.
void drainMain() {
  bool reached = false;
  platform::foundation::DispatchQueue::main().async([&reached] { reached = true; });
  ASSERT_TRUE(pumpMainUntil([&reached] { return reached; }));
}

TEST(DialectLocaleDefaultTests, IdentifiersMapExactlyAndEverythingElseIsAmerican) {
  const struct {
    const char* identifier;
    CapiDialect dialect;
  } cases[] = {
      {"en_US", CapiDialect::american},    {"en_GB", CapiDialect::british},     {"en_BZ", CapiDialect::british},
      {"en_IE", CapiDialect::british},     {"en_CA", CapiDialect::canadian},    {"fr_CA", CapiDialect::canadian},
      {"en_AU", CapiDialect::australian},  {"en_NZ", CapiDialect::australian},  {"en_IN", CapiDialect::indian},
      {"de_DE", CapiDialect::american},    {"fr_FR", CapiDialect::american},    {"en", CapiDialect::american},
      {"en_gb", CapiDialect::american},    {"en-GB", CapiDialect::american},    {"en_GB_POSIX", CapiDialect::american},
      {"", CapiDialect::american},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localeDefaultDialect(c.identifier), c.dialect) << '"' << c.identifier << '"';
  }
}

class DialectServiceTests : public ::testing::Test {
 protected:
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::shared_ptr<RecordingLogSender> log = std::make_shared<RecordingLogSender>();
  std::shared_ptr<foundation::LogSender> previousSender = Logger::logSender();
  std::shared_ptr<FakeStorage> storage = std::make_shared<FakeStorage>();
  std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  std::string locale = "en_US";

  DialectServiceTests() { Logger::setLogSender(log); }
  ~DialectServiceTests() override { Logger::setLogSender(previousSender); }

  // A service over the preferences as they stand, with `listener` registered; its first
  // notification has run and is forgotten.
  std::shared_ptr<DialectServiceImpl> makeService() {
    auto service = DialectServiceImpl::make(preferences, storage, [this] { return locale; });
    service->listeners().add(listener);
    drainMain();
    listener->received.clear();
    preferences->writes = 0;
    return service;
  }
  void keep(CapiDialect dialect, bool locked) {
    preferences->storedDialect = dialect;
    preferences->locked = locked;
  }
};

TEST_F(DialectServiceTests, FirstRunKeepsTheLocaleDefaultAndTellsOnce) {
  locale = "en_NZ";
  auto service = DialectServiceImpl::make(preferences, storage, [this] { return locale; });
  service->listeners().add(listener);  // before the main queue runs: still told
  EXPECT_EQ(service->dialect(), CapiDialect::australian);
  EXPECT_FALSE(service->isLocked());
  EXPECT_EQ(preferences->storedDialect, CapiDialect::australian);
  EXPECT_FALSE(preferences->locked);
  EXPECT_FALSE(preferences->checkDate);
  drainMain();
  EXPECT_EQ(listener->received, std::vector<CapiDialect>{CapiDialect::australian});
  EXPECT_TRUE(storage->fetches.empty());
  EXPECT_TRUE(storage->saved.empty());
}

TEST_F(DialectServiceTests, StoredValuesWinOverTheLocaleAndAreNotRewritten) {
  locale = "en_IN";
  keep(CapiDialect::british, true);
  auto service = DialectServiceImpl::make(preferences, storage, [this] { return locale; });
  service->listeners().add(listener);
  EXPECT_EQ(service->dialect(), CapiDialect::british);
  EXPECT_TRUE(service->isLocked());
  EXPECT_EQ(preferences->writes, 0);
  drainMain();
  EXPECT_EQ(listener->received, std::vector<CapiDialect>{CapiDialect::british});

  // reinit takes the preferences again; a change of the lock alone tells nobody.
  listener->received.clear();
  preferences->locked = false;
  service->reinitDialect();
  EXPECT_FALSE(service->isLocked());
  preferences->storedDialect = CapiDialect::indian;
  service->reinitDialect();
  EXPECT_EQ(service->dialect(), CapiDialect::indian);
  drainMain();
  EXPECT_EQ(listener->received, std::vector<CapiDialect>{CapiDialect::indian});
}

TEST_F(DialectServiceTests, SetDialectKeepsAtOnceAndDatesTheCheckOnlyOnceSaved) {
  keep(CapiDialect::american, true);
  auto service = makeService();
  auto task = service->setDialect(CapiDialect::british);
  EXPECT_EQ(service->dialect(), CapiDialect::british);
  EXPECT_TRUE(service->isLocked());  // the lock is written back, not checked
  EXPECT_EQ(preferences->storedDialect, CapiDialect::british);
  EXPECT_TRUE(preferences->locked);
  EXPECT_EQ(storage->saved, std::vector<CapiDialect>{CapiDialect::british});
  drainMain();
  EXPECT_FALSE(preferences->checkDate);
  EXPECT_EQ(listener->received, std::vector<CapiDialect>{CapiDialect::british});

  clock.advance(5.0);
  storage->saves[0]->resolve();
  EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::british);
  EXPECT_EQ(preferences->checkDate, Date::now());
  EXPECT_TRUE(log->lines().empty());
}

TEST_F(DialectServiceTests, SetDialectWithTheCurrentDialectSavesButTellsNobody) {
  keep(CapiDialect::canadian, false);
  auto service = makeService();
  auto task = service->setDialect(CapiDialect::canadian);
  EXPECT_EQ(preferences->writes, 2);
  EXPECT_EQ(storage->saved, std::vector<CapiDialect>{CapiDialect::canadian});
  storage->saves[0]->resolve();
  EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::canadian);
  drainMain();
  EXPECT_TRUE(listener->received.empty());
}

TEST_F(DialectServiceTests, AFailedSaveRestoresTheOldDialectLogsAndFails) {
  keep(CapiDialect::british, true);
  auto service = makeService();
  auto task = service->setDialect(CapiDialect::indian);
  const GenericError error("offline");
  storage->saves[0]->reject(error);
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->is<GenericError>());

  EXPECT_EQ(service->dialect(), CapiDialect::british);
  EXPECT_TRUE(service->isLocked());
  EXPECT_EQ(preferences->storedDialect, CapiDialect::british);
  EXPECT_TRUE(preferences->locked);
  EXPECT_FALSE(preferences->checkDate);
  // Told twice: of the change (its block ran before the answer came) and of the roll-back.
  drainMain();
  EXPECT_EQ(listener->received, (std::vector<CapiDialect>{CapiDialect::indian, CapiDialect::british}));

  const auto lines = log->lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::error);
  EXPECT_EQ(lines[0].category, Logger::Name::network().rawValue);
  EXPECT_EQ(lines[0].text, "Could not save dialect: indian, restored old value: british, error: " +
                               foundation::logDescriptionOrSelf(error));
}

TEST_F(DialectServiceTests, AFailedSaveDoesNotUndoALaterChange) {
  keep(CapiDialect::british, false);
  auto service = makeService();
  auto first = service->setDialect(CapiDialect::indian);
  auto second = service->setDialect(CapiDialect::canadian);
  storage->saves[0]->reject(GenericError("offline"));
  EXPECT_TRUE(awaitTaskResult(first).isFailure());
  // One block per change, each telling the dialect current when it runs.
  drainMain();
  EXPECT_EQ(listener->received, (std::vector<CapiDialect>{CapiDialect::canadian, CapiDialect::canadian}));
  EXPECT_EQ(service->dialect(), CapiDialect::canadian);
  EXPECT_EQ(preferences->storedDialect, CapiDialect::canadian);
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].text.rfind("Could not save dialect: indian, kept the later value: canadian, error: ", 0),
            0u)
      << log->lines()[0].text;

  storage->saves[1]->resolve();
  EXPECT_EQ(awaitTaskResult(second).get(), CapiDialect::canadian);
  EXPECT_EQ(service->dialect(), CapiDialect::canadian);
}

TEST_F(DialectServiceTests, AReloadKeepsTheServersSettingsAndALockChangeAloneTellsNobody) {
  auto service = makeService();
  clock.advance(kHour);
  auto task = service->reloadDialect();
  storage->fetches[0]->resolve(DialectSettings{CapiDialect::canadian, true});
  EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::canadian);
  EXPECT_EQ(service->dialect(), CapiDialect::canadian);
  EXPECT_TRUE(service->isLocked());
  EXPECT_EQ(preferences->storedDialect, CapiDialect::canadian);
  EXPECT_TRUE(preferences->locked);
  EXPECT_EQ(preferences->checkDate, Date::now());
  drainMain();
  EXPECT_EQ(listener->received, std::vector<CapiDialect>{CapiDialect::canadian});

  task = service->reloadDialect();
  storage->fetches[1]->resolve(DialectSettings{CapiDialect::canadian, false});
  EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::canadian);
  EXPECT_FALSE(service->isLocked());
  EXPECT_FALSE(preferences->locked);
  drainMain();
  EXPECT_EQ(listener->received.size(), 1u);
  EXPECT_TRUE(storage->saved.empty());
}

TEST_F(DialectServiceTests, AReloadWithoutADialectSavesTheLocaleDefault) {
  auto service = makeService();  // american, from en_US
  locale = "en_GB";
  auto task = service->reloadDialect();
  storage->fetches[0]->resolve(DialectSettings{std::nullopt, true});
  EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::british);
  EXPECT_EQ(storage->saved, std::vector<CapiDialect>{CapiDialect::british});
  EXPECT_EQ(preferences->storedDialect, CapiDialect::british);
  EXPECT_FALSE(service->isLocked());
  EXPECT_FALSE(preferences->checkDate);  // only once the save succeeded
  storage->saves[0]->resolve();
  ASSERT_TRUE(pumpMainUntil([&] { return preferences->checkDate.has_value(); }));
}

TEST_F(DialectServiceTests, AFailedReloadChangesAndLogsNothing) {
  keep(CapiDialect::indian, true);
  auto service = makeService();
  auto task = service->reloadDialect();
  storage->fetches[0]->reject(GenericError("bad gateway"));
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->is<GenericError>());
  EXPECT_EQ(service->dialect(), CapiDialect::indian);
  EXPECT_TRUE(service->isLocked());
  EXPECT_EQ(preferences->writes, 0);
  EXPECT_TRUE(log->lines().empty());
  EXPECT_TRUE(storage->saved.empty());
}

TEST_F(DialectServiceTests, ReloadIfNeededAsksOnlyWhenTheLastCheckIsOutside24Hours) {
  const struct {
    const char* name;
    std::optional<double> checkedAgo;
    bool requests;
  } cases[] = {
      {"23 hours ago", 23 * kHour, false},
      {"just now", 0.0, false},
      {"exactly 24 hours ago", 24 * kHour, true},
      {"25 hours ago", 25 * kHour, true},
      {"in the future", -1 * kHour, true},
      {"never", std::nullopt, true},
  };
  keep(CapiDialect::australian, false);
  auto service = makeService();
  clock.advance(100 * kHour);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storage->fetches.clear();
    preferences->checkDate = c.checkedAgo ? std::optional<Date>(Date::now().addingTimeInterval(-*c.checkedAgo))
                                          : std::nullopt;
    auto task = service->reloadDialectIfNeeded();
    EXPECT_EQ(storage->fetches.size(), c.requests ? 1u : 0u);
    if (!c.requests) {
      EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::australian);
    } else {
      storage->fetches[0]->resolve(DialectSettings{CapiDialect::australian, false});
      EXPECT_EQ(awaitTaskResult(task).get(), CapiDialect::australian);
    }
  }
}

TEST_F(DialectServiceTests, AReleasedServiceSkipsItsStepsButStillLogsAFailedSave) {
  keep(CapiDialect::british, false);
  auto service = makeService();
  auto save = service->setDialect(CapiDialect::indian);
  auto reload = service->reloadDialect();
  preferences->writes = 0;
  service.reset();

  storage->saves[0]->reject(GenericError("offline"));
  EXPECT_TRUE(awaitTaskResult(save).isFailure());
  EXPECT_EQ(preferences->storedDialect, CapiDialect::indian);  // no roll-back
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].text.rfind("Could not save dialect: indian, restored old value: british, error: ", 0), 0u);

  storage->fetches[0]->resolve(DialectSettings{CapiDialect::canadian, true});
  const auto result = awaitTaskResult(reload);
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(foundation::LXTaskError::ownerDeallocated));
  EXPECT_EQ(preferences->writes, 0);
  drainMain();
  EXPECT_TRUE(listener->received.empty());
}

// ---- The network storage over fakes of its two clients.

class FakeConfigAPI final : public DialectConfigAPIService {
 public:
  std::vector<std::shared_ptr<LXAsyncTask<DialectSettings>>> fetches;
  std::shared_ptr<LXTask<DialectSettings>> getDialectSettings() override {
    auto task = std::make_shared<LXAsyncTask<DialectSettings>>();
    task->start();
    fetches.push_back(task);
    return task;
  }
};

class FakeProperties final : public PropertiesService {
 public:
  std::string value;
  std::vector<std::string> read;
  std::shared_ptr<LXTask<std::string>> getProperty(const std::string& name) override {
    read.push_back(name);
    return LXTask<std::string>::success(value);
  }
  std::shared_ptr<LXTask<void>> setProperty(const std::string&, const std::string&) override {
    return LXTask<void>::success();
  }
  std::shared_ptr<LXTask<PropertiesDictionary>> getAllProperties() override {
    return LXTask<PropertiesDictionary>::success(PropertiesDictionary{});
  }
};

TEST(DialectServiceNetworkStorageTests, OnlyAnExactDialectTextOfThePropertyCounts) {
  const struct {
    const char* text;
    std::optional<CapiDialect> dialect;
  } cases[] = {
      {"british", CapiDialect::british}, {"indian", CapiDialect::indian}, {"British", std::nullopt},
      {"\"british\"", std::nullopt},     {" british", std::nullopt},      {"1", std::nullopt},
      {"", std::nullopt},
  };
  auto api = std::make_shared<FakeConfigAPI>();
  auto properties = std::make_shared<FakeProperties>();
  auto storage = DialectServiceNetworkStorage::make(properties, api);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    api->fetches.clear();
    properties->value = c.text;
    auto task = storage->getDialect();
    api->fetches[0]->resolve(DialectSettings{std::nullopt, true});
    EXPECT_EQ(awaitTaskResult(task).get(), (DialectSettings{c.dialect, false}));
  }
  EXPECT_EQ(properties->read.back(), "dialectStrong");
}

TEST(DialectServiceNetworkStorageTests, AReleasedStorageFailsTheRead) {
  auto api = std::make_shared<FakeConfigAPI>();
  auto properties = std::make_shared<FakeProperties>();
  auto storage = DialectServiceNetworkStorage::make(properties, api);
  auto task = storage->getDialect();
  storage.reset();
  api->fetches[0]->resolve(DialectSettings{CapiDialect::british, false});
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(foundation::LXTaskError::ownerDeallocated));
  EXPECT_TRUE(properties->read.empty());
}

}  // namespace
}  // namespace lx::services
