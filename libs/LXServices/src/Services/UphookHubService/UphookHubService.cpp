#include "LXServices/Services/UphookHubService/UphookHubService.h"

#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Logging/JSONLogExtra.h"
#include "LXFoundation/Logging/LogPlace.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "../StrictJSONObject.h"
#include "UphookHubCoding.h"

namespace lx::services {

using foundation::Error;
using foundation::LogLevel;
using foundation::LogPlace;
using foundation::Result;
using network::NetworkResponse;
using platform::foundation::DispatchQueue;

namespace {

constexpr std::string_view logFile = "UphookHubService/UphookHubServiceImpl";
constexpr std::string_view fetchFunction = "fetchUphookConfiguration(_:_:)";
constexpr std::string_view trackFunction = "trackGetPremiumButtonAction(kind:upgradeHook:context:completionHandler:)";

// The configuration answer: every entry a hook, read strictly.
Result<std::map<std::string, UpgradeHook>> decodeConfiguration(const NetworkResponse& response) {
  if (!response.data) return Error(network::NetworkServiceError(network::NetworkServiceError::emptyResponse{response.response}));
  try {
    const auto json = nlohmann::json::parse(response.data->begin(), response.data->end());
    if (!json.is_object()) detail::throwTypeMismatch("Dictionary<String, Any>", {});
    std::map<std::string, UpgradeHook> hooks;
    for (const auto& [name, value] : json.items()) hooks.emplace(name, detail::decodeUpgradeHook(value, {name}));
    return hooks;
  } catch (const nlohmann::json::exception& error) {
    return Error(foundation::DecodingError::dataCorrupted(
        foundation::CodingContext{{}, std::string("The given data was not valid JSON. ") + error.what()}));
  } catch (const Error& error) {
    return error;
  }
}

// What a fetch hands back when it failed: the cached fallback hook, else the error.
Result<UpgradeHook> fallbackOr(const std::shared_ptr<UphookConfigurationCache>& cache, Error error) {
  if (cache) {
    if (auto hook = cache->fallback()) return *std::move(hook);
  }
  return error;
}

std::shared_ptr<const foundation::LogExtra> errorExtra(const Error& error) {
  return foundation::JSONLogExtra::text(foundation::logDescriptionOrSelf(error));
}

}  // namespace

UphookHubServiceImpl::UphookHubServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                           const BackendEnvironment& backendEnvironment,
                                           std::shared_ptr<UphookConfigurationCache> configurationCache)
    : networkService_(std::move(networkService)),
      requestFactory_{backendEnvironment.uphookHubConfigurationURL(), backendEnvironment.uphookHubEventsURL()},
      configurationCache_(std::move(configurationCache)),
      logger_(foundation::Logger::Name("UphookHubService")) {}

void UphookHubServiceImpl::fetchUphookConfiguration(UpgradeHookSlot slot, ConfigurationCompletion completion) {
  auto url = requestFactory_.configurationUrl;
  foundation::modifyQueryParameters(
      url, [&](foundation::URLQueryParameters& parameters) { parameters.set("uphooks", std::string(rawValue(slot))); });
  auto request = network::makeURLRequest(network::HTTPMethod::get, url, std::nullopt, std::nullopt);
  request.setTimeoutInterval(configurationTimeout);

  // The steps after the answer hold the cache and the logger, not the client: the completion
  // runs once, on the main queue, whether or not the client still exists.
  auto deliver = [completion = std::move(completion)](Result<UpgradeHook> result) {
    DispatchQueue::main().async([completion, result = std::move(result)] {
      if (completion) completion(result);
    });
  };
  network::analyzeNetworkResponse(networkService_->authorizeAndLoad(request))
      ->finally(foundation::background(),
                [cache = configurationCache_, logger = logger_, slotName = std::string(rawValue(slot)),
                 deliver = std::move(deliver)](const Result<NetworkResponse>& response) {
                  if (response.isFailure()) {
                    DispatchQueue::main().async([cache, logger, error = *response.error(), deliver] {
                      logAt(logger, LogLevel::error, LogPlace{logFile, fetchFunction, __LINE__},
                            "Failed to fetch uphook configuration", [&] { return errorExtra(error); });
                      deliver(fallbackOr(cache, error));
                    });
                    return;
                  }
                  auto hooks = decodeConfiguration(*response.value());
                  if (hooks.isFailure()) {
                    const Error error = *hooks.error();
                    logAt(logger, LogLevel::error, LogPlace{logFile, fetchFunction, __LINE__},
                          "Failed to parse uphook configuration response", [&] { return errorExtra(error); });
                    deliver(fallbackOr(cache, error));
                    return;
                  }
                  const auto& map = hooks.get();
                  const auto fallback = map.find("fallback");
                  if (fallback != map.end() && cache) cache->setFallback(fallback->second);
                  auto found = map.find(slotName);
                  if (found == map.end()) found = fallback;
                  if (found == map.end()) {
                    deliver(Error(ConfigurationError(ConfigurationError::missingConfiguration)));
                  } else {
                    deliver(found->second);
                  }
                });
}

