#pragma once

// The application's single source of the generative-assistant settings: the last known
// settings kept in preferences (there at once after a restart), refreshed from the
// configuration service at most every 8 hours unless asked now, and the user's changes sent
// to the server.
//
// Guarantees of TiravelSettingsServiceImpl:
// - Used from the main thread; the steps after a request run on the main operation queue.
// - Listeners are told, synchronously and in turn, only when the kept settings changed
//   (enabled flag, status text or either entry point); the kept value is written first.
// - A failed fetch or change leaves the kept settings (and the check date) as they were and
//   tells nobody; the task fails with the request's error.
// - Changes are sent one after another: a change asked while an earlier one is still on its
//   way is built and sent once the earlier one has finished, from the settings kept then, so
//   quick successive changes never send stale values.
// - When the service is gone before a request finishes, the steps after it are skipped; a
//   fetch still yields the fetched settings. A change still waiting for an earlier one is
//   not sent and fails with LXTaskError::ownerDeallocated.
//
//   auto service = TiravelSettingsServiceImpl::make(configAPI, preferences);
//   service->listeners().add(listener);
//   service->refreshSettingsIfNeeded();

#include <memory>
#include <optional>

#include "Foundation/Date.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXServices/Services/ConfigAPI/ConfigAPIService.h"

namespace lx::services {

class TiravelSettingsService;

class TiravelSettingsServiceListener {
 public:
  virtual ~TiravelSettingsServiceListener() = default;
  virtual void tiravelSettingsService(TiravelSettingsService& service, const TiravelSettings& settings) = 0;
};

// Passes the call on to each live listener of `listeners`, in turn.
void tiravelSettingsService(const foundation::MulticastDelegate<TiravelSettingsServiceListener>& listeners,
                            TiravelSettingsService& service, const TiravelSettings& settings);

// Where the settings are kept between runs.
class TiravelSettingsServicePreferences {
 public:
  virtual ~TiravelSettingsServicePreferences() = default;

  // The last known settings; none before the first fetch.
  [[nodiscard]] virtual std::optional<TiravelSettings> tiravelSettings() const = 0;
  virtual void setTiravelSettings(std::optional<TiravelSettings> settings) = 0;
  // When the settings were last fetched.
  [[nodiscard]] virtual std::optional<platform::foundation::Date> lastTiravelSettingsCheckDate() const = 0;
  virtual void setLastTiravelSettingsCheckDate(std::optional<platform::foundation::Date> date) = 0;
};

class TiravelSettingsService {
 public:
  virtual ~TiravelSettingsService() = default;

  [[nodiscard]] virtual foundation::MulticastDelegate<TiravelSettingsServiceListener>& listeners() = 0;
  // The kept settings, or defaultTiravelSettings().
  [[nodiscard]] virtual TiravelSettings settings() const = 0;
  // The kept values; false (and notAvailable) when none are kept.
  [[nodiscard]] virtual bool isTiravelEnabled() const = 0;
  [[nodiscard]] virtual bool isTiravelInlineRewriteEnabled() const = 0;
  [[nodiscard]] virtual bool isTiravelInlineQuickReplyEnabled() const = 0;
  [[nodiscard]] virtual TiravelStatus tiravelStatus() const = 0;

  // Fetches the settings, writes the check date and keeps them.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<TiravelSettings>> refreshSettings() = 0;
  // The kept settings without a request when the last fetch is less than 8 hours old (and
  // not in the future); otherwise refreshSettings().
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<TiravelSettings>> refreshSettingsIfNeeded() = 0;
  // Send the kept settings with one value replaced, and keep that value after success.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setTiravelEnabled(bool enabled) = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setInlineRewriteEnabled(bool enabled) = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setInlineQuickReplyEnabled(bool enabled) = 0;
  // Forgets the check date and keeps the default settings; tells nobody.
  virtual void resetSettingsLocally() = 0;
};

// Off, "NOT_AVAILABLE", both entry points off.
[[nodiscard]] TiravelSettings defaultTiravelSettings();

class TiravelSettingsServiceImpl final : public TiravelSettingsService,
                                         public std::enable_shared_from_this<TiravelSettingsServiceImpl> {
 public:
  // The interval within which refreshSettingsIfNeeded() sends no request: 8 hours.
  static constexpr platform::foundation::TimeInterval refreshInterval = 28800.0;

  [[nodiscard]] static std::shared_ptr<TiravelSettingsServiceImpl> make(
      std::shared_ptr<TiravelConfigAPIService> configAPIService,
      std::shared_ptr<TiravelSettingsServicePreferences> preferences);

  [[nodiscard]] foundation::MulticastDelegate<TiravelSettingsServiceListener>& listeners() override {
    return listeners_;
  }
  [[nodiscard]] TiravelSettings settings() const override;
  [[nodiscard]] bool isTiravelEnabled() const override;
  [[nodiscard]] bool isTiravelInlineRewriteEnabled() const override;
  [[nodiscard]] bool isTiravelInlineQuickReplyEnabled() const override;
  [[nodiscard]] TiravelStatus tiravelStatus() const override;

  [[nodiscard]] std::shared_ptr<foundation::LXTask<TiravelSettings>> refreshSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<TiravelSettings>> refreshSettingsIfNeeded() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setTiravelEnabled(bool enabled) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setInlineRewriteEnabled(bool enabled) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setInlineQuickReplyEnabled(bool enabled) override;
  void resetSettingsLocally() override;

 private:
  // Replaces one value of a settings record.
  using Change = void (*)(TiravelSettings&, bool);

  TiravelSettingsServiceImpl(std::shared_ptr<TiravelConfigAPIService> configAPIService,
                             std::shared_ptr<TiravelSettingsServicePreferences> preferences);

  // Writes `settings` and tells the listeners, unless they equal the kept ones.
  void keep(const TiravelSettings& settings);
  // Sends the change now, or once the change before it has finished.
  std::shared_ptr<foundation::LXTask<void>> enqueueChange(Change change, bool value);
  std::shared_ptr<foundation::LXTask<void>> sendChange(Change change, bool value);

  foundation::MulticastDelegate<TiravelSettingsServiceListener> listeners_;
  std::shared_ptr<TiravelConfigAPIService> configAPIService_;
  std::shared_ptr<TiravelSettingsServicePreferences> preferences_;
  // The last change asked for; main thread only.
  std::shared_ptr<foundation::LXTask<void>> lastChange_;
};

}  // namespace lx::services
