#pragma once

// The client of the upgrade-hook hub: the prompt configured for a slot, and the events of a
// prompt's get-premium button.
//
// Guarantees:
// - fetchUphookConfiguration sends GET <uphookHubConfigurationURL>?uphooks=<slot> with the
//   account's authorisation and a 1-second time-out. The answer is one JSON object mapping
//   slot names and "fallback" to hooks; every entry must be a valid hook. The hook of the
//   slot wins, else "fallback"; an answer with neither fails with
//   ConfigurationError::missingConfiguration (the cache is not consulted). A fully read answer
//   holding "fallback" stores that hook in the cache. An answer that cannot be read, a status
//   outside 200 to 299, a transport failure or the time-out complete with the cached fallback
//   hook when there is one, else with the error.
// - The completion of a fetch and of an event runs exactly once, on the main queue, also when
//   the client has been released meanwhile.
// - Each tracking call sends one POST to <uphookHubEventsURL>; nothing is retried, queued or
//   batched. Its completion gets true when the hub accepted the event. Failures are logged
//   (the event's hook names, kind and context only) and change no state.
//
//   hub->fetchUphookConfiguration(UpgradeHookSlot::titleBar, [](Result<UpgradeHook> hook) { ... });
//   hub->trackGetPremiumButtonClick(hook, std::nullopt, nullptr);

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXServices/BackendEnvironment.h"
#include "LXServices/Services/UphookHubService/UphookConfigurationCache.h"
#include "LXServices/Services/UphookHubService/UpgradeHook.h"

namespace lx::services {

class UphookHubService {
 public:
  using ConfigurationCompletion = std::function<void(foundation::Result<UpgradeHook>)>;
  // True when the hub accepted the event. May be empty.
  using TrackingCompletion = std::function<void(bool)>;

  virtual ~UphookHubService() = default;

  virtual void fetchUphookConfiguration(UpgradeHookSlot slot, ConfigurationCompletion completion) = 0;
  virtual void trackGetPremiumButtonShow(const UpgradeHook& hook, const std::optional<UphookHubTrackingContext>& context,
                                         TrackingCompletion completionHandler) = 0;
  virtual void trackGetPremiumButtonClick(const UpgradeHook& hook, const std::optional<UphookHubTrackingContext>& context,
                                          TrackingCompletion completionHandler) = 0;
  virtual void trackGetPremiumButtonDismiss(const UpgradeHook& hook,
                                            const std::optional<UphookHubTrackingContext>& context,
                                            TrackingCompletion completionHandler) = 0;
};

class UphookHubServiceImpl final : public UphookHubService {
 public:
  struct RequestFactory {
    platform::foundation::URL configurationUrl;
    platform::foundation::URL eventUrl;
  };

  // The time-out of a configuration request, in seconds.
  static constexpr double configurationTimeout = 1.0;

  // Takes the hub's URLs from the environment (uphookHubConfigurationURL, uphookHubEventsURL);
  // does no I/O. `configurationCache` may be null.
  UphookHubServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                       const BackendEnvironment& backendEnvironment,
                       std::shared_ptr<UphookConfigurationCache> configurationCache);

  void fetchUphookConfiguration(UpgradeHookSlot slot, ConfigurationCompletion completion) override;
  void trackGetPremiumButtonShow(const UpgradeHook& hook, const std::optional<UphookHubTrackingContext>& context,
                                 TrackingCompletion completionHandler) override;
  void trackGetPremiumButtonClick(const UpgradeHook& hook, const std::optional<UphookHubTrackingContext>& context,
                                  TrackingCompletion completionHandler) override;
  void trackGetPremiumButtonDismiss(const UpgradeHook& hook, const std::optional<UphookHubTrackingContext>& context,
                                    TrackingCompletion completionHandler) override;

  [[nodiscard]] const RequestFactory& requestFactory() const { return requestFactory_; }
  [[nodiscard]] const foundation::Logger& logger() const { return logger_; }

 private:
  // Sends the event of `kind` ("show", "click", "dismiss").
  void trackGetPremiumButtonAction(std::string_view kind, const UpgradeHook& upgradeHook,
                                   const std::optional<UphookHubTrackingContext>& context,
                                   TrackingCompletion completionHandler);

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
  std::shared_ptr<UphookConfigurationCache> configurationCache_;
  foundation::Logger logger_;
};

}  // namespace lx::services
