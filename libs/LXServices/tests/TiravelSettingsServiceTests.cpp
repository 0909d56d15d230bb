#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Foundation/Clock.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXServices/Services/Tiravel/TiravelSettingsService.h"
#include "support/ClientTestNetwork.h"

namespace lx::services {
namespace {

using foundation::LXAsyncTask;
using platform::foundation::Date;
using testing::awaitTaskResult;
using testing::pumpMainUntil;

// A configuration client whose requests the test answers by hand.
class FakeTiravelConfigAPI final : public TiravelConfigAPIService {
 public:
  std::vector<std::shared_ptr<LXAsyncTask<TiravelSettings>>> fetches;
  std::vector<TiravelSettingsUpdate> updates;
  std::vector<std::shared_ptr<LXAsyncTask<void>>> changes;

  std::shared_ptr<foundation::LXTask<TiravelSettings>> getTiravelSettings() override {
    auto task = std::make_shared<LXAsyncTask<TiravelSettings>>();
    task->start();
    fetches.push_back(task);
    return task;
  }
  std::shared_ptr<foundation::LXTask<void>> setTiravelSettings(const TiravelSettingsUpdate& update) override {
    auto task = std::make_shared<LXAsyncTask<void>>();
    task->start();
    updates.push_back(update);
    changes.push_back(task);
    return task;
  }
};

class MemoryPreferences final : public TiravelSettingsServicePreferences {
 public:
  std::optional<TiravelSettings> settings;
  std::optional<Date> checkDate;
  int settingsWrites = 0;

  std::optional<TiravelSettings> tiravelSettings() const override { return settings; }
  void setTiravelSettings(std::optional<TiravelSettings> value) override {
    settings = std::move(value);
    ++settingsWrites;
  }
  std::optional<Date> lastTiravelSettingsCheckDate() const override { return checkDate; }
  void setLastTiravelSettingsCheckDate(std::optional<Date> date) override { checkDate = date; }
};

class RecordingListener final : public TiravelSettingsServiceListener {
 public:
  std::vector<TiravelSettings> received;
  void tiravelSettingsService(TiravelSettingsService&, const TiravelSettings& settings) override {
    received.push_back(settings);
  }
};

const TiravelSettings kOnRewriteOnly{true, TiravelStatus::enabled(), {true, false}};

class TiravelSettingsServiceTests : public ::testing::Test {
 protected:
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::shared_ptr<FakeTiravelConfigAPI> api = std::make_shared<FakeTiravelConfigAPI>();
  std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
  std::shared_ptr<TiravelSettingsServiceImpl> service = TiravelSettingsServiceImpl::make(api, preferences);
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();

  void SetUp() override { service->listeners().add(listener); }

