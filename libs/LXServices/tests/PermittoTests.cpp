#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/DecodingContainer.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/Services/Permitto/LenientIntegerDecoding.h"
#include "LXServices/Services/Permitto/Permitto.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services {
namespace {

using foundation::DecodingError;
using foundation::Error;
using foundation::KeyedDecodingContainer;
using foundation::OptionalError;
using testing::decodeText;
using testing::decodingFailure;
using namespace Permitto;

const std::string kInvalid64 = "Failed to decode value: Expected Int64, received invalid String instead";
const std::string kInvalid32 = "Failed to decode value: Expected Int32, received invalid String instead";

// What a lenient read gave: "value N", "none", "empty(<message>)" or the decoding failure.
template <class T>
std::string outcome(const foundation::Result<T>& result) {
  if (result.isFailure()) {
    const Error error = *result.error();
    if (const auto* e = error.as<OptionalError<std::int64_t>>()) return "empty(" + e->message() + ")";
    if (const auto* e = error.as<OptionalError<std::int32_t>>()) return "empty(" + e->message() + ")";
    std::string text = decodingFailure(error);
    if (const auto* decoding = error.as<DecodingError>(); decoding && !decoding->subject().empty()) {
      text += " " + decoding->subject();
    }
    return text;
  }
  const auto& value = result.get();
  if constexpr (foundation::OptionalProtocol<T>) {
    return value ? "value " + std::to_string(*value) : "none";
  } else {
    return "value " + std::to_string(value);
  }
}

TEST(PermittoTests, LenientIntegersReadNumbersAndDecimalTextsAsEachVariantStates) {
  struct Case {
    const char* value;  // the JSON under "id"; nullptr for a missing key
    std::string int64;
    std::string int64IfPresent;
    std::string int32;
    std::string int32IfPresent;
  };
  const std::string bad64 = "empty(" + kInvalid64 + ")";
  const std::string bad32 = "empty(" + kInvalid32 + ")";
  const std::vector<Case> cases = {
      {"123", "value 123", "value 123", "value 123", "value 123"},
      {"\"123\"", "value 123", "value 123", "value 123", "value 123"},
      {"\"+7\"", "value 7", "value 7", "value 7", "value 7"},
      {"\"-9223372036854775808\"", "value -9223372036854775808", "value -9223372036854775808", bad32, "none"},
      {"-9223372036854775808", "value -9223372036854775808", "value -9223372036854775808",
       "dataCorrupted id", "dataCorrupted id"},
      {"\"2147483648\"", "value 2147483648", "value 2147483648", bad32, "none"},
      {"\"-2147483648\"", "value -2147483648", "value -2147483648", "value -2147483648", "value -2147483648"},
      {"\"9223372036854775808\"", bad64, "none", bad32, "none"},
      {"9223372036854775808", "dataCorrupted id", "dataCorrupted id", "dataCorrupted id", "dataCorrupted id"},
      {"1e300", "dataCorrupted id", "dataCorrupted id", "dataCorrupted id", "dataCorrupted id"},
      {"12.5", "dataCorrupted id", "dataCorrupted id", "dataCorrupted id", "dataCorrupted id"},
      {"\"\"", bad64, "none", bad32, "none"},
      {"\"12a\"", bad64, "none", bad32, "none"},
      {"\" 12\"", bad64, "none", bad32, "none"},
      {"\"1.0\"", bad64, "none", bad32, "none"},
      {"\"+\"", bad64, "none", bad32, "none"},
      {"\"--1\"", bad64, "none", bad32, "none"},
      {"\"\\u0661\"", bad64, "none", bad32, "none"},  // an Arabic-Indic digit is no ASCII digit
      {"true", "typeMismatch id String", "typeMismatch id Int64", "typeMismatch id String", "typeMismatch id Int32"},
      {"{}", "typeMismatch id String", "typeMismatch id Int64", "typeMismatch id String", "typeMismatch id Int32"},
      {"[1]", "typeMismatch id String", "typeMismatch id Int64", "typeMismatch id String", "typeMismatch id Int32"},
      {"null", "valueNotFound id Int64", "none", "valueNotFound id Int32", "none"},
      {nullptr, "keyNotFound id id", "none", "keyNotFound id id", "none"},
  };
  for (const auto& c : cases) {
    const auto json = nlohmann::json::parse(c.value ? std::string(R"({"id":)") + c.value + "}" : std::string("{}"));
    const auto container = KeyedDecodingContainer::make(json).get();
    const std::string name = c.value ? c.value : "(missing)";
    EXPECT_EQ(outcome(decodeInt64(container, "id")), c.int64) << name;
    EXPECT_EQ(outcome(decodeInt64IfPresent(container, "id")), c.int64IfPresent) << name;
    EXPECT_EQ(outcome(decodeInt32(container, "id")), c.int32) << name;
    EXPECT_EQ(outcome(decodeInt32IfPresent(container, "id")), c.int32IfPresent) << name;
  }
  // Failures name the whole coding path.
  const auto nested = nlohmann::json::parse(R"({"id": true})");
  const auto container = KeyedDecodingContainer::make(nested, {"permitto", "userDetails"}).get();
  EXPECT_EQ(decodingFailure(*decodeInt64(container, "id").error()), "typeMismatch permitto.userDetails.id");
}

// The entitlement of {"entitlement": <text>} read through a visa: "string x", "number n",
// "bool b", or "failed".
std::string entitlementOf(const std::string& text) {
  const auto visa = decodeText<FeatureVisa>(R"({"featureReference": "f", "entitlement": )" + text + "}");
  if (visa.isFailure()) return "failed";
  const auto& entitlement = visa.get().entitlement;
  if (!entitlement) return "absent";
  if (auto s = entitlement->stringValue()) return "string " + *s;
  if (auto n = entitlement->numberValue()) return "number " + std::to_string(*n);
  return std::string("bool ") + (*entitlement->boolValue() ? "true" : "false");
}

TEST(PermittoTests, AnEntitlementTakesTheFirstKeyThatGivesAValueInTheOrderBoolNumberString) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"stringValue": "PREMIUM"})", "string PREMIUM"},
      {R"({"numberValue": 25})", "number 25"},
      {R"({"numberValue": "25"})", "number 25"},
      {R"({"numberValue": "many"})", "failed"},
      {R"({"numberValue": "many", "stringValue": "x"})", "string x"},
      {R"({"numberValue": 3000000000, "stringValue": "x"})", "string x"},
      {R"({"numberValue": 2.5, "stringValue": "x"})", "string x"},
      {R"({"boolValue": true})", "bool true"},
      {R"({"boolValue": "true"})", "bool true"},
      {R"({"boolValue": "false", "numberValue": 1})", "bool false"},
      {R"({"boolValue": "yes", "stringValue": "x"})", "string x"},
      {R"({"boolValue": 1, "stringValue": "x"})", "string x"},
      {R"({"boolValue": "yes"})", "failed"},
      {R"({"boolValue": null, "numberValue": null, "stringValue": "x"})", "string x"},
      {R"({"stringValue": "x", "boolValue": true, "numberValue": 4})", "bool true"},
      {R"({"numberValue": 4, "stringValue": "x"})", "number 4"},
      {R"({"stringValue": 5})", "failed"},
      {R"({})", "failed"},
      {R"("PREMIUM")", "failed"},
      {R"(null)", "absent"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(entitlementOf(json), expected) << json;
}