void UphookHubServiceImpl::trackGetPremiumButtonShow(const UpgradeHook& hook,
                                                     const std::optional<UphookHubTrackingContext>& context,
                                                     TrackingCompletion completionHandler) {
  trackGetPremiumButtonAction("show", hook, context, std::move(completionHandler));
}

void UphookHubServiceImpl::trackGetPremiumButtonClick(const UpgradeHook& hook,
                                                      const std::optional<UphookHubTrackingContext>& context,
                                                      TrackingCompletion completionHandler) {
  trackGetPremiumButtonAction("click", hook, context, std::move(completionHandler));
}

void UphookHubServiceImpl::trackGetPremiumButtonDismiss(const UpgradeHook& hook,
                                                        const std::optional<UphookHubTrackingContext>& context,
                                                        TrackingCompletion completionHandler) {
  trackGetPremiumButtonAction("dismiss", hook, context, std::move(completionHandler));
}

void UphookHubServiceImpl::trackGetPremiumButtonAction(std::string_view kind, const UpgradeHook& upgradeHook,
                                                       const std::optional<UphookHubTrackingContext>& context,
                                                       TrackingCompletion completionHandler) {
  logAt(logger_, LogLevel::debug, LogPlace{logFile, trackFunction, __LINE__}, [&] {
    return foundation::Logger::Message(
        std::string("Tracking ") + std::string(kind) + " event for upgrade hook: " + upgradeHook.upgradeHookName +
        ", slot: " + upgradeHook.upgradeHookSlot + ", variant: " + upgradeHook.upgradeHookVariant +
        ", subvariant: " + upgradeHook.upgradeHookSubVariant);
  });

  detail::UphookHubTrackingEvent event;
  event.uphook = detail::UphookHubTrackingEvent::Uphook{upgradeHook.upgradeHookName, upgradeHook.upgradeHookSlot,
                                                        upgradeHook.upgradeHookVariant,
                                                        upgradeHook.upgradeHookSubVariant};
  event.kind = std::string(kind);
  event.context = detail::UphookHubTrackingEvent::Context{};
  if (context) {
    event.context->contentType = context->contentType;
    event.context->language = context->language;
  }

  std::optional<platform::foundation::Data> body;
  try {
    const auto text = nlohmann::json(event).dump();
    body = platform::foundation::Data(text.begin(), text.end());
  } catch (...) {
    // Sent without a body; the hub answers it as it sees fit.
  }
  auto request = network::makeURLRequest(network::HTTPMethod::post, requestFactory_.eventUrl,
                                         network::HTTPContentType::jsonWithUTF8(), std::move(body));

  network::analyzeNetworkResponse(networkService_->authorizeAndLoad(request))
      ->finally(platform::foundation::OperationQueue::main(),
                [logger = logger_, event = std::move(event),
                 completion = std::move(completionHandler)](const Result<NetworkResponse>& response) {
                  if (response.isSuccess()) {
                    if (completion) completion(true);
                    return;
                  }
                  const Error error = *response.error();
                  logAt(
                      logger, LogLevel::error, LogPlace{logFile, trackFunction, __LINE__},
                      [&] {
                        return foundation::Logger::Message("Failed to track get premium button action event " +
                                                           event.description());
                      },
                      [&] { return errorExtra(error); });
                  if (completion) completion(false);
                });
}

}  // namespace lx::services
