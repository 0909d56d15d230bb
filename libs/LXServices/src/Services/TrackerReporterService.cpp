#include "LXServices/Services/TrackerReporterService.h"

#include <type_traits>
#include <variant>

namespace lx::services {

namespace {

std::string errorLabel(const TrackerError& error) {
  return std::visit(
      [](const auto& value) -> std::string {
        using Case = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Case, TrackerError::httpStatusCode>) {
          return "httpStatusCode";
        } else if constexpr (std::is_same_v<Case, TrackerError::generic>) {
          return "{Domain=" + value.error->errorDomain() + ", Code=" + std::to_string(value.error->errorCode()) + "}";
        } else if constexpr (std::is_same_v<Case, TrackerError::notHTTPResponse>) {
          return "notHTTPResponse";
        } else if constexpr (std::is_same_v<Case, TrackerError::notReady>) {
          return "notReady";
        } else {
          return "enqueued";
        }
      },
      error.value);
}

}  // namespace

std::string rawValue(TrackerReporterService::ClientType client) {
  return client == TrackerReporterService::ClientType::trelk ? "trelk" : "ingestion";
}

std::optional<TrackerReporterService::ClientType> trackerClientTypeFromRawValue(std::string_view rawValue) {
  if (rawValue == "trelk") return TrackerReporterService::ClientType::trelk;
  if (rawValue == "ingestion") return TrackerReporterService::ClientType::ingestion;
  return std::nullopt;
}

void TrackerReporterService::handleError(const TrackerError& error, const std::string& eventName, ClientType client) {
  std::map<std::string, std::optional<std::string>> labels;
  labels["client"] = rawValue(client);
  labels["eventName"] = eventName;
  labels["error"] = errorLabel(error);
  if (const auto* status = error.as<TrackerError::httpStatusCode>()) labels["errorCode"] = std::to_string(status->code);
  if (collector_) collector_->incrementCounter("trackerError", labels);
}

}  // namespace lx::services
