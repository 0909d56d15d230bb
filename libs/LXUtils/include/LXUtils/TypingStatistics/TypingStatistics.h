#pragma once

// Typing events and speeds: what was typed and when, finished sessions, running totals, and
// characters per minute over a run of events.
//
// Guarantees:
// - A speed is (number of events) / (seconds) * 60: one event is one character, whatever its
//   payload. A speed over fewer than two events, or over a time of zero or less, is 0: never
//   infinite, never NaN.
// - cpmForLast(timeInterval, before) finds the start of its window by bisection: a
//   logarithmic number of comparisons, for sessions whose time stamps never decrease.
// - JSON forms: TypingStatistics {"totalCharactersTyped", "totalTypingDuration"},
//   TypingSession {"charactersTyped", "duration"}, TypingEvent {"type", "timestamp"} with the
//   type as {"eventType": "key", "payload": text} and the time stamp in seconds since
//   2001-01-01 00:00:00 UTC. Every key is required when reading; an "eventType" other than
//   "key" is dataCorrupted. Failures are DecodingErrors thrown as Errors.
//
//   ActiveTypingSession session{{event(d - 90), event(d - 50), event(d - 10), event(d)}};
//   session.cpmForLast(60, d) == 3   // three events in the minute before d

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"

namespace lx::utils {

struct TypingEvent {
  // What was typed.
  class EventType {
   public:
    // The case names as they are coded.
    enum class Event { key };

    // A key press, as the caller describes it.
    [[nodiscard]] static EventType key(std::string payload) { return EventType(Event::key, std::move(payload)); }

    [[nodiscard]] Event event() const { return event_; }
    [[nodiscard]] const std::string& payload() const { return payload_; }

    friend bool operator==(const EventType&, const EventType&) = default;

   private:
    EventType(Event event, std::string payload) : event_(event), payload_(std::move(payload)) {}

    Event event_;
    std::string payload_;
  };

  TypingEvent(EventType type, platform::foundation::Date timestamp) : type(std::move(type)), timestamp(timestamp) {}

  EventType type;
  platform::foundation::Date timestamp;

  friend bool operator==(const TypingEvent&, const TypingEvent&) = default;
};

// The coded text of an event case: "key".
[[nodiscard]] const char* rawValue(TypingEvent::EventType::Event event);

// One finished session.
struct TypingSession {
  std::int64_t charactersTyped = 0;
  double duration = 0;  // seconds

  friend bool operator==(const TypingSession&, const TypingSession&) = default;
};

// Sums over every finished session.
struct TypingStatistics {
  static const TypingStatistics zero;

  std::int64_t totalCharactersTyped = 0;
  double totalTypingDuration = 0;  // seconds

  // Characters per minute over all sessions; 0 when the total duration is 0 or less.
  [[nodiscard]] double totalCPM() const;

  friend bool operator==(const TypingStatistics&, const TypingStatistics&) = default;
};

// The session in progress: its events, oldest first, time stamps never decreasing.
struct ActiveTypingSession {
  static const ActiveTypingSession empty;

  std::vector<TypingEvent> events;

  // Seconds from the first event to the last; 0 with fewer than two events.
  [[nodiscard]] double duration() const;
  // Characters per minute over the whole session.
  [[nodiscard]] double cpm() const;
  // Characters per minute over the newest `events` events (all of them when there are fewer;
  // none for a count of 0 or less).
  [[nodiscard]] double cpmForLast(std::int64_t events) const;
  // Characters per minute over the `timeInterval` seconds before `before`: the events younger
  // than that (an event exactly that old is outside; events after `before` count), per
  // `timeInterval`. 0 when the whole session has fewer than two events.
  [[nodiscard]] double cpmForLast(double timeInterval, platform::foundation::Date before) const;

  friend bool operator==(const ActiveTypingSession&, const ActiveTypingSession&) = default;
};

void to_json(nlohmann::json& json, const TypingSession& session);
void from_json(const nlohmann::json& json, TypingSession& session);
void to_json(nlohmann::json& json, const TypingStatistics& statistics);
void from_json(const nlohmann::json& json, TypingStatistics& statistics);

}  // namespace lx::utils

// Events have no empty value, so the JSON library reads them through these serializers.
NLOHMANN_JSON_NAMESPACE_BEGIN
template <>
struct adl_serializer<lx::utils::TypingEvent::EventType> {
  static void to_json(json& j, const lx::utils::TypingEvent::EventType& type);
  static lx::utils::TypingEvent::EventType from_json(const json& j);
};
template <>
struct adl_serializer<lx::utils::TypingEvent> {
  static void to_json(json& j, const lx::utils::TypingEvent& event);
  static lx::utils::TypingEvent from_json(const json& j);
};
NLOHMANN_JSON_NAMESPACE_END
