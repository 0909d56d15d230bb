#pragma once

// TrackerReporterService: turns a failed call of the event-tracking layer into one count of
// the application's metrics counter "trackerError".
//
// Guarantees:
// - handleError() calls the collector exactly once, on the calling thread, with the labels
//   "client" (the client's raw value), "eventName", "error" (the case name; for generic
//   "{Domain=<domain>, Code=<code>}" of the underlying error) and, for httpStatusCode only,
//   "errorCode" (the status in decimal). It never fails and logs nothing; the event name is
//   passed on as given.
//
//   TrackerReporterService reporter(collector);
//   reporter.handleError(TrackerError::notReady{}, "app_open", TrackerReporterService::ClientType::trelk);

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "LXServices/Services/TrackerError.h"

namespace lx::services {

class TrackerReporterService {
 public:
  // The application's metrics system.
  class MetricsCollector {
   public:
    virtual ~MetricsCollector() = default;
    virtual void incrementCounter(const std::string& name,
                                  const std::map<std::string, std::optional<std::string>>& labels) = 0;
  };

  // Which tracking client failed.
  enum class ClientType {
    trelk,      // "trelk": the event-tracking service
    ingestion,  // "ingestion": the data-ingestion service
  };

  explicit TrackerReporterService(std::shared_ptr<MetricsCollector> collector) : collector_(std::move(collector)) {}

  void handleError(const TrackerError& error, const std::string& eventName, ClientType client);

  [[nodiscard]] const std::shared_ptr<MetricsCollector>& collector() const { return collector_; }

 private:
  std::shared_ptr<MetricsCollector> collector_;
};

[[nodiscard]] std::string rawValue(TrackerReporterService::ClientType client);
// The case of that raw value; none for any other text.
[[nodiscard]] std::optional<TrackerReporterService::ClientType> trackerClientTypeFromRawValue(std::string_view rawValue);

}  // namespace lx::services
