#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXUtils/TypingStatistics/TypingStatistics.h"

namespace lx::utils {
namespace {

using lx::foundation::DecodingError;
using nlohmann::json;
using platform::foundation::Date;

const Date d = Date::fromTimeIntervalSinceReferenceDate(800000000);

TypingEvent keyAt(Date when, std::string key = "a") { return TypingEvent(TypingEvent::EventType::key(std::move(key)), when); }

ActiveTypingSession sessionAt(const std::vector<double>& offsetsFromD) {
  ActiveTypingSession session;
  for (double offset : offsetsFromD) session.events.push_back(keyAt(d + offset));
  return session;
}

TEST(ActiveTypingSessionTest, SpeedsOverTheWholeSession) {
  struct Row {
    std::vector<double> offsets;
    double duration;
    double cpm;
  };
  const std::vector<Row> rows = {
      {{}, 0, 0},
      {{0}, 0, 0},
      // Equal time stamps: no measurable time, so no speed (not infinity).
      {{0, 0}, 0, 0},
      {{0, 0, 0}, 0, 0},
      // Three events in two seconds: the count of events, not of gaps.
      {{0, 1, 2}, 2, 90},
      {{-30, 0}, 30, 4},
  };
  for (const auto& row : rows) {
    const auto session = sessionAt(row.offsets);
    EXPECT_DOUBLE_EQ(session.duration(), row.duration) << row.offsets.size();
    EXPECT_DOUBLE_EQ(session.cpm(), row.cpm) << row.offsets.size();
  }
  EXPECT_EQ(ActiveTypingSession::empty.events.size(), 0u);
}

TEST(ActiveTypingSessionTest, SpeedOverTheNewestEvents) {
  const auto session = sessionAt({-100, -10, -5, 0});
  struct Row {
    std::int64_t count;
    double cpm;
  };
  const std::vector<Row> rows = {
      {0, 0}, {-1, 0}, {1, 0}, {2, 24}, {3, 18}, {4, 2.4}, {100, 2.4},
  };
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(session.cpmForLast(row.count), row.cpm) << row.count;
  EXPECT_EQ(sessionAt({0, 0}).cpmForLast(std::int64_t{2}), 0);
  EXPECT_EQ(sessionAt({0}).cpmForLast(std::int64_t{5}), 0);
}

TEST(ActiveTypingSessionTest, SpeedOverATimeWindow) {
  struct Row {
    std::vector<double> offsets;
    double window;
    double cpm;
  };
  const std::vector<Row> rows = {
      // The first event is outside the minute: 3 / 60 * 60.
      {{-90, -50, -10, 0}, 60, 3},
      // An event exactly the window's length before is outside.
      {{-60, -30, 0}, 60, 2},
      // Nothing younger than the window.
      {{-100, -90}, 60, 0},
      // Events after the end of the window count too.
      {{-90, 5, 10}, 60, 2},
      // Fewer than two events in the whole session: 0, even inside the window.
      {{}, 60, 0},
      {{-1}, 60, 0},
      // A window of no length measures nothing.
      {{-1, 0}, 0, 0},
      {{-1, 0}, -5, 0},
      {{-1, 0}, std::numeric_limits<double>::quiet_NaN(), 0},
      {{-2, -1, 0}, 30, 6},
  };
  for (const auto& row : rows) {
    EXPECT_DOUBLE_EQ(sessionAt(row.offsets).cpmForLast(row.window, d), row.cpm)
        << row.offsets.size() << " events, window " << row.window;
  }
}

TEST(ActiveTypingSessionTest, TheWindowSearchAgreesWithACountOverLongSessions) {
  ActiveTypingSession session;
  for (int i = 0; i < 1000; ++i) session.events.push_back(keyAt(d + i * 0.5 - ((i % 7 == 0) ? 0.0 : 0.25)));
  for (double end : {0.0, 100.0, 250.2, 499.75, 600.0}) {
    for (double window : {0.1, 1.0, 10.0, 120.0, 1000.0}) {
      const Date before = d + end;
      std::size_t expected = 0;
      for (const auto& event : session.events) expected += before.timeIntervalSince(event.timestamp) < window ? 1 : 0;
      EXPECT_DOUBLE_EQ(session.cpmForLast(window, before), static_cast<double>(expected) / window * 60)
          << end << " " << window;
    }
  }
}

TEST(TypingStatisticsTest, TotalSpeedIsZeroWithoutTypingTime) {
  EXPECT_EQ(TypingStatistics::zero, (TypingStatistics{0, 0}));
  EXPECT_EQ(TypingStatistics::zero.totalCPM(), 0);  // not 0 / 0
  EXPECT_EQ((TypingStatistics{5, 0}).totalCPM(), 0);  // not infinity
  EXPECT_EQ((TypingStatistics{5, -1}).totalCPM(), 0);
  EXPECT_DOUBLE_EQ((TypingStatistics{300, 120}).totalCPM(), 150);
}

TEST(TypingStatisticsCodingTest, ValuesCodeWithTheirKeys) {
  EXPECT_EQ(json(TypingStatistics{12, 3.5}), json::parse(R"({"totalCharactersTyped": 12, "totalTypingDuration": 3.5})"));
  EXPECT_EQ(json(TypingSession{4, 0.25}), json::parse(R"({"charactersTyped": 4, "duration": 0.25})"));
  EXPECT_EQ(json::parse(R"({"totalCharactersTyped": 12, "totalTypingDuration": 3})").get<TypingStatistics>(),
            (TypingStatistics{12, 3}));
  EXPECT_EQ(json::parse(R"([{"charactersTyped": 1, "duration": 0}])").get<std::vector<TypingSession>>(),
            (std::vector<TypingSession>{{1, 0}}));

  const TypingEvent event = keyAt(Date::fromTimeIntervalSinceReferenceDate(10.5), "x");
  const json coded = event;
  EXPECT_EQ(coded, json::parse(R"({"type": {"eventType": "key", "payload": "x"}, "timestamp": 10.5})"));
  EXPECT_EQ(coded.get<TypingEvent>(), event);
  EXPECT_STREQ(rawValue(TypingEvent::EventType::Event::key), "key");
}

TEST(TypingStatisticsCodingTest, DecodingFailsOnMissingKeysAndUnknownEventTypes) {
  struct Row {
    const char* text;
    DecodingError::Case expected;
  };
  const std::vector<Row> events = {
      {R"({"type": {"eventType": "mouse", "payload": "x"}, "timestamp": 1})", DecodingError::Case::dataCorrupted},
      // The event type is read first.
      {R"({"type": {"eventType": "mouse"}, "timestamp": 1})", DecodingError::Case::dataCorrupted},
      {R"({"type": {"eventType": "key"}, "timestamp": 1})", DecodingError::Case::keyNotFound},
      {R"({"type": {"payload": "x"}, "timestamp": 1})", DecodingError::Case::keyNotFound},
      {R"({"type": {"eventType": "key", "payload": "x"}})", DecodingError::Case::keyNotFound},
      {R"({"type": {"eventType": 1, "payload": "x"}, "timestamp": 1})", DecodingError::Case::typeMismatch},
  };
  for (const auto& row : events) {
    try {
      (void)json::parse(row.text).get<TypingEvent>();
      ADD_FAILURE() << row.text;
    } catch (const lx::foundation::Error& error) {
      ASSERT_TRUE(error.is<DecodingError>()) << row.text;
      EXPECT_EQ(error.as<DecodingError>()->value(), row.expected) << row.text;
    }
  }
  EXPECT_THROW((void)json::parse(R"({"totalCharactersTyped": 1})").get<TypingStatistics>(), lx::foundation::Error);
  EXPECT_THROW((void)json::parse(R"({"charactersTyped": 1.5, "duration": 0})").get<TypingSession>(),
               lx::foundation::Error);
}

}  // namespace
}  // namespace lx::utils