struct Presence {
  bool user;
  bool status;
  bool institution;
  std::size_t visas;
  friend bool operator==(const Presence&, const Presence&) = default;
};

std::ostream& operator<<(std::ostream& out, const Presence& p) {
  return out << "{user " << p.user << ", status " << p.status << ", institution " << p.institution << ", visas "
             << p.visas << "}";
}

TEST(PermittoTests, EachPartOfTheRightsRecordThatDoesNotDecodeIsDroppedOnItsOwn) {
  const std::string good = R"("userDetails": {"userId": "42"}, "permittoStatus": {"permittoStatusCode": "X"},
      "institutionDetails": {"institutionId": 9}, "featureVisa": [{"featureReference": "a"}, {"featureReference": "b"}])";
  struct Case {
    std::string json;
    Presence presence;
  };
  const std::vector<Case> cases = {
      {"{" + good + "}", {true, true, true, 2}},
      {"{}", {false, false, false, 0}},
      {R"({"userDetails": null, "permittoStatus": null, "institutionDetails": null, "featureVisa": null})",
       {false, false, false, 0}},
      {R"({"userDetails": {}, "permittoStatus": {"permittoStatusCode": "X"}})", {false, true, false, 0}},
      {R"({"userDetails": {"userId": "12a"}, "institutionDetails": {"institutionId": "9"}})", {false, false, true, 0}},
      {R"({"userDetails": {"userId": 12.5}, "permittoStatus": {}})", {false, false, false, 0}},
      {R"({"userDetails": "42", "permittoStatus": {"permittoStatusCode": 3}, "institutionDetails": []})",
       {false, false, false, 0}},
      {R"({"userDetails": {"userId": 1}, "featureVisa": [{"featureReference": "a"}, {"entitlement": {}}]})",
       {true, false, false, 0}},
      {R"({"featureVisa": [{"featureReference": "a", "entitlement": {"boolValue": "maybe"}}, {"featureReference": "b"}]})",
       {false, false, false, 0}},
      {R"({"featureVisa": [{"featureReference": "a", "permission": [{"resourceType": "INSTITUTION"}]}]})",
       {false, false, false, 0}},
      {R"({"featureVisa": {"featureReference": "a"}})", {false, false, false, 0}},
      {R"({"featureVisa": [{"featureReference": "a", "permission": null, "entitlement": null}]})",
       {false, false, false, 1}},
  };
  for (const auto& c : cases) {
    const auto record = decodeText<Permitto::Permitto>(c.json);
    ASSERT_TRUE(record.isSuccess()) << c.json;
    const auto& r = record.get();
    EXPECT_EQ((Presence{r.hasUserDetails(), r.hasPermittoStatus(), r.hasInstitutionDetails(), r.featureVisa.size()}),
              c.presence)
        << c.json;
  }
  for (const char* notAnObject : {"[]", "\"permitto\"", "7", "null"}) {
    const auto record = decodeText<Permitto::Permitto>(notAnObject);
    ASSERT_TRUE(record.isFailure()) << notAnObject;
    EXPECT_EQ(decodingFailure(*record.error()), "typeMismatch ") << notAnObject;
  }
}

