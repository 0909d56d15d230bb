#pragma once

// TimelineEvent<T>: a value with the time it was taken.
//
// Guarantees:
// - JSON form {"value": the value's JSON, "timestamp": seconds since 2001-01-01 00:00:00 UTC};
//   both keys are required when reading (a DecodingError, thrown as an Error, otherwise).
// - Two events are equal when their values and their time stamps are.
//
//   TimelineEvent<double> ping(42.5, Date());
//
// This header includes the full JSON library, since the templates below code T with it.

#include <concepts>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/Date.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::utils {

template <class T>
struct TimelineEvent {
  TimelineEvent(T value, platform::foundation::Date timestamp) : value(std::move(value)), timestamp(timestamp) {}

  T value;
  platform::foundation::Date timestamp;

  friend bool operator==(const TimelineEvent& a, const TimelineEvent& b)
    requires std::equality_comparable<T>
  {
    return a.value == b.value && a.timestamp == b.timestamp;
  }
};

namespace detail {

// The value under `key` of a JSON object; a DecodingError, thrown as an Error, when it is
// missing or the JSON is no object.
inline const nlohmann::json& timelineEventMember(const nlohmann::json& json, const char* key) {
  using lx::foundation::CodingContext;
  using lx::foundation::DecodingError;
  if (!json.is_object()) {
    throw lx::foundation::Error(
        DecodingError::typeMismatch("Dictionary", CodingContext{{}, "Expected to decode Dictionary"}));
  }
  const auto position = json.find(key);
  if (position == json.end()) {
    throw lx::foundation::Error(DecodingError::keyNotFound(
        key, CodingContext{{}, std::string("No value associated with key \"") + key + "\"."}));
  }
  return *position;
}

}  // namespace detail

}  // namespace lx::utils

// Time stamps need a value to be made, so the JSON library reads events through this serializer.
NLOHMANN_JSON_NAMESPACE_BEGIN
template <class T>
struct adl_serializer<lx::utils::TimelineEvent<T>> {
  static void to_json(json& j, const lx::utils::TimelineEvent<T>& event) {
    j = json::object();
    j["value"] = event.value;
    j["timestamp"] = event.timestamp.timeIntervalSinceReferenceDate();
  }
  static lx::utils::TimelineEvent<T> from_json(const json& j) {
    T value = lx::utils::detail::timelineEventMember(j, "value").template get<T>();
    const auto& timestamp = lx::utils::detail::timelineEventMember(j, "timestamp");
    if (!timestamp.is_number()) {
      throw lx::foundation::Error(lx::foundation::DecodingError::typeMismatch(
          "Double", lx::foundation::CodingContext{{"timestamp"}, "Expected to decode Double"}));
    }
    return lx::utils::TimelineEvent<T>(std::move(value),
                                       platform::foundation::Date::fromTimeIntervalSinceReferenceDate(
                                           timestamp.template get<double>()));
  }
};
NLOHMANN_JSON_NAMESPACE_END
