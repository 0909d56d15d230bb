#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXUtils/Statistics/NumericStatistics.h"

namespace lx::utils {
namespace {

using lx::foundation::DecodingError;
using nlohmann::json;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Expected {
  std::int64_t count;
  double range;
  double average;
  double minimum;
  double maximum;
  double standardDeviation;
};

// Equal, where NaN equals NaN.
bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(NumericStatisticsTest, SummarisesTheValues) {
  struct Row {
    std::vector<double> values;
    Expected expected;
  };
  const std::vector<Row> rows = {
      // The population deviation: 2, not the 2.138 of a sample.
      {{2, 4, 4, 4, 5, 5, 7, 9}, {8, 7, 5, 2, 9, 2}},
      {{3.5}, {1, 0, 3.5, 3.5, 3.5, 0}},
      {{-1, 1}, {2, 2, 0, -1, 1, 1}},
      // NaN never becomes the minimum or the maximum, and flows through the rest.
      {{nan, nan}, {2, -inf, nan, inf, -inf, nan}},
      {{1, nan, 3}, {3, 2, nan, 1, 3, nan}},
      {{1, inf}, {2, inf, inf, 1, inf, nan}},
  };
  for (const auto& row : rows) {
    const auto statistics = NumericStatistics<double>::make(row.values);
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->count(), row.expected.count);
    EXPECT_TRUE(same(statistics->range(), row.expected.range)) << statistics->range();
    EXPECT_TRUE(same(statistics->average(), row.expected.average)) << statistics->average();
    EXPECT_TRUE(same(statistics->minimum(), row.expected.minimum)) << statistics->minimum();
    EXPECT_TRUE(same(statistics->maximum(), row.expected.maximum)) << statistics->maximum();
    EXPECT_TRUE(same(statistics->standardDeviation(), row.expected.standardDeviation))
        << statistics->standardDeviation();
  }
}

TEST(NumericStatisticsTest, AnEmptyCollectionHasNoSummary) {
  EXPECT_FALSE(NumericStatistics<double>::make(std::vector<double>{}));
  EXPECT_FALSE(NumericStatistics<float>::make(std::list<float>{}));
}

TEST(NumericStatisticsTest, AnyForwardCollectionOfTheFloatingPointTypeWorks) {
  const auto statistics = NumericStatistics<float>::make(std::list<float>{1, 2, 3, 4});
  ASSERT_TRUE(statistics);
  EXPECT_EQ(statistics->count(), 4);
  EXPECT_FLOAT_EQ(statistics->average(), 2.5f);
  EXPECT_FLOAT_EQ(statistics->standardDeviation(), std::sqrt(1.25f));
}

TEST(NumericStatisticsTest, CodesWithTheShortKeys) {
  const auto statistics = NumericStatistics<double>::make(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9});
  const json coded = *statistics;
  EXPECT_EQ(coded, json::parse(R"({"ct": 8, "range": 7.0, "avg": 5.0, "min": 2.0, "max": 9.0, "stddev": 2.0})"));
  EXPECT_TRUE(coded["ct"].is_number_integer());

  const auto decoded = coded.get<NumericStatistics<double>>();
  EXPECT_EQ(decoded.count(), 8);
  EXPECT_EQ(decoded.range(), 7);
  EXPECT_EQ(decoded.average(), 5);
  EXPECT_EQ(decoded.minimum(), 2);
  EXPECT_EQ(decoded.maximum(), 9);
  EXPECT_EQ(decoded.standardDeviation(), 2);

  const auto asFloat = json::parse(R"({"ct": 1, "range": 0, "avg": 0.5, "min": 0.5, "max": 0.5, "stddev": 0})")
                           .get<NumericStatistics<float>>();
  EXPECT_EQ(asFloat.average(), 0.5f);
}

TEST(NumericStatisticsTest, DecodingNeedsEveryKeyWithAValueOfItsKind) {
  struct Row {
    const char* text;
    DecodingError::Case expected;
  };
  const std::vector<Row> rows = {
      {R"({"range": 7, "avg": 5, "min": 2, "max": 9, "stddev": 2})", DecodingError::Case::keyNotFound},
      {R"({"ct": 8, "range": 7, "avg": 5, "min": 2, "max": 9})", DecodingError::Case::keyNotFound},
      {R"({"ct": 8.5, "range": 7, "avg": 5, "min": 2, "max": 9, "stddev": 2})", DecodingError::Case::typeMismatch},
      {R"({"ct": "8", "range": 7, "avg": 5, "min": 2, "max": 9, "stddev": 2})", DecodingError::Case::typeMismatch},
      {R"({"ct": 8, "range": null, "avg": 5, "min": 2, "max": 9, "stddev": 2})", DecodingError::Case::valueNotFound},
      {R"([8, 7, 5, 2, 9, 2])", DecodingError::Case::typeMismatch},
  };
  for (const auto& row : rows) {
    try {
      (void)json::parse(row.text).get<NumericStatistics<double>>();
      ADD_FAILURE() << row.text;
    } catch (const lx::foundation::Error& error) {
      ASSERT_TRUE(error.is<DecodingError>()) << row.text;
      EXPECT_EQ(error.as<DecodingError>()->value(), row.expected) << row.text;
    }
  }
}

}  // namespace
}  // namespace lx::utils