TEST(PermittoTests, AnEmptyRecordReadsDefaultsAndWritingStoresTheValue) {
  const auto decoded = decodeText<Permitto::Permitto>("{}");
  ASSERT_TRUE(decoded.isSuccess());
  Permitto::Permitto record = decoded.get();
  EXPECT_EQ(record, Permitto::Permitto());
  EXPECT_EQ(record.userDetails().userID, 0);
  EXPECT_EQ(record.permittoStatus().permittoStatusCode, PermittoStatusCode::unknownPermittoStatus());
  EXPECT_EQ(record.institutionDetails(), InstitutionDetails(0, {}));
  EXPECT_FALSE(record.hasUserDetails());

  // Storing a record of defaults makes the record differ from one with nothing stored.
  record.setUserDetails(UserDetails(0));
  EXPECT_TRUE(record.hasUserDetails());
  EXPECT_NE(record, Permitto::Permitto());
  EXPECT_EQ(nlohmann::json(record), nlohmann::json::parse(R"({"userDetails": {"userId": 0}, "featureVisa": []})"));

  record.mutableInstitutionDetails().groupMembership.push_back(GroupMembership(5));
  EXPECT_TRUE(record.hasInstitutionDetails());
  EXPECT_EQ(record.institutionDetails(), InstitutionDetails(0, {GroupMembership(5)}));
  record.mutablePermittoStatus().permittoStatusCode = PermittoStatusCode::permittoStatusSucceeded();
  EXPECT_EQ(record.permittoStatus().permittoStatusCode.rawValue(), "PERMITTO_STATUS_SUCCEEDED");
  record = Permitto::Permitto();
  EXPECT_FALSE(record.hasPermittoStatus());
}