  // Keeps `settings` as if fetched at the current time.
  void keep(const TiravelSettings& settings) {
    preferences->settings = settings;
    preferences->checkDate = Date::now();
    preferences->settingsWrites = 0;
  }
};

TEST_F(TiravelSettingsServiceTests, WithNothingKeptEveryGetterAnswersTheDefaults) {
  EXPECT_EQ(service->settings(), defaultTiravelSettings());
  EXPECT_EQ(defaultTiravelSettings(), (TiravelSettings{false, TiravelStatus{"NOT_AVAILABLE"}, {false, false}}));
  EXPECT_FALSE(service->isTiravelEnabled());
  EXPECT_FALSE(service->isTiravelInlineRewriteEnabled());
  EXPECT_FALSE(service->isTiravelInlineQuickReplyEnabled());
  EXPECT_EQ(service->tiravelStatus().rawValue, "NOT_AVAILABLE");

  keep(kOnRewriteOnly);
  EXPECT_TRUE(service->isTiravelEnabled());
  EXPECT_TRUE(service->isTiravelInlineRewriteEnabled());
  EXPECT_FALSE(service->isTiravelInlineQuickReplyEnabled());
  EXPECT_EQ(service->tiravelStatus(), TiravelStatus::enabled());
}

TEST_F(TiravelSettingsServiceTests, AFetchKeepsAndTellsOnlyWhatChanged) {
  // First fetch: nothing kept, so even the defaults count as a change.
  auto first = service->refreshSettings();
  ASSERT_EQ(api->fetches.size(), 1u);
  api->fetches[0]->resolve(defaultTiravelSettings());
  ASSERT_TRUE(awaitTaskResult(first).isSuccess());
  EXPECT_EQ(listener->received.size(), 1u);
  ASSERT_TRUE(preferences->checkDate);

  // Same settings later: the check date moves on, nobody is told, nothing is written.
  clock.advance(60.0);
  const int writes = preferences->settingsWrites;
  auto same = service->refreshSettings();
  api->fetches[1]->resolve(defaultTiravelSettings());
  ASSERT_TRUE(awaitTaskResult(same).isSuccess());
  EXPECT_EQ(preferences->checkDate->timeIntervalSinceReferenceDate(), Date::now().timeIntervalSinceReferenceDate());
  EXPECT_EQ(preferences->settingsWrites, writes);
  EXPECT_EQ(listener->received.size(), 1u);

  // Only the status text differs: kept and told.
  auto changed = service->refreshSettings();
  const TiravelSettings optedOut{false, TiravelStatus{"SOME_NEW_STATUS"}, {false, false}};
  api->fetches[2]->resolve(optedOut);
  EXPECT_EQ(awaitTaskResult(changed).get(), optedOut);
  ASSERT_EQ(listener->received.size(), 2u);
  EXPECT_EQ(listener->received[1], optedOut);
  EXPECT_EQ(preferences->settings, optedOut);
}

TEST_F(TiravelSettingsServiceTests, AFailedFetchChangesNothing) {
  keep(kOnRewriteOnly);
  const auto checked = preferences->checkDate;
  clock.advance(9 * 3600.0);
  auto task = service->refreshSettings();
  api->fetches[0]->reject(foundation::GenericError("offline"));
  const auto result = awaitTaskResult(task);
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->is<foundation::GenericError>());
  EXPECT_EQ(preferences->settings, kOnRewriteOnly);
  EXPECT_EQ(preferences->checkDate->timeIntervalSinceReferenceDate(), checked->timeIntervalSinceReferenceDate());
  EXPECT_TRUE(listener->received.empty());
}

TEST_F(TiravelSettingsServiceTests, RefreshIfNeededFetchesOnlyAfterEightHoursOrWithADateInTheFuture) {
  keep(kOnRewriteOnly);
  clock.advance(7 * 3600.0);
  EXPECT_EQ(awaitTaskResult(service->refreshSettingsIfNeeded()).get(), kOnRewriteOnly);
  EXPECT_TRUE(api->fetches.empty());

  clock.advance(2 * 3600.0);
  auto late = service->refreshSettingsIfNeeded();
  ASSERT_EQ(api->fetches.size(), 1u);
  api->fetches[0]->resolve(kOnRewriteOnly);
  ASSERT_TRUE(awaitTaskResult(late).isSuccess());

  preferences->checkDate =
      Date::fromTimeIntervalSinceReferenceDate(Date::now().timeIntervalSinceReferenceDate() + 60.0);
  (void)service->refreshSettingsIfNeeded();
  EXPECT_EQ(api->fetches.size(), 2u);
  api->fetches[1]->resolve(kOnRewriteOnly);
  pumpMainUntil([&] { return api->fetches[1]->isFinished(); });
}

TEST_F(TiravelSettingsServiceTests, AChangeSendsTheKeptSettingsWithOneValueReplaced) {
  keep(kOnRewriteOnly);
  auto task = service->setInlineQuickReplyEnabled(true);
  ASSERT_EQ(api->updates.size(), 1u);
  EXPECT_EQ(api->updates[0], (TiravelSettingsUpdate{true, {true, true}}));
  EXPECT_TRUE(listener->received.empty());
  api->changes[0]->resolve();
  ASSERT_TRUE(awaitTaskResult(task).isSuccess());
  const TiravelSettings expected{true, TiravelStatus::enabled(), {true, true}};
  EXPECT_EQ(preferences->settings, expected);
  ASSERT_EQ(listener->received.size(), 1u);
  EXPECT_EQ(listener->received[0], expected);

  // A value already kept is still sent, and tells nobody.
  auto again = service->setTiravelEnabled(true);
  ASSERT_EQ(api->updates.size(), 2u);
  EXPECT_EQ(api->updates[1], (TiravelSettingsUpdate{true, {true, true}}));
  api->changes[1]->resolve();
  ASSERT_TRUE(awaitTaskResult(again).isSuccess());
  EXPECT_EQ(listener->received.size(), 1u);

  // A failed change keeps what was kept.
  auto failed = service->setInlineRewriteEnabled(false);
  EXPECT_EQ(api->updates[2], (TiravelSettingsUpdate{true, {false, true}}));
  api->changes[2]->reject(foundation::GenericError("refused"));
  EXPECT_TRUE(awaitTaskResult(failed).isFailure());
  EXPECT_EQ(preferences->settings, expected);
  EXPECT_EQ(listener->received.size(), 1u);
}

TEST_F(TiravelSettingsServiceTests, QuickSuccessiveChangesAreSentInTurnFromTheLatestSettings) {
  keep(kOnRewriteOnly);
  auto enable = service->setInlineQuickReplyEnabled(true);
  auto disableRewrite = service->setInlineRewriteEnabled(false);
  auto disableAll = service->setTiravelEnabled(false);
  // Only the first is on its way.
  ASSERT_EQ(api->updates.size(), 1u);

  api->changes[0]->resolve();
  ASSERT_TRUE(pumpMainUntil([&] { return api->updates.size() == 2u; }));
  // Built after the first change was kept: quick reply stays on.
  EXPECT_EQ(api->updates[1], (TiravelSettingsUpdate{true, {false, true}}));

  // A failure in the middle does not stop the next one, which is built without it.
  api->changes[1]->reject(foundation::GenericError("refused"));
  ASSERT_TRUE(pumpMainUntil([&] { return api->updates.size() == 3u; }));
  EXPECT_EQ(api->updates[2], (TiravelSettingsUpdate{false, {true, true}}));
  api->changes[2]->resolve();

  EXPECT_TRUE(awaitTaskResult(enable).isSuccess());
  EXPECT_TRUE(awaitTaskResult(disableRewrite).isFailure());
  EXPECT_TRUE(awaitTaskResult(disableAll).isSuccess());
  EXPECT_EQ(preferences->settings, (TiravelSettings{false, TiravelStatus::enabled(), {true, true}}));
  EXPECT_EQ(listener->received.size(), 2u);
}

TEST_F(TiravelSettingsServiceTests, ReleasedWhileARequestRunsSkipsTheStepsAfterIt) {
  keep(kOnRewriteOnly);
  const auto checked = preferences->checkDate;
  auto fetch = service->refreshSettings();
  auto change = service->setTiravelEnabled(false);
  service.reset();
  clock.advance(10.0);

  const TiravelSettings fetched{false, TiravelStatus::optedOutByUser(), {false, false}};
  api->fetches[0]->resolve(fetched);
  api->changes[0]->resolve();
  // The fetch still yields what was fetched; nothing is kept and nobody is told.
  EXPECT_EQ(awaitTaskResult(fetch).get(), fetched);
  EXPECT_TRUE(awaitTaskResult(change).isSuccess());
  EXPECT_EQ(preferences->settings, kOnRewriteOnly);
  EXPECT_EQ(preferences->checkDate->timeIntervalSinceReferenceDate(), checked->timeIntervalSinceReferenceDate());
  EXPECT_TRUE(listener->received.empty());
}

TEST_F(TiravelSettingsServiceTests, ResetKeepsTheDefaultsSilentlyAndTheNextCheckFetches) {
  keep(kOnRewriteOnly);
  service->resetSettingsLocally();
  EXPECT_EQ(preferences->settings, defaultTiravelSettings());
  EXPECT_FALSE(preferences->checkDate);
  EXPECT_FALSE(service->isTiravelEnabled());
  EXPECT_TRUE(listener->received.empty());

  auto task = service->refreshSettingsIfNeeded();
  ASSERT_EQ(api->fetches.size(), 1u);
  api->fetches[0]->resolve(defaultTiravelSettings());
  ASSERT_TRUE(awaitTaskResult(task).isSuccess());
  EXPECT_TRUE(listener->received.empty());
}

}  // namespace
}  // namespace lx::services
