#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXServices/Services/SuggestionBundles/SuggestionBundlesSettingsService.h"
#include "support/ClientTestNetwork.h"

namespace lx::services {
namespace {

using foundation::LXAsyncTask;
using testing::awaitTaskResult;
using Status = SuggestionBundlesSettings::CorrectnessFSRStatus;
using Update = SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate;
using ServiceError = SuggestionBundlesSettingsServiceImpl::Error;

class FakeSuggestionBundlesConfigAPI final : public SuggestionBundlesConfigAPIService {
 public:
  std::vector<std::shared_ptr<LXAsyncTask<SuggestionBundlesSettings>>> fetches;
  std::vector<SuggestionBundlesSettingsUpdate> updates;
  std::vector<std::shared_ptr<LXAsyncTask<void>>> changes;

  std::shared_ptr<foundation::LXTask<SuggestionBundlesSettings>> getSuggestionBundlesSettings() override {
    auto task = std::make_shared<LXAsyncTask<SuggestionBundlesSettings>>();
    task->start();
    fetches.push_back(task);
    return task;
  }
  std::shared_ptr<foundation::LXTask<void>> setSuggestionBundlesSettings(
      const SuggestionBundlesSettingsUpdate& update) override {
    auto task = std::make_shared<LXAsyncTask<void>>();
    task->start();
    updates.push_back(update);
    changes.push_back(task);
    return task;
  }
};

class CountingListener final : public SuggestionBundlesSettingsServiceListener {
 public:
  int updates = 0;
  void suggestionBundlesSettingsServiceDidUpdate(SuggestionBundlesSettingsService&) override { ++updates; }
};

class SuggestionBundlesSettingsServiceTests : public ::testing::Test {
 protected:
  std::shared_ptr<FakeSuggestionBundlesConfigAPI> api = std::make_shared<FakeSuggestionBundlesConfigAPI>();
  std::shared_ptr<SuggestionBundlesSettingsServiceImpl> service = SuggestionBundlesSettingsServiceImpl::make(api);
  std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();

  void SetUp() override { service->listeners().add(listener); }

  void fetch(const Status& status) {
    auto task = service->refreshSettings();
    api->fetches.back()->resolve(SuggestionBundlesSettings{status});
    ASSERT_TRUE(awaitTaskResult(task).isSuccess());
  }
};

TEST_F(SuggestionBundlesSettingsServiceTests, ChangesAreRefusedBeforeAFetchAndWhileNotAvailable) {
  EXPECT_FALSE(service->settings());
  const auto early = awaitTaskResult(service->setCorrectnessFSRSuggestionBundles(true));
  ASSERT_TRUE(early.isFailure());
  EXPECT_TRUE(early.error()->matches(ServiceError(ServiceError::settingsWereNotFetchedFromTheServer)));

  fetch(Status::notAvailable());
  for (const bool enabled : {true, false}) {
    const auto refused = awaitTaskResult(service->setCorrectnessFSRSuggestionBundles(enabled));
    ASSERT_TRUE(refused.isFailure());
    EXPECT_TRUE(refused.error()->matches(ServiceError(ServiceError::settingNotAvailableToUser)));
  }
  EXPECT_TRUE(api->updates.empty());
  EXPECT_EQ(listener->updates, 0);
  EXPECT_EQ(ServiceError(ServiceError::settingNotAvailableToUser).errorCode(), 1);
}

TEST_F(SuggestionBundlesSettingsServiceTests, AFetchReplacesTheSettingsSilently) {
  fetch(Status::optedOutByUser());
  fetch(Status{"SOMETHING_NEW"});
  EXPECT_EQ(service->settings(), SuggestionBundlesSettings{Status{"SOMETHING_NEW"}});
  EXPECT_EQ(listener->updates, 0);

  auto failed = service->refreshSettings();
  api->fetches.back()->reject(foundation::GenericError("offline"));
  EXPECT_TRUE(awaitTaskResult(failed).isFailure());
  EXPECT_EQ(service->settings(), SuggestionBundlesSettings{Status{"SOMETHING_NEW"}});
}

TEST_F(SuggestionBundlesSettingsServiceTests, ASuccessfulChangeKeepsTheNewStatusAndTellsOnlyWhenItChanged) {
  fetch(Status::optedOutByUser());
  auto enable = service->setCorrectnessFSRSuggestionBundles(true);
  ASSERT_EQ(api->updates.size(), 1u);
  EXPECT_EQ(api->updates[0].correctnessFullSentenceRewrites, Update::enabled);
  api->changes[0]->resolve();
  ASSERT_TRUE(awaitTaskResult(enable).isSuccess());
  EXPECT_EQ(service->settings()->correctnessFullSentenceRewrites, Status::enabled());
  EXPECT_EQ(listener->updates, 1);

  // The same status again: sent, kept, nobody told.
  auto again = service->setCorrectnessFSRSuggestionBundles(true);
  api->changes[1]->resolve();
  ASSERT_TRUE(awaitTaskResult(again).isSuccess());
  EXPECT_EQ(listener->updates, 1);

  // A failed change keeps the status.
  auto failed = service->setCorrectnessFSRSuggestionBundles(false);
  EXPECT_EQ(api->updates[2].correctnessFullSentenceRewrites, Update::optedOut);
  api->changes[2]->reject(foundation::GenericError("refused"));
  EXPECT_TRUE(awaitTaskResult(failed).isFailure());
  EXPECT_EQ(service->settings()->correctnessFullSentenceRewrites, Status::enabled());
  EXPECT_EQ(listener->updates, 1);
}

TEST_F(SuggestionBundlesSettingsServiceTests, AnUnknownStatusLetsTheChangeGoOn) {
  fetch(Status{"BETA"});
  auto task = service->setCorrectnessFSRSuggestionBundles(false);
  ASSERT_EQ(api->updates.size(), 1u);
  api->changes[0]->resolve();
  ASSERT_TRUE(awaitTaskResult(task).isSuccess());
  EXPECT_EQ(service->settings()->correctnessFullSentenceRewrites, Status::optedOutByUser());
  EXPECT_EQ(listener->updates, 1);
}

TEST_F(SuggestionBundlesSettingsServiceTests, ReleasedWhileARequestRunsSkipsTheStepsAfterIt) {
  fetch(Status::optedOutByUser());
  auto fetchTask = service->refreshSettings();
  auto change = service->setCorrectnessFSRSuggestionBundles(true);
  service.reset();
  api->fetches.back()->resolve(SuggestionBundlesSettings{Status::enabled()});
  api->changes[0]->resolve();
  EXPECT_EQ(awaitTaskResult(fetchTask).get(), SuggestionBundlesSettings{Status::enabled()});
  EXPECT_TRUE(awaitTaskResult(change).isSuccess());
  EXPECT_EQ(listener->updates, 0);
}

}  // namespace
}  // namespace lx::services
