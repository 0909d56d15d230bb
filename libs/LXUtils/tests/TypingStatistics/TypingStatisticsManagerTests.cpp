#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXUtils/Statistics/MockStatisticsStorage.h"
#include "LXUtils/TypingStatistics/TypingStatisticsManager.h"

namespace lx::utils {
namespace {

using namespace std::chrono_literals;
using platform::foundation::Date;
using platform::foundation::RunLoop;

const StatisticsStorageKey<TypingStatistics> statisticsKey("typingStatistics.json");
const StatisticsStorageKey<std::vector<TypingSession>> sessionsKey("typingSessions.json");

struct FixedSettings final : TypingStatisticsManagerSettings {
  double timeout = 5;
  std::int64_t limit = 10;
  [[nodiscard]] double typingSessionTimeout() const override { return timeout; }
  [[nodiscard]] std::int64_t lastTypingSessionsLimit() const override { return limit; }
};

class TypingStatisticsManagerTest : public ::testing::Test {
 protected:
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::shared_ptr<MockStatisticsStorage> storage = std::make_shared<MockStatisticsStorage>();
  std::shared_ptr<FixedSettings> settings = std::make_shared<FixedSettings>();
  int storageMade = 0;
  int settingsMade = 0;
  std::shared_ptr<TypingStatisticsManagerImpl> manager = std::make_shared<TypingStatisticsManagerImpl>(
      std::make_shared<TypingStatisticsManagerImpl::StorageProvider>(nullptr,
                                                                     [this]() -> std::shared_ptr<StatisticsStorage> {
                                                                       ++storageMade;
                                                                       return storage;
                                                                     }),
      std::make_shared<TypingStatisticsManagerImpl::SettingsProvider>(
          nullptr, [this]() -> std::shared_ptr<TypingStatisticsManagerSettings> {
            ++settingsMade;
            return settings;
          }));
  const Date start = Date::fromTimeIntervalSinceReferenceDate(800000000);

  // An event `offset` seconds after `start`.
  void track(double offset) { manager->trackTypingEvent(TypingEvent(TypingEvent::EventType::key("k"), start + offset)); }

  // Commits sessions of the given sizes, one after the other.
  void commitSessions(const std::vector<int>& sizes) {
    for (int size : sizes) {
      for (int i = 0; i < size; ++i) track(i);
      manager->commitActiveSession();
    }
  }

  TypingStatistics storedTotals() { return storage->load(statisticsKey, TypingStatistics::zero); }
  std::vector<TypingSession> storedSessions() { return storage->load(sessionsKey, {}); }

  // Pumps the main run loop until the stored totals count `characters`.
  bool waitForCharacters(std::int64_t characters) {
    return RunLoop::main().runUntil([&] { return storedTotals().totalCharactersTyped >= characters; });
  }
};

TEST_F(TypingStatisticsManagerTest, NothingIsReadBeforeItIsNeeded) {
  EXPECT_EQ(storageMade, 0);
  EXPECT_EQ(settingsMade, 0);
  EXPECT_EQ(manager->activeTypingSession(), ActiveTypingSession::empty);
  EXPECT_FALSE(manager->hasTypingSessionTimeout());
  EXPECT_EQ(manager->typingStatistics(), TypingStatistics::zero);
  EXPECT_TRUE(manager->lastTypingSessions().empty());
  EXPECT_EQ(storageMade, 1);
  EXPECT_EQ(settingsMade, 0);
}

TEST_F(TypingStatisticsManagerTest, ASessionEndsTheTimeOutAfterItsLastEvent) {
  for (int i = 0; i < 4; ++i) {
    if (i > 0) clock.advance(1s);
    track(i);
    RunLoop::main().runPending();
  }
  EXPECT_EQ(manager->activeTypingSession().events.size(), 4u);
  EXPECT_TRUE(manager->hasTypingSessionTimeout());

  clock.advance(4900ms);
  RunLoop::main().runPending();
  EXPECT_EQ(manager->activeTypingSession().events.size(), 4u);

  clock.advance(100ms);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return manager->activeTypingSession().events.empty(); }));
  EXPECT_FALSE(manager->hasTypingSessionTimeout());
  ASSERT_TRUE(waitForCharacters(4));
  EXPECT_EQ(storedSessions(), (std::vector<TypingSession>{{4, 3.0}}));
  EXPECT_EQ(storedTotals(), (TypingStatistics{4, 3.0}));
  EXPECT_EQ(manager->typingStatistics(), (TypingStatistics{4, 3.0}));
  EXPECT_EQ(manager->lastTypingSessions(), storedSessions());
}

