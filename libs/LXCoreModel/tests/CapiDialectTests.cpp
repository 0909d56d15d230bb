#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXCoreModel/CapiDialect.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using foundation::Error;
using foundation::OptionalError;

TEST(CapiDialectTests, RawValuesTextsAndJSONAgreeForEveryCase) {
  const struct {
    CapiDialect dialect;
    std::int64_t raw;
    const char* text;
  } cases[] = {{CapiDialect::american, 0, "american"},
               {CapiDialect::british, 1, "british"},
               {CapiDialect::canadian, 2, "canadian"},
               {CapiDialect::australian, 3, "australian"},
               {CapiDialect::indian, 4, "indian"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rawValue(c.dialect), c.raw);
    EXPECT_EQ(capiDialectFromRawValue(c.raw), c.dialect);
    EXPECT_EQ(description(c.dialect), c.text);
    EXPECT_EQ(capiDialectFromText(c.text), c.dialect);
    // The text, never the number, is the JSON form.
    EXPECT_EQ(nlohmann::json(c.dialect), nlohmann::json(c.text));
    EXPECT_EQ(nlohmann::json(c.text).get<CapiDialect>(), c.dialect);
  }
}

TEST(CapiDialectTests, BuildingFromAnythingElseGivesNone) {
  for (const std::int64_t raw : {-1, 5, 1000}) EXPECT_EQ(capiDialectFromRawValue(raw), std::nullopt) << raw;
  for (const char* text : {"British", "BRITISH", " british", "british ", "", "en-GB"}) {
    EXPECT_EQ(capiDialectFromText(text), std::nullopt) << text;
  }
}

TEST(CapiDialectTests, DecodingAnUnknownTextOrAnotherKindOfValueFails) {
  try {
    (void)nlohmann::json("scottish").get<CapiDialect>();
    FAIL() << "decoded an unknown dialect";
  } catch (const Error& error) {
    EXPECT_TRUE(error.matches(OptionalError<CapiDialect>::unexpectedNilError()));
  }
  for (const auto& value : {nlohmann::json(3), nlohmann::json(nullptr), nlohmann::json::array({"british"})}) {
    try {
      (void)value.get<CapiDialect>();
      FAIL() << "decoded " << value.dump();
    } catch (const Error& error) {
      ASSERT_TRUE(error.is<DecodingError>()) << value.dump();
      EXPECT_EQ(error.as<DecodingError>()->value(), DecodingError::Case::typeMismatch);
    }
  }
}

}  // namespace
}  // namespace lx::coremodel
