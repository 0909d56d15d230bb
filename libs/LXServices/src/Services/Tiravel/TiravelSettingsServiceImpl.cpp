#include "LXFoundation/FoundationExtensions/DateExtensions.h"
#include "LXServices/Services/Tiravel/TiravelSettingsService.h"

namespace lx::services {

using foundation::LXTask;
using platform::foundation::Date;
using platform::foundation::OperationQueue;

void tiravelSettingsService(const foundation::MulticastDelegate<TiravelSettingsServiceListener>& listeners,
                            TiravelSettingsService& service, const TiravelSettings& settings) {
  listeners.execute(
      [&](TiravelSettingsServiceListener& listener) { listener.tiravelSettingsService(service, settings); });
}

TiravelSettings defaultTiravelSettings() {
  return TiravelSettings{false, TiravelStatus::notAvailable(), TiravelEntryPointsConfig{false, false}};
}

std::shared_ptr<TiravelSettingsServiceImpl> TiravelSettingsServiceImpl::make(
    std::shared_ptr<TiravelConfigAPIService> configAPIService,
    std::shared_ptr<TiravelSettingsServicePreferences> preferences) {
  return std::shared_ptr<TiravelSettingsServiceImpl>(
      new TiravelSettingsServiceImpl(std::move(configAPIService), std::move(preferences)));
}

TiravelSettingsServiceImpl::TiravelSettingsServiceImpl(std::shared_ptr<TiravelConfigAPIService> configAPIService,
                                                       std::shared_ptr<TiravelSettingsServicePreferences> preferences)
    : configAPIService_(std::move(configAPIService)), preferences_(std::move(preferences)) {}

TiravelSettings TiravelSettingsServiceImpl::settings() const {
  return preferences_->tiravelSettings().value_or(defaultTiravelSettings());
}

bool TiravelSettingsServiceImpl::isTiravelEnabled() const { return settings().isTiravelEnabled; }

bool TiravelSettingsServiceImpl::isTiravelInlineRewriteEnabled() const {
  return settings().entryPointsConfig.inlineRewriteEnabled;
}

bool TiravelSettingsServiceImpl::isTiravelInlineQuickReplyEnabled() const {
  return settings().entryPointsConfig.inlineQuickReplyEnabled;
}

TiravelStatus TiravelSettingsServiceImpl::tiravelStatus() const { return settings().status; }

void TiravelSettingsServiceImpl::keep(const TiravelSettings& settings) {
  const auto kept = preferences_->tiravelSettings();
  if (kept && *kept == settings) return;
  preferences_->setTiravelSettings(settings);
  tiravelSettingsService(listeners_, *this, settings);
}

std::shared_ptr<LXTask<TiravelSettings>> TiravelSettingsServiceImpl::refreshSettings() {
  return configAPIService_->getTiravelSettings()->success(
      OperationQueue::main(), weak_from_this(), [](TiravelSettingsServiceImpl& self, const TiravelSettings& fetched) {
        self.preferences_->setLastTiravelSettingsCheckDate(Date::now());
        self.keep(fetched);
      });
}

std::shared_ptr<LXTask<TiravelSettings>> TiravelSettingsServiceImpl::refreshSettingsIfNeeded() {
  if (foundation::isWithin(Date::now(), refreshInterval, preferences_->lastTiravelSettingsCheckDate())) {
    return LXTask<TiravelSettings>::success(settings());
  }
  return refreshSettings();
}

std::shared_ptr<LXTask<void>> TiravelSettingsServiceImpl::setTiravelEnabled(bool enabled) {
  return enqueueChange([](TiravelSettings& settings, bool value) { settings.isTiravelEnabled = value; }, enabled);
}

std::shared_ptr<LXTask<void>> TiravelSettingsServiceImpl::setInlineRewriteEnabled(bool enabled) {
  return enqueueChange(
      [](TiravelSettings& settings, bool value) { settings.entryPointsConfig.inlineRewriteEnabled = value; }, enabled);
}

std::shared_ptr<LXTask<void>> TiravelSettingsServiceImpl::setInlineQuickReplyEnabled(bool enabled) {
  return enqueueChange(
      [](TiravelSettings& settings, bool value) { settings.entryPointsConfig.inlineQuickReplyEnabled = value; },
      enabled);
}

std::shared_ptr<LXTask<void>> TiravelSettingsServiceImpl::enqueueChange(Change change, bool value) {
  std::shared_ptr<LXTask<void>> task;
  if (lastChange_ && !lastChange_->result().isReady()) {
    // The earlier change's outcome does not matter here; only that its steps have run.
    task = lastChange_->recover(OperationQueue::main(), [](const foundation::Error&) {})
               ->then(OperationQueue::main(), weak_from_this(),
                      [change, value](TiravelSettingsServiceImpl& self) { return self.sendChange(change, value); });
  } else {
    task = sendChange(change, value);
  }
  lastChange_ = task;
  return task;
}

std::shared_ptr<LXTask<void>> TiravelSettingsServiceImpl::sendChange(Change change, bool value) {
  TiravelSettings wanted = settings();
  change(wanted, value);
  return configAPIService_->setTiravelSettings(TiravelSettingsUpdate{wanted.isTiravelEnabled, wanted.entryPointsConfig})
      ->success(OperationQueue::main(), weak_from_this(), [change, value](TiravelSettingsServiceImpl& self) {
        TiravelSettings updated = self.settings();
        change(updated, value);
        self.keep(updated);
      });
}

void TiravelSettingsServiceImpl::resetSettingsLocally() {
  preferences_->setLastTiravelSettingsCheckDate(std::nullopt);
  preferences_->setTiravelSettings(defaultTiravelSettings());
}

}  // namespace lx::services