TEST(PermittoTests, AFullRecordDecodesAndEncodesBackToAnEqualValue) {
  const auto decoded = decodeText<Permitto::Permitto>(R"({
    "userDetails": {"userId": "9007199254740993"},
    "permittoStatus": {"permittoStatusCode": "PERMITTO_STATUS_FROM_THE_FUTURE"},
    "institutionDetails": {"institutionId": 77, "groupMembership": [{"groupId": "3"}, {"groupId": 1}]},
    "featureVisa": [
      {"featureReference": "branding_set", "entitlement": {"stringValue": "PREMIUM"},
       "permission": [{"resourceId": "77", "resourceType": "INSTITUTION", "permission": ["read", "admin"]},
                      {"resourceId": 4}]},
      {"featureReference": "user_groups_limit", "entitlement": {"numberValue": "25"}},
      {"featureReference": "brand-new-feature", "entitlement": {"boolValue": false}}],
    "unknown": {"deep": [[[[]]]]}})");
  ASSERT_TRUE(decoded.isSuccess()) << decoded.error()->sanitizedDescription();
  const Permitto::Permitto& record = decoded.get();
  EXPECT_EQ(record.userDetails().userID, 9007199254740993);
  EXPECT_EQ(record.permittoStatus().permittoStatusCode.rawValue(), "PERMITTO_STATUS_FROM_THE_FUTURE");
  EXPECT_EQ(record.institutionDetails(), InstitutionDetails(77, {GroupMembership(3), GroupMembership(1)}));
  ASSERT_EQ(record.featureVisa.size(), 3u);
  const FeatureVisa& branding = record.featureVisa[0];
  EXPECT_EQ(branding.feature, Feature::brandingSet());
  EXPECT_EQ(BrandingSetFeature(*branding.entitlement->stringValue()), BrandingSetFeature::premium());
  EXPECT_EQ(branding.entitlement->numberValue(), std::nullopt);
  ASSERT_EQ(branding.permission.size(), 2u);
  EXPECT_EQ(branding.permission[0].resourceID, 77);
  EXPECT_EQ(branding.permission[0].resourceType, ResourceType::institution());
  EXPECT_EQ(branding.permission[0].permission, (std::vector<std::string>{"read", "admin"}));
  EXPECT_EQ(branding.permission[1].resourceType, ResourceType::unknown());
  EXPECT_TRUE(branding.permission[1].permission.empty());
  EXPECT_EQ(record.featureVisa[1].entitlement->numberValue(), 25);
  EXPECT_EQ(record.featureVisa[2].entitlement->boolValue(), false);
  const Feature unknown = record.featureVisa[2].feature;
  EXPECT_EQ(unknown.rawValue, "brand-new-feature");

  const nlohmann::json encoded = record;
  // Numbers are written as numbers; an empty type and permission list are left out.
  EXPECT_EQ(encoded["userDetails"]["userId"], 9007199254740993);
  EXPECT_EQ(encoded["featureVisa"][0]["permission"][1], nlohmann::json::parse(R"({"resourceId": 4})"));
  EXPECT_EQ(encoded["featureVisa"][1], nlohmann::json::parse(
                                           R"({"featureReference": "user_groups_limit", "entitlement": {"numberValue": 25},
                                               "permission": []})"));
  EXPECT_EQ(encoded.get<Permitto::Permitto>(), record);
}

