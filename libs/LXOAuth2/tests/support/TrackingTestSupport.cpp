#include "support/TrackingTestSupport.h"

#include <algorithm>

namespace lx::oauth2::testing {

void RecordingMetricsCollector::incrementCounter(const std::string& name, const UnifiedAuthTracker::Labels& labels) {
  std::lock_guard lock(mutex_);
  records_.push_back(Record{Record::Kind::counter, name, labels, 0});
}

void RecordingMetricsCollector::recordValue(const std::string& name, const UnifiedAuthTracker::Labels& labels,
                                            double value) {
  std::lock_guard lock(mutex_);
  records_.push_back(Record{Record::Kind::value, name, labels, value});
}

std::vector<RecordingMetricsCollector::Record> RecordingMetricsCollector::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<std::string> RecordingMetricsCollector::names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& record : records_) names.push_back(record.name);
  return names;
}

std::optional<RecordingMetricsCollector::Record> RecordingMetricsCollector::last(const std::string& name) const {
  std::lock_guard lock(mutex_);
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (it->name == name) return *it;
  }
  return std::nullopt;
}

void RecordingMetricsCollector::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

void RecordingEventSender::sendEvent(const std::string& name, const UnifiedAuthTracker::EventProperties& properties) {
  std::lock_guard lock(mutex_);
  events_.push_back(Event{name, properties});
}

std::vector<RecordingEventSender::Event> RecordingEventSender::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::optional<RecordingEventSender::Event> RecordingEventSender::last() const {
  std::lock_guard lock(mutex_);
  if (events_.empty()) return std::nullopt;
  return events_.back();
}

void RecordingEventSender::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

std::optional<platform::foundation::Date> InMemoryTrackerStorage::lastSuccessfulAuthorizationRefreshDate() const {
  std::lock_guard lock(mutex_);
  return lastSuccess_;
}

void InMemoryTrackerStorage::setLastSuccessfulAuthorizationRefreshDate(std::optional<platform::foundation::Date> date) {
  std::lock_guard lock(mutex_);
  lastSuccess_ = date;
}

std::optional<bool> InMemoryTrackerStorage::refreshAlreadyPerformedForSession() const {
  std::lock_guard lock(mutex_);
  return refreshPerformed_;
}

void InMemoryTrackerStorage::setRefreshAlreadyPerformedForSession(std::optional<bool> value) {
  std::lock_guard lock(mutex_);
  refreshPerformed_ = value;
}

std::optional<platform::foundation::Date> InMemoryTrackerStorage::lastAuthenticationDate() const {
  std::lock_guard lock(mutex_);
  return lastAuthentication_;
}

void InMemoryTrackerStorage::setLastAuthenticationDate(std::optional<platform::foundation::Date> date) {
  std::lock_guard lock(mutex_);
  lastAuthentication_ = date;
}

void RecordingHTTPCallHook::trackHTTPCall(const std::string& domain, const std::string& path, int statusCode,
                                          AuthNetworkServiceTracker::AuthFlow authFlow) {
  std::lock_guard lock(mutex_);
  calls_.push_back(Call{domain, path, statusCode, authFlow});
}

std::vector<RecordingHTTPCallHook::Call> RecordingHTTPCallHook::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void LogRecorder::send(const foundation::Logger::Name& name, foundation::LogLevel level,
                              const foundation::Logger::Message& message, const foundation::Logger::Extra& extra,
                              std::string_view file, std::uint32_t, std::string_view function) {
  Entry entry{name.rawValue,
              level,
              message.description(),
              message.fullDescription(),
              extra ? extra->description() : std::string(),
              std::string(file),
              std::string(function)};
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

std::vector<LogRecorder::Entry> LogRecorder::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<LogRecorder::Entry> LogRecorder::entriesContaining(const std::string& text) const {
  std::lock_guard lock(mutex_);
  std::vector<Entry> found;
  std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(found),
               [&](const Entry& entry) { return entry.message.find(text) != std::string::npos; });
  return found;
}

std::string LogRecorder::allText() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& entry : entries_) {
    text += entry.message + "\n" + entry.fullMessage + "\n" + entry.extra + "\n";
  }
  return text;
}

void LogRecorder::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::vector<std::string> LogRecorder::oauth2Messages() const {
  std::vector<std::string> messages;
  for (const auto& entry : entries()) {
    if (entry.category == "OAuth2") messages.push_back(entry.message);
  }
  return messages;
}

bool LogRecorder::contains(const std::string& message) const {
  const auto all = entries();
  return std::any_of(all.begin(), all.end(), [&](const Entry& entry) { return entry.message == message; });
}

std::shared_ptr<LogRecorder> LogRecorder::install() {
  struct Installed {
    std::shared_ptr<LogRecorder> sender = std::make_shared<LogRecorder>();
    std::shared_ptr<foundation::LogSender> previous = foundation::Logger::logSender();
    ~Installed() { foundation::Logger::setLogSender(previous); }
  };
  auto installed = std::make_shared<Installed>();
  foundation::Logger::setLogSender(installed->sender);
  return std::shared_ptr<LogRecorder>(installed, installed->sender.get());
}

ScopedRecordingLogSender::ScopedRecordingLogSender()
    : sender_(std::make_shared<LogRecorder>()), previous_(foundation::Logger::logSender()) {
  foundation::Logger::setLogSender(sender_);
}

ScopedRecordingLogSender::~ScopedRecordingLogSender() { foundation::Logger::setLogSender(previous_); }

TrackingFixture::TrackingFixture(bool sendSuccessfulRefreshEvents)
    : sendSuccessfulRefreshEvents(std::make_shared<bool>(sendSuccessfulRefreshEvents)) {
  auto flag = this->sendSuccessfulRefreshEvents;
  tracker = std::make_shared<UnifiedAuthTracker>("client-id", "1.2.3", storage, collector, events,
                                                 [flag] { return *flag; });
}

}  // namespace lx::oauth2::testing