TEST_F(TypingStatisticsManagerTest, ASingleEventFoldsAsOneCharacterInNoTime) {
  track(0);
  manager->commitActiveSession();
  EXPECT_TRUE(manager->activeTypingSession().events.empty());
  ASSERT_TRUE(waitForCharacters(1));
  EXPECT_EQ(storedSessions(), (std::vector<TypingSession>{{1, 0}}));
  EXPECT_EQ(storedTotals(), (TypingStatistics{1, 0}));
}

TEST_F(TypingStatisticsManagerTest, CommittingNothingStoresNothingAndKeepsTheTimeOut) {
  manager->commitActiveSession();
  RunLoop::main().runPending();
  EXPECT_EQ(storage->load(statisticsKey), std::nullopt);
  EXPECT_EQ(storage->load(sessionsKey), std::nullopt);

  track(0);
  manager->commitActiveSession();
  ASSERT_TRUE(waitForCharacters(1));
  manager->commitActiveSession();
  EXPECT_TRUE(manager->hasTypingSessionTimeout());

  // The time-out then finds the session empty and only ends itself.
  clock.advance(5s);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !manager->hasTypingSessionTimeout(); }));
  EXPECT_EQ(storedSessions().size(), 1u);
  EXPECT_EQ(storedTotals(), (TypingStatistics{1, 0}));
}

TEST_F(TypingStatisticsManagerTest, TheSessionListKeepsTheNewestWithinTheLimit) {
  struct Row {
    std::int64_t limit;
    std::vector<TypingSession> kept;
  };
  const std::vector<Row> rows = {
      {3, {{2, 1}, {3, 2}, {4, 3}}},
      {0, {}},
      {-2, {}},  // counts as 0
      {10, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
  };
  for (const auto& row : rows) {
    storage->remove(statisticsKey);
    storage->remove(sessionsKey);
    settings->limit = row.limit;
    commitSessions({1, 2, 3, 4});
    ASSERT_TRUE(waitForCharacters(10)) << row.limit;
    EXPECT_EQ(storedSessions(), row.kept) << row.limit;
    // The totals grow whatever the limit.
    EXPECT_EQ(storedTotals(), (TypingStatistics{10, 6})) << row.limit;
  }
}

TEST_F(TypingStatisticsManagerTest, FoldsInQuickSuccessionLoseNoSession) {
  settings->limit = 1000;
  constexpr int commits = 300;
  for (int i = 0; i < commits; ++i) {
    track(0);
    track(0.5);
    manager->commitActiveSession();
  }
  ASSERT_TRUE(waitForCharacters(2 * commits));
  EXPECT_EQ(storedTotals(), (TypingStatistics{2 * commits, 0.5 * commits}));
  EXPECT_EQ(storedSessions().size(), static_cast<std::size_t>(commits));
}

TEST_F(TypingStatisticsManagerTest, DroppingTheManagerCancelsTheTimeOutAndDiscardsTheSession) {
  track(0);
  track(1);
  manager.reset();
  clock.advance(10s);
  RunLoop::main().runPending();
  RunLoop::main().runPending();
  EXPECT_EQ(storage->load(statisticsKey), std::nullopt);
  EXPECT_EQ(storage->load(sessionsKey), std::nullopt);
}

TEST_F(TypingStatisticsManagerTest, ATimeOutOfNoLengthEndsTheSessionAtTheNextPass) {
  settings->timeout = 0;
  track(0);
  EXPECT_EQ(manager->activeTypingSession().events.size(), 1u);
  ASSERT_TRUE(waitForCharacters(1));
  EXPECT_TRUE(manager->activeTypingSession().events.empty());
}

TEST(MockTypingStatisticsManagerTest, ReportsNothingAndKeepsNothing) {
  MockTypingStatisticsManager manager;
  manager.trackTypingEvent(TypingEvent(TypingEvent::EventType::key("a"), Date()));
  manager.commitActiveSession();
  EXPECT_EQ(manager.typingStatistics(), TypingStatistics::zero);
  EXPECT_TRUE(manager.lastTypingSessions().empty());
  EXPECT_EQ(manager.activeTypingSession(), ActiveTypingSession::empty);
}

}  // namespace
}  // namespace lx::utils