TEST(PermittoTests, VocabulariesCarryAnyTextAndCompareItExactly) {
  // The service's own spellings, which differ in form.
  EXPECT_EQ(Feature::writingStyle().rawValue, "writingstyle");
  EXPECT_EQ(Feature::userGroupsLimit().rawValue, "user_groups_limit");
  EXPECT_EQ(Feature::personalizedInsights().rawValue, "personalizedInsights");
  EXPECT_EQ(Feature::brandingSet().rawValue, "branding_set");
  EXPECT_EQ(ResourceType::unknown().rawValue, "");
  EXPECT_EQ(ResourceType::userGroup().rawValue, "USER_GROUP");
  EXPECT_EQ(PermittoStatusCode::permittoStatusSuperuser().rawValue(), "PERMITTO_STATUS_SUPERUSER");
  EXPECT_EQ(BrandingSetFeature::free().rawValue(), "FREE");

  EXPECT_NE(Feature("Branding_Set"), Feature::brandingSet());
  EXPECT_NE(BrandingSetFeature("premium"), BrandingSetFeature::premium());
  // Canonically equivalent texts are one feature, also in a set.
  const Feature composed("caf\xC3\xA9");
  const Feature decomposed("cafe\xCC\x81");
  EXPECT_EQ(composed, decomposed);
  const std::unordered_set<Feature> features = {composed, decomposed, Feature::brandingSet()};
  EXPECT_EQ(features.size(), 2u);

  EXPECT_EQ(EntitlementValue::number(1), EntitlementValue::number(1));
  EXPECT_NE(EntitlementValue::number(1), EntitlementValue::bool_(true));
  EXPECT_NE(EntitlementValue::string("1"), EntitlementValue::number(1));
  EXPECT_EQ(nlohmann::json(ResourceType("SOMETHING")), "SOMETHING");
  EXPECT_EQ(decodeText<Feature>("\"x\"").get(), Feature("x"));
  EXPECT_TRUE(decodeText<Feature>("5").isFailure());
}

TEST(PermittoTests, RecordsOutsideTheRightsRecordFailWithTheirOwnError) {
  struct Case {
    std::string json;
    std::string failure;
  };
  // Through a visa, whose failures are not dropped.
  const std::vector<Case> cases = {
      {R"({"entitlement": {}})", "keyNotFound featureReference"},
      {R"({"featureReference": 1})", "typeMismatch featureReference"},
      {R"({"featureReference": "f", "permission": [{"resourceId": "x"}]})", "OptionalError"},
      {R"({"featureReference": "f", "permission": [{"resourceId": 1, "resourceType": 5}]})",
       "typeMismatch permission.Index 0.resourceType"},
      {R"({"featureReference": "f", "permission": [{"resourceId": 1, "permission": "read"}]})",
       "typeMismatch permission.Index 0.permission"},
      {R"({"featureReference": "f", "permission": [{"resourceId": 1, "permission": ["read", 2]}]})",
       "typeMismatch permission.Index 0.permission.Index 1"},
      {R"({"featureReference": "f", "permission": {}})", "typeMismatch permission"},
      {R"({"featureReference": "f", "entitlement": []})", "typeMismatch entitlement"},
  };
  for (const auto& c : cases) {
    const auto visa = decodeText<FeatureVisa>(c.json);
    ASSERT_TRUE(visa.isFailure()) << c.json;
    const Error error = *visa.error();
    const std::string failure = error.is<OptionalError<std::int64_t>>() ? "OptionalError" : decodingFailure(error);
    EXPECT_EQ(failure, c.failure) << c.json;
  }
  // A group list that does not decode leaves the institution with no groups.
  const auto institution = decodeText<InstitutionDetails>(R"({"institutionId": 1, "groupMembership": [{"groupId": "x"}]})");
  ASSERT_TRUE(institution.isSuccess());
  EXPECT_TRUE(institution.get().groupMembership.empty());
  EXPECT_TRUE(decodeText<InstitutionDetails>(R"({"groupMembership": []})").isFailure());
}

TEST(PermittoTests, HostileRightsRecordsNeverCrash) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto visaList = decodeText<Permitto::Permitto>(R"({"featureVisa": )" + deep + "}");
  ASSERT_TRUE(visaList.isSuccess());
  EXPECT_TRUE(visaList.get().featureVisa.empty());
  const auto ids = decodeText<Permitto::Permitto>(
      R"({"userDetails": {"userId": "99999999999999999999999999999999"}, "institutionDetails": {"institutionId": 1e308}})");
  ASSERT_TRUE(ids.isSuccess());
  EXPECT_FALSE(ids.get().hasUserDetails());
  EXPECT_FALSE(ids.get().hasInstitutionDetails());
}

}  // namespace
}  // namespace lx::services
