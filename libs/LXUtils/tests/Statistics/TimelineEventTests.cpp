#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXUtils/Statistics/TimelineEvent.h"

namespace lx::utils {
namespace {

using lx::foundation::DecodingError;
using nlohmann::json;
using platform::foundation::Date;

TEST(TimelineEventTest, CodesTheValueAndTheTimeInSecondsSince2001) {
  const TimelineEvent<std::vector<int>> event({1, 2}, Date::fromTimeIntervalSince1970(978307200 + 12.5));
  const json coded = event;
  EXPECT_EQ(coded, json::parse(R"({"value": [1, 2], "timestamp": 12.5})"));
  EXPECT_EQ(coded.get<TimelineEvent<std::vector<int>>>(), event);
}

TEST(TimelineEventTest, EventsAreEqualWhenValueAndTimeAre) {
  const auto when = Date::fromTimeIntervalSinceReferenceDate(100);
  EXPECT_EQ(TimelineEvent<std::string>("a", when), TimelineEvent<std::string>("a", when));
  EXPECT_NE(TimelineEvent<std::string>("a", when), TimelineEvent<std::string>("b", when));
  EXPECT_NE(TimelineEvent<std::string>("a", when), TimelineEvent<std::string>("a", when + 1));
}

TEST(TimelineEventTest, DecodingNeedsBothKeys) {
  for (const char* text : {R"({"value": 1})", R"({"timestamp": 1})"}) {
    try {
      (void)json::parse(text).get<TimelineEvent<int>>();
      ADD_FAILURE() << text;
    } catch (const lx::foundation::Error& error) {
      ASSERT_TRUE(error.is<DecodingError>()) << text;
      EXPECT_EQ(error.as<DecodingError>()->value(), DecodingError::Case::keyNotFound) << text;
    }
  }
  EXPECT_ANY_THROW((void)json::parse(R"({"value": 1, "timestamp": "now"})").get<TimelineEvent<int>>());
}

}  // namespace
}  // namespace lx::utils
