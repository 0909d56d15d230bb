#include "LXUtils/TypingStatistics/TypingStatistics.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/SortedInsertion.h"
#include "Statistics/JSONCoding.h"

namespace lx::utils {

using platform::foundation::Date;

namespace {

// Characters per minute: `count` characters over `seconds`; 0 for no time (or none that can
// be measured), so that equal time stamps never give an infinite speed.
double charactersPerMinute(std::size_t count, double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<double>(count) / seconds * 60;
}

double span(std::vector<TypingEvent>::const_iterator first, std::vector<TypingEvent>::const_iterator last) {
  return last->timestamp.timeIntervalSince1970() - first->timestamp.timeIntervalSince1970();
}

}  // namespace

const char* rawValue(TypingEvent::EventType::Event event) {
  switch (event) {
    case TypingEvent::EventType::Event::key: return "key";
  }
  return "";
}

const TypingStatistics TypingStatistics::zero{};

double TypingStatistics::totalCPM() const {
  if (!(totalTypingDuration > 0)) return 0;
  return static_cast<double>(totalCharactersTyped) / totalTypingDuration * 60;
}

const ActiveTypingSession ActiveTypingSession::empty{};

double ActiveTypingSession::duration() const {
  if (events.size() < 2) return 0;
  return span(events.begin(), events.end() - 1);
}

double ActiveTypingSession::cpm() const {
  if (events.size() < 2) return 0;
  return charactersPerMinute(events.size(), duration());
}

double ActiveTypingSession::cpmForLast(std::int64_t count) const {
  if (count <= 0) return 0;
  const std::size_t taken = std::min(events.size(), static_cast<std::size_t>(count));
  if (taken < 2) return 0;
  const auto first = events.end() - static_cast<std::ptrdiff_t>(taken);
  return charactersPerMinute(taken, span(first, events.end() - 1));
}

double ActiveTypingSession::cpmForLast(double timeInterval, Date before) const {
  if (events.size() < 2) return 0;
  if (!(timeInterval > 0)) return 0;
  const std::ptrdiff_t start = lx::foundation::findFirst(
      events, [&](const TypingEvent& event) { return before.timeIntervalSince(event.timestamp) < timeInterval; });
  const auto inWindow = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(events.size()) - start);
  return charactersPerMinute(inWindow, timeInterval);
}

void to_json(nlohmann::json& json, const TypingSession& session) {
  json = nlohmann::json{{"charactersTyped", session.charactersTyped}, {"duration", session.duration}};
}

void from_json(const nlohmann::json& json, TypingSession& session) {
  session.charactersTyped = detail::decodeInt64(json, "charactersTyped");
  session.duration = detail::decodeDouble(json, "duration");
}

void to_json(nlohmann::json& json, const TypingStatistics& statistics) {
  json = nlohmann::json{{"totalCharactersTyped", statistics.totalCharactersTyped},
                        {"totalTypingDuration", statistics.totalTypingDuration}};
}

void from_json(const nlohmann::json& json, TypingStatistics& statistics) {
  statistics.totalCharactersTyped = detail::decodeInt64(json, "totalCharactersTyped");
  statistics.totalTypingDuration = detail::decodeDouble(json, "totalTypingDuration");
}

}  // namespace lx::utils

NLOHMANN_JSON_NAMESPACE_BEGIN

void adl_serializer<lx::utils::TypingEvent::EventType>::to_json(json& j, const lx::utils::TypingEvent::EventType& type) {
  j = json{{"eventType", lx::utils::rawValue(type.event())}, {"payload", type.payload()}};
}

lx::utils::TypingEvent::EventType adl_serializer<lx::utils::TypingEvent::EventType>::from_json(const json& j) {
  const std::string eventType = lx::utils::detail::decodeString(j, "eventType");
  if (eventType != lx::utils::rawValue(lx::utils::TypingEvent::EventType::Event::key)) {
    throw lx::foundation::Error(lx::foundation::DecodingError::dataCorrupted(lx::foundation::CodingContext{
        {"eventType"}, "Cannot initialize Event from invalid String value " + eventType}));
  }
  return lx::utils::TypingEvent::EventType::key(lx::utils::detail::decodeString(j, "payload"));
}

void adl_serializer<lx::utils::TypingEvent>::to_json(json& j, const lx::utils::TypingEvent& event) {
  j = json::object();
  j["type"] = event.type;
  j["timestamp"] = event.timestamp.timeIntervalSinceReferenceDate();
}

lx::utils::TypingEvent adl_serializer<lx::utils::TypingEvent>::from_json(const json& j) {
  auto type = lx::utils::detail::requireValue(j, "type").get<lx::utils::TypingEvent::EventType>();
  const double timestamp = lx::utils::detail::decodeDouble(j, "timestamp");
  return lx::utils::TypingEvent(std::move(type), platform::foundation::Date::fromTimeIntervalSinceReferenceDate(timestamp));
}

NLOHMANN_JSON_NAMESPACE_END
