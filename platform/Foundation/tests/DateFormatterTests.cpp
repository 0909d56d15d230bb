#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DateFormatter.h"
#include "Foundation/ISO8601DateFormatter.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace platform::foundation {
namespace {

Date at1970(double seconds) { return Date::fromTimeIntervalSince1970(seconds); }

// 2024-05-06T07:08:09Z
constexpr double kMay6 = 1714979289.0;

struct ParseRow {
  const char* text;
  std::optional<double> expected;  // seconds since 1970, or none
};

template <class Parse>
void expectParses(std::initializer_list<ParseRow> rows, Parse parse) {
  for (const auto& row : rows) {
    const std::optional<Date> date = parse(row.text);
    if (row.expected) {
      ASSERT_TRUE(date.has_value()) << row.text;
      EXPECT_EQ(date->timeIntervalSince1970(), *row.expected) << row.text;
    } else {
      EXPECT_FALSE(date.has_value()) << row.text;
    }
  }
}

void configure(DateFormatter& formatter, const std::string& format, const TimeZone& zone = TimeZone::gmt()) {
  formatter.setDateFormat(format);
  formatter.setLocale(Locale("en_US_POSIX"));
  formatter.setTimeZone(zone);
  formatter.setCalendar(Calendar(Calendar::Identifier::iso8601));
}

TEST(DateFormatterTest, ParsesOnlyWholeTextsWithFieldsInRange) {
  DateFormatter formatter;
  configure(formatter, "yyyy-MM-dd");
  expectParses(
      {
          {"2024-05-06", 1714953600.0},
          {"2024-02-29", 1709164800.0},
          {"2024-13-01", std::nullopt},
          {"2023-02-29", std::nullopt},
          {"2024-05-06T07:08", std::nullopt},
          {" 2024-05-06", std::nullopt},
          {"2024/05/06", std::nullopt},
          {"", std::nullopt},
      },
      [&](const char* text) { return formatter.date(text); });
}

TEST(DateFormatterTest, MillisecondsSurviveARoundTrip) {
  DateFormatter formatter;
  configure(formatter, "yyyy-MM-dd'T'HH:mm:ss.SSS");
  const auto date = formatter.date("2021-03-04T05:06:07.890");
  ASSERT_TRUE(date.has_value());
  EXPECT_NEAR(date->timeIntervalSince1970(), 1614834367.890, 1e-6);
  EXPECT_EQ(formatter.string(*date), "2021-03-04T05:06:07.890");
  // Sub-millisecond parts are cut, not rounded up.
  EXPECT_EQ(formatter.string(at1970(1614834367.8909)), "2021-03-04T05:06:07.890");
}

TEST(DateFormatterTest, TimeZoneAndZoneDesignators) {
  DateFormatter local;
  configure(local, "yyyy-MM-dd HH:mm", *TimeZone::withSecondsFromGMT(2 * 3600));
  EXPECT_EQ(local.date("2024-05-06 09:08")->timeIntervalSince1970(), kMay6 - 9);
  EXPECT_EQ(local.string(at1970(kMay6)), "2024-05-06 09:08");

  DateFormatter zoned;
  configure(zoned, "yyyy-MM-dd'T'HH:mmZZZZZ");
  EXPECT_EQ(zoned.date("2024-05-06T07:08Z")->timeIntervalSince1970(), kMay6 - 9);
  EXPECT_EQ(zoned.date("2024-05-06T09:08+02:00")->timeIntervalSince1970(), kMay6 - 9);
  EXPECT_FALSE(zoned.date("2024-05-06T07:08:09Z").has_value());
  EXPECT_EQ(zoned.string(at1970(kMay6)), "2024-05-06T07:08Z");
}

TEST(DateFormatterTest, SettingsApplyToLaterCalls) {
  DateFormatter formatter;
  configure(formatter, "yyyy");
  EXPECT_EQ(formatter.string(at1970(kMay6)), "2024");
  formatter.setDateFormat("MM");
  EXPECT_EQ(formatter.dateFormat(), "MM");
  EXPECT_EQ(formatter.string(at1970(kMay6)), "05");
}

TEST(DateFormatterTest, SharedFormatterWorksFromManyThreads) {
  DateFormatter formatter;
  configure(formatter, "yyyy-MM-dd'T'HH:mm:ss");
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const Date date = at1970(kMay6 + t * 86400 + i);
        const auto back = formatter.date(formatter.string(date));
        if (!back || *back != date) ++mismatches;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

TEST(ISO8601DateFormatterTest, ReadsTheInternetDateTimeFormOnly) {
  const ISO8601DateFormatter formatter;
  expectParses(
      {
          {"2024-05-06T07:08:09Z", kMay6},
          {"2024-05-06T09:08:09+02:00", kMay6},
          {"2024-05-06T01:38:09-05:30", kMay6},
          {"2024-02-29T00:00:00Z", 1709164800.0},
          {"2024-05-06T07:08Z", std::nullopt},
          {"2024-05-06", std::nullopt},
          {"2024-05-06T07:08:09.123Z", std::nullopt},
          {"2024-05-06T07:08:09+0200", std::nullopt},
          {"2024-05-06T07:08:09", std::nullopt},
          {"2024-05-06 07:08:09Z", std::nullopt},
          {"2023-02-29T00:00:00Z", std::nullopt},
          {"2024-05-06T24:00:00Z", std::nullopt},
          {"2024-05-06T07:60:00Z", std::nullopt},
          {"2024-05-06T07:08:09Zjunk", std::nullopt},
          {"", std::nullopt},
      },
      [&](const char* text) { return formatter.date(text); });
}

TEST(ISO8601DateFormatterTest, WritesWholeSecondsInItsZone) {
  ISO8601DateFormatter formatter;
  EXPECT_EQ(formatter.string(at1970(kMay6)), "2024-05-06T07:08:09Z");
  EXPECT_EQ(formatter.string(at1970(kMay6 + 0.999)), "2024-05-06T07:08:09Z");
  EXPECT_EQ(formatter.string(at1970(-0.5)), "1969-12-31T23:59:59Z");
  formatter.setTimeZone(*TimeZone::withSecondsFromGMT(-(5 * 3600 + 30 * 60)));
  EXPECT_EQ(formatter.string(at1970(kMay6)), "2024-05-06T01:38:09-05:30");
  EXPECT_EQ(formatter.date(formatter.string(at1970(kMay6)))->timeIntervalSince1970(), kMay6);
}

TEST(TimeZoneTest, NamedAndFixedZones) {
  const auto paris = TimeZone::withIdentifier("Europe/Paris");
  ASSERT_TRUE(paris.has_value());
  EXPECT_EQ(paris->identifier(), "Europe/Paris");
  EXPECT_EQ(paris->secondsFromGMT(at1970(1704067200.0)), 3600);  // January
  EXPECT_EQ(paris->secondsFromGMT(at1970(kMay6)), 7200);         // summer time
  EXPECT_FALSE(TimeZone::withIdentifier("Mars/Olympus_Mons").has_value());
  EXPECT_FALSE(TimeZone::withIdentifier("").has_value());

  EXPECT_EQ(TimeZone::withSecondsFromGMT(0)->identifier(), "GMT");
  EXPECT_EQ(TimeZone::withSecondsFromGMT(3600)->identifier(), "GMT+0100");
  EXPECT_EQ(TimeZone::withSecondsFromGMT(-19800)->identifier(), "GMT-0530");
  EXPECT_EQ(TimeZone::withSecondsFromGMT(-19800)->secondsFromGMT(), -19800);
  EXPECT_FALSE(TimeZone::withSecondsFromGMT(19 * 3600).has_value());
  EXPECT_EQ(TimeZone::gmt(), *TimeZone::withSecondsFromGMT(0));
  EXPECT_FALSE(TimeZone::current().identifier().empty());
}

TEST(LocaleTest, RegionCodes) {
  EXPECT_EQ(Locale("en_US").regionCode(), "US");
  EXPECT_EQ(Locale("en_US_POSIX").regionCode(), "US");
  EXPECT_EQ(Locale("fr_CA").regionCode(), "CA");
  EXPECT_EQ(Locale("de-AT").regionCode(), "AT");
  EXPECT_EQ(Locale("en").regionCode(), std::nullopt);
  EXPECT_EQ(Locale("").regionCode(), std::nullopt);
}

}  // namespace
}  // namespace platform::foundation
