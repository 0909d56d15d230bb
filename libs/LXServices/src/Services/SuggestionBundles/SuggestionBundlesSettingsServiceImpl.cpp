#include <array>
#include <string_view>

#include "LXServices/Services/SuggestionBundles/SuggestionBundlesSettingsService.h"

namespace lx::services {

using foundation::LXTask;
using platform::foundation::OperationQueue;
using Impl = SuggestionBundlesSettingsServiceImpl;
using Update = SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate;
using Status = SuggestionBundlesSettings::CorrectnessFSRStatus;

namespace {
constexpr std::array<std::string_view, 2> kErrorCaseNames = {"settingsWereNotFetchedFromTheServer",
                                                             "settingNotAvailableToUser"};
constexpr foundation::CaseError::Table kErrorTable{"LXServices.SuggestionBundlesSettingsServiceImpl.Error",
                                                   "SuggestionBundlesSettingsServiceImpl.Error", kErrorCaseNames};
}  // namespace

Impl::Error::Error(Case value) : CaseError(kErrorTable, static_cast<int>(value)) {}
const Impl::Error Impl::Error::settingsWereNotFetchedFromTheServer(Case::settingsWereNotFetchedFromTheServer);
const Impl::Error Impl::Error::settingNotAvailableToUser(Case::settingNotAvailableToUser);

std::shared_ptr<Impl> Impl::make(std::shared_ptr<SuggestionBundlesConfigAPIService> configAPIService) {
  return std::shared_ptr<Impl>(new Impl(std::move(configAPIService)));
}

Impl::SuggestionBundlesSettingsServiceImpl(std::shared_ptr<SuggestionBundlesConfigAPIService> configAPIService)
    : configAPIService_(std::move(configAPIService)) {}

std::shared_ptr<LXTask<SuggestionBundlesSettings>> Impl::refreshSettings() {
  return configAPIService_->getSuggestionBundlesSettings()->success(
      OperationQueue::main(), weak_from_this(),
      [](Impl& self, const SuggestionBundlesSettings& fetched) { self.settings_ = fetched; });
}

std::shared_ptr<LXTask<void>> Impl::setCorrectnessFSRSuggestionBundles(bool enabled) {
  if (!settings_) return LXTask<void>::failure(Error::settingsWereNotFetchedFromTheServer);
  if (settings_->correctnessFullSentenceRewrites == Status::notAvailable()) {
    return LXTask<void>::failure(Error::settingNotAvailableToUser);
  }
  SuggestionBundlesSettingsUpdate update;
  update.correctnessFullSentenceRewrites = enabled ? Update::enabled : Update::optedOut;
  return configAPIService_->setSuggestionBundlesSettings(update)->success(
      OperationQueue::main(), weak_from_this(), [enabled](Impl& self) {
        if (!self.settings_) return;
        const Status& status = enabled ? Status::enabled() : Status::optedOutByUser();
        if (self.settings_->correctnessFullSentenceRewrites == status) return;
        self.settings_->correctnessFullSentenceRewrites = status;
        self.listeners_.execute([&](SuggestionBundlesSettingsServiceListener& listener) {
          listener.suggestionBundlesSettingsServiceDidUpdate(self);
        });
      });
}

}  // namespace lx::services
