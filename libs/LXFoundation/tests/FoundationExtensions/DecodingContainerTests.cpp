#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/DateTimestampFormatters.h"
#include "LXFoundation/FoundationExtensions/DecodingContainer.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::foundation {
namespace {

using nlohmann::json;
using platform::foundation::Date;

// The container of {"value": <value>} (or {} for a missing value), under the path "record".
struct Fixture {
  explicit Fixture(std::optional<json> value) : object(json::object()) {
    if (value) object["value"] = *value;
  }
  KeyedDecodingContainer container() const { return KeyedDecodingContainer::make(object, {"record"}).get(); }
  json object;
};

// What a failure is: a decoding error of a case, or the invalid-integer-text error.
enum class Failure { none, typeMismatch, valueNotFound, keyNotFound, dataCorrupted, invalidIntText };

Failure failureOf(const std::optional<Error>& error) {
  if (!error) return Failure::none;
  if (const auto* decoding = error->as<DecodingError>()) {
    EXPECT_EQ(decoding->context().codingPath.front(), "record");
    switch (decoding->value()) {
      case DecodingError::Case::typeMismatch: return Failure::typeMismatch;
      case DecodingError::Case::valueNotFound: return Failure::valueNotFound;
      case DecodingError::Case::keyNotFound: return Failure::keyNotFound;
      case DecodingError::Case::dataCorrupted: return Failure::dataCorrupted;
    }
  }
  if (error->matches(OptionalError<std::int64_t>::empty(
          "Failed to decode value: Expected Int, received invalid String instead"))) {
    return Failure::invalidIntText;
  }
  ADD_FAILURE() << "unexpected error " << error->sanitizedDescription();
  return Failure::none;
}

template <class T>
struct Row {
  std::optional<json> value;  // none: the key is missing
  T expected;
  Failure failure;
};

// Decodes {"value": row.value} with `decode` and checks the value or the failure.
template <class T, class Decode>
void expectRows(std::initializer_list<Row<T>> rows, Decode decode) {
  for (const auto& row : rows) {
    const Result<T> result = decode(Fixture(row.value).container());
    const std::string label = row.value ? row.value->dump() : "missing";
    EXPECT_EQ(failureOf(result.error()), row.failure) << label;
    if (result) {
      EXPECT_EQ(result.get(), row.expected) << label;
    }
  }
}

TEST(DecodingContainerTest, MakeNeedsAnObject) {
  EXPECT_TRUE(KeyedDecodingContainer::make(json::object()).isSuccess());
  const auto array = KeyedDecodingContainer::make(json::array());
  ASSERT_TRUE(array.isFailure());
  EXPECT_EQ(array.error()->as<DecodingError>()->value(), DecodingError::Case::typeMismatch);
}

TEST(DecodingContainerTest, DecodeBool) {
  expectRows<std::optional<bool>>(
      {
          {json(true), true, Failure::none},
          {json(false), false, Failure::none},
          {json("true"), true, Failure::none},
          {json("false"), false, Failure::none},
          {json("True"), std::nullopt, Failure::none},
          {json("yes"), std::nullopt, Failure::none},
          {json("1"), std::nullopt, Failure::none},
          {json(nullptr), std::nullopt, Failure::none},
          {std::nullopt, std::nullopt, Failure::none},
          {json(1), std::nullopt, Failure::typeMismatch},
          {json::object(), std::nullopt, Failure::typeMismatch},
      },
      [](const KeyedDecodingContainer& c) { return c.decodeBool("value"); });
  // The mismatch is that of reading a text, at the key's path.
  const auto mismatch = Fixture(json(1)).container().decodeBool("value");
  const auto* error = mismatch.error()->as<DecodingError>();
  EXPECT_EQ(error->subject(), "String");
  EXPECT_EQ(error->context().codingPath, (std::vector<std::string>{"record", "value"}));
}

TEST(DecodingContainerTest, DecodeInt) {
  expectRows<std::int64_t>(
      {
          {json(42), 42, Failure::none},
          {json(-7), -7, Failure::none},
          {json(4.0), 4, Failure::none},
          {json("42"), 42, Failure::none},
          {json("+42"), 42, Failure::none},
          {json("-7"), -7, Failure::none},
          {json("-9223372036854775808"), INT64_MIN, Failure::none},
          {json("9223372036854775807"), INT64_MAX, Failure::none},
          {json(" 42"), 0, Failure::invalidIntText},
          {json("4.2"), 0, Failure::invalidIntText},
          {json(""), 0, Failure::invalidIntText},
          {json("+"), 0, Failure::invalidIntText},
          {json("99999999999999999999"), 0, Failure::invalidIntText},
          {json("9223372036854775808"), 0, Failure::invalidIntText},
          {json(4.5), 0, Failure::dataCorrupted},
          {json(18446744073709551615ull), 0, Failure::dataCorrupted},
          {json(true), 0, Failure::typeMismatch},
          {json(nullptr), 0, Failure::valueNotFound},
          {std::nullopt, 0, Failure::keyNotFound},
      },
      [](const KeyedDecodingContainer& c) { return c.decodeInt("value"); });
}

TEST(DecodingContainerTest, DecodeIntIfPresent) {
  expectRows<std::optional<std::int64_t>>(
      {
          {json(42), 42, Failure::none},
          {json("42"), 42, Failure::none},
          {json("abc"), std::nullopt, Failure::none},
          {json(""), std::nullopt, Failure::none},
          {json(nullptr), std::nullopt, Failure::none},
          {std::nullopt, std::nullopt, Failure::none},
          {json(4.5), std::nullopt, Failure::dataCorrupted},
          {json(true), std::nullopt, Failure::typeMismatch},
          {json::array(), std::nullopt, Failure::typeMismatch},
      },
      [](const KeyedDecodingContainer& c) { return c.decodeIntIfPresent("value"); });
  // The first mismatch is reported: that of reading an integer.
  EXPECT_EQ(Fixture(json(true)).container().decodeIntIfPresent("value").error()->as<DecodingError>()->subject(), "Int");
}

TEST(DecodingContainerTest, DecodeISO8601DateWithFallback) {
  const double may6 = 1714979289.0;  // 2024-05-06T07:08:09Z
  expectRows<double>(
      {
          {json("2024-05-06T07:08:09Z"), may6, Failure::none},
          {json("2024-05-06T09:08:09+02:00"), may6, Failure::none},
          {json("2024-05-06T07:08Z"), may6 - 9, Failure::none},
          {json("2024-05-06T09:08+02:00"), may6 - 9, Failure::none},
          {json("2024-05-06"), 0, Failure::dataCorrupted},
          {json("2024-05-06T07:08:09.123Z"), 0, Failure::dataCorrupted},
          {json(1714979289), 0, Failure::typeMismatch},
          {json(nullptr), 0, Failure::valueNotFound},
          {std::nullopt, 0, Failure::keyNotFound},
      },
      [](const KeyedDecodingContainer& c) -> Result<double> {
        auto date = c.decodeISO8601DateWithFallback("value");
        if (!date) return *date.error();
        return date.get().timeIntervalSince1970();
      });
  const auto malformed = Fixture(json("yesterday")).container().decodeISO8601DateWithFallback("value");
  const auto* error = malformed.error()->as<DecodingError>();
  EXPECT_EQ(error->context().debugDescription, "Invalid `value` format");
  EXPECT_EQ(error->context().codingPath, (std::vector<std::string>{"record", "value"}));
  // The description names the field, never the text that was read.
  EXPECT_EQ(malformed.error()->sanitizedDescription().find("yesterday"), std::string::npos);
}

TEST(DecodingContainerTest, SharedTimestampFormatters) {
  const Date date = Date::fromTimeIntervalSince1970(1714979289.5);
  EXPECT_EQ(timestampDate().string(date), "2024-05-06T07:08:09Z");
  EXPECT_EQ(timestampDateFallback().string(date), "2024-05-06T07:08Z");
  EXPECT_EQ(&timestampDate(), &timestampDate());
  EXPECT_EQ(&timestampDateFallback(), &timestampDateFallback());
}

}  // namespace
}  // namespace lx::foundation
