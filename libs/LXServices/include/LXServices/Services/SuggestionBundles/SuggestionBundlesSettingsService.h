#pragma once

// The user's suggestion-bundle settings for the settings window: fetched from the
// configuration service and kept in memory, with the switch for full-sentence correctness
// rewrites.
//
// Guarantees of SuggestionBundlesSettingsServiceImpl:
// - Used from the main thread; the steps after a request run on the main operation queue.
// - A fetch replaces the kept settings and tells no listener. A change is refused at once,
//   without a request, before the first fetch (settingsWereNotFetchedFromTheServer) and
//   while the kept status is "NOT_AVAILABLE" (settingNotAvailableToUser); after a successful
//   change the kept status follows it and every listener is told once, only when the kept
//   status changed.
// - A failed fetch or change leaves the kept settings as they were and tells nobody.
// - When the service is gone before a request finishes, the steps after it are skipped.

#include <memory>
#include <optional>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXServices/Services/ConfigAPI/ConfigAPIService.h"

namespace lx::services {

class SuggestionBundlesSettingsService;

class SuggestionBundlesSettingsServiceListener {
 public:
  virtual ~SuggestionBundlesSettingsServiceListener() = default;
  virtual void suggestionBundlesSettingsServiceDidUpdate(SuggestionBundlesSettingsService& service) = 0;
};

class SuggestionBundlesSettingsService {
 public:
  virtual ~SuggestionBundlesSettingsService() = default;

  [[nodiscard]] virtual foundation::MulticastDelegate<SuggestionBundlesSettingsServiceListener>& listeners() = 0;
  // The last fetched settings (with later successful changes), or none.
  [[nodiscard]] virtual std::optional<SuggestionBundlesSettings> settings() const = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<SuggestionBundlesSettings>> refreshSettings() = 0;
  // Asks the server to offer (true) or not offer full-sentence rewrites.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setCorrectnessFSRSuggestionBundles(bool enabled) = 0;
};

class SuggestionBundlesSettingsServiceImpl final
    : public SuggestionBundlesSettingsService,
      public std::enable_shared_from_this<SuggestionBundlesSettingsServiceImpl> {
 public:
  class Error final : public foundation::CaseError {
   public:
    enum class Case {
      settingsWereNotFetchedFromTheServer,  // a change before any settings were fetched
      settingNotAvailableToUser,            // the fetched status is "NOT_AVAILABLE"
    };
    static const Error settingsWereNotFetchedFromTheServer;
    static const Error settingNotAvailableToUser;

    Error(Case value);  // NOLINT(google-explicit-constructor): cases convert
    [[nodiscard]] Case value() const { return static_cast<Case>(position()); }
  };

  [[nodiscard]] static std::shared_ptr<SuggestionBundlesSettingsServiceImpl> make(
      std::shared_ptr<SuggestionBundlesConfigAPIService> configAPIService);

  [[nodiscard]] foundation::MulticastDelegate<SuggestionBundlesSettingsServiceListener>& listeners() override {
    return listeners_;
  }
  [[nodiscard]] std::optional<SuggestionBundlesSettings> settings() const override { return settings_; }
  [[nodiscard]] std::shared_ptr<foundation::LXTask<SuggestionBundlesSettings>> refreshSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setCorrectnessFSRSuggestionBundles(bool enabled) override;

 private:
  explicit SuggestionBundlesSettingsServiceImpl(std::shared_ptr<SuggestionBundlesConfigAPIService> configAPIService);

  foundation::MulticastDelegate<SuggestionBundlesSettingsServiceListener> listeners_;
  std::optional<SuggestionBundlesSettings> settings_;
  std::shared_ptr<SuggestionBundlesConfigAPIService> configAPIService_;
};

}  // namespace lx::services
