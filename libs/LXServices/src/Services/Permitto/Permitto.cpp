#include "LXServices/Services/Permitto/Permitto.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/DecodingContainer.h"
#include "LXServices/Services/Permitto/LenientIntegerDecoding.h"
#include "Services/CanonicalText.h"
#include "Services/JSONObjectReader.h"

namespace lx::services {

using detail::canonicallyEqual;

namespace Permitto {

#define LX_CONSTANT(Type, name, text)    \
  const Type& Type::name() {             \
    static const Type value{text};       \
    return value;                        \
  }

LX_CONSTANT(Feature, tiravel, "tiravel")
LX_CONSTANT(Feature, snippets, "snippets")
LX_CONSTANT(Feature, vocra, "vocra")
LX_CONSTANT(Feature, writingStyle, "writingstyle")
LX_CONSTANT(Feature, institution, "institution")
LX_CONSTANT(Feature, brandTones, "brandtones")
LX_CONSTANT(Feature, statistics, "statistics")
LX_CONSTANT(Feature, sso, "sso")
LX_CONSTANT(Feature, knowledgeHub, "knowledgehub")
LX_CONSTANT(Feature, companyLanguage, "companylanguage")
LX_CONSTANT(Feature, orgDictionary, "orgdictionary")
LX_CONSTANT(Feature, clarity, "clarity")
LX_CONSTANT(Feature, engagement, "engagement")
LX_CONSTANT(Feature, delivery, "delivery")
LX_CONSTANT(Feature, managedMode, "managedmode")
LX_CONSTANT(Feature, subscription, "subscription")
LX_CONSTANT(Feature, clientControls, "clientcontrols")
LX_CONSTANT(Feature, dataTrainingControls, "datatrainingcontrols")
LX_CONSTANT(Feature, appActions, "appactions")
LX_CONSTANT(Feature, writingGuidelines, "writingguidelines")
LX_CONSTANT(Feature, customRoles, "customroles")
LX_CONSTANT(Feature, byok, "byok")
LX_CONSTANT(Feature, paidCheck, "paidcheck")
LX_CONSTANT(Feature, userGroupsLimit, "user_groups_limit")
LX_CONSTANT(Feature, memberUsageAnalytics, "member_usage_analytics")
LX_CONSTANT(Feature, styleGuideRuleSetsLimit, "style_guide_rule_sets_limit")
LX_CONSTANT(Feature, brandToneProfilesLimit, "brand_tone_profiles_limit")
LX_CONSTANT(Feature, domainCapture, "domain_capture")
LX_CONSTANT(Feature, inviteCapture, "invite_capture")
LX_CONSTANT(Feature, domainVerification, "domain_verification")
LX_CONSTANT(Feature, scim, "scim")
LX_CONSTANT(Feature, inlineCitations, "inline_citations")
LX_CONSTANT(Feature, realtimeRevisto, "realtime_revisto")
LX_CONSTANT(Feature, costCenters, "costcenters")
LX_CONSTANT(Feature, personalizedInsights, "personalizedInsights")
LX_CONSTANT(Feature, adminControlledGroups, "admin_controlled_groups")
LX_CONSTANT(Feature, brandingSet, "branding_set")
LX_CONSTANT(Feature, writingScoreApi, "writing_score_api")

LX_CONSTANT(ResourceType, unknown, "")
LX_CONSTANT(ResourceType, institution, "INSTITUTION")
LX_CONSTANT(ResourceType, userGroup, "USER_GROUP")

LX_CONSTANT(PermittoStatusCode, unknownPermittoStatus, "UNKNOWN_PERMITTO_STATUS")
LX_CONSTANT(PermittoStatusCode, permittoStatusAnonymous, "PERMITTO_STATUS_ANONYMOUS")
LX_CONSTANT(PermittoStatusCode, permittoStatusIncomplete, "PERMITTO_STATUS_INCOMPLETE")
LX_CONSTANT(PermittoStatusCode, permittoStatusSucceeded, "PERMITTO_STATUS_SUCCEEDED")
LX_CONSTANT(PermittoStatusCode, permittoStatusSuperuser, "PERMITTO_STATUS_SUPERUSER")

LX_CONSTANT(BrandingSetFeature, anonymous, "ANONYMOUS")
LX_CONSTANT(BrandingSetFeature, business, "BUSINESS")
LX_CONSTANT(BrandingSetFeature, edu, "EDU")
LX_CONSTANT(BrandingSetFeature, enterprise, "ENTERPRISE")
LX_CONSTANT(BrandingSetFeature, free, "FREE")
LX_CONSTANT(BrandingSetFeature, premium, "PREMIUM")
LX_CONSTANT(BrandingSetFeature, pro, "PRO")
LX_CONSTANT(BrandingSetFeature, plus, "PLUS")

#undef LX_CONSTANT

bool operator==(const Feature& a, const Feature& b) { return canonicallyEqual(a.rawValue, b.rawValue); }
bool operator==(const ResourceType& a, const ResourceType& b) { return canonicallyEqual(a.rawValue, b.rawValue); }
bool operator==(const PermittoStatusCode& a, const PermittoStatusCode& b) {
  return canonicallyEqual(a.rawValue_, b.rawValue_);
}
bool operator==(const BrandingSetFeature& a, const BrandingSetFeature& b) {
  return canonicallyEqual(a.rawValue_, b.rawValue_);
}

bool operator==(const EntitlementValue& a, const EntitlementValue& b) {
  if (a.value_.index() != b.value_.index()) return false;
  if (const auto* text = std::get_if<std::string>(&a.value_)) return canonicallyEqual(*text, std::get<std::string>(b.value_));
  return a.value_ == b.value_;
}

std::optional<std::string> FeatureEntitlement::stringValue() const {
  if (const auto* text = std::get_if<std::string>(&entitlement.value())) return *text;
  return std::nullopt;
}

std::optional<std::int32_t> FeatureEntitlement::numberValue() const {
  if (const auto* number = std::get_if<std::int32_t>(&entitlement.value())) return *number;
  return std::nullopt;
}

std::optional<bool> FeatureEntitlement::boolValue() const {
  if (const auto* flag = std::get_if<bool>(&entitlement.value())) return *flag;
  return std::nullopt;
}

bool operator==(const ResourcePermission& a, const ResourcePermission& b) {
  return a.resourceID == b.resourceID && a.resourceType == b.resourceType &&
         std::equal(a.permission.begin(), a.permission.end(), b.permission.begin(), b.permission.end(),
                    [](const std::string& x, const std::string& y) { return canonicallyEqual(x, y); });
}

UserDetails& Permitto::mutableUserDetails() {
  if (!userDetails_) userDetails_.emplace();
  return *userDetails_;
}

PermittoStatus& Permitto::mutablePermittoStatus() {
  if (!permittoStatus_) permittoStatus_ = PermittoStatus();
  return *permittoStatus_;
}

InstitutionDetails& Permitto::mutableInstitutionDetails() {
  if (!institutionDetails_) institutionDetails_.emplace();
  return *institutionDetails_;
}

}  // namespace Permitto

// ---- JSON form.

namespace detail {

using foundation::Error;
using foundation::KeyedDecodingContainer;
namespace P = Permitto;

struct PermittoCoding {
  template <class T>
  static T orThrow(foundation::Result<T> result) {
    return std::move(result).get();
  }

  static KeyedDecodingContainer container(const nlohmann::json& json, const CodingPath& path) {
    return orThrow(KeyedDecodingContainer::make(json, path));
  }

  // Runs `read`; none when it fails.
  template <class F>
  static auto dropping(F&& read) -> std::optional<decltype(read())> {
    try {
      return read();
    } catch (const Error&) {
      return std::nullopt;
    }
  }

  static P::UserDetails decodeUserDetails(const nlohmann::json& json, const CodingPath& path) {
    return P::UserDetails(orThrow(decodeInt64(container(json, path), "userId")));
  }

  static P::PermittoStatus decodeStatus(const nlohmann::json& json, const CodingPath& path) {
    const JSONObjectReader reader(json, path);
    P::PermittoStatus status;
    status.permittoStatusCode = P::PermittoStatusCode(reader.string("permittoStatusCode"));
    return status;
  }

  static P::GroupMembership decodeGroup(const nlohmann::json& json, const CodingPath& path) {
    return P::GroupMembership(orThrow(decodeInt64(container(json, path), "groupId")));
  }

  static P::InstitutionDetails decodeInstitution(const nlohmann::json& json, const CodingPath& path) {
    const JSONObjectReader reader(json, path);
    const std::int64_t institutionID = orThrow(decodeInt64(container(json, path), "institutionId"));
    std::vector<P::GroupMembership> groups;
    // Missing, null, or a list that does not decode: no groups.
    if (const nlohmann::json* value = reader.find("groupMembership")) {
      groups = dropping([&] { return decodeArray(*value, reader.pathFor("groupMembership"), decodeGroup); })
                   .value_or(std::vector<P::GroupMembership>());
    }
    return P::InstitutionDetails(institutionID, std::move(groups));
  }

  // "boolValue" (a Boolean or the texts "true"/"false"), then "numberValue" (a number or a
  // decimal text), then the required "stringValue"; failures of the first two are dropped.
  static P::FeatureEntitlement decodeEntitlement(const nlohmann::json& json, const CodingPath& path) {
    const JSONObjectReader reader(json, path);
    const KeyedDecodingContainer keyed = container(json, path);
    if (auto flag = keyed.decodeBool("boolValue"); flag.isSuccess() && flag.get()) {
      return P::FeatureEntitlement(P::EntitlementValue::bool_(*flag.get()));
    }
    if (auto number = decodeInt32IfPresent(keyed, "numberValue"); number.isSuccess() && number.get()) {
      return P::FeatureEntitlement(P::EntitlementValue::number(*number.get()));
    }
    return P::FeatureEntitlement(P::EntitlementValue::string(reader.string("stringValue")));
  }

  static P::ResourcePermission decodeResourcePermission(const nlohmann::json& json, const CodingPath& path) {
    const JSONObjectReader reader(json, path);
    P::ResourcePermission permission;
    permission.resourceID = orThrow(decodeInt64(container(json, path), "resourceId"));
    if (const nlohmann::json* type = reader.find("resourceType")) {
      permission.resourceType = P::ResourceType(asString(*type, reader.pathFor("resourceType")));
    }
    if (const nlohmann::json* list = reader.find("permission")) {
      permission.permission = decodeArray(*list, reader.pathFor("permission"), asString);
    }
    return permission;
  }

  static P::FeatureVisa decodeVisa(const nlohmann::json& json, const CodingPath& path) {
    const JSONObjectReader reader(json, path);
    P::FeatureVisa visa(P::Feature(reader.string("featureReference")));
    if (const nlohmann::json* entitlement = reader.find("entitlement")) {
      visa.entitlement = decodeEntitlement(*entitlement, reader.pathFor("entitlement"));
    }
    if (const nlohmann::json* list = reader.find("permission")) {
      visa.permission = decodeArray(*list, reader.pathFor("permission"), decodeResourcePermission);
    }
    return visa;
  }

  // Fails only when the value is not an object; each part that does not decode is dropped.
  static P::Permitto decodeRecord(const nlohmann::json& json, const CodingPath& path) {
    const JSONObjectReader reader(json, path);
    P::Permitto record;
    if (const nlohmann::json* value = reader.find("userDetails")) {
      if (auto user = dropping([&] { return decodeUserDetails(*value, reader.pathFor("userDetails")); })) {
        record.setUserDetails(*user);
      }
    }
    if (const nlohmann::json* value = reader.find("permittoStatus")) {
      if (auto status = dropping([&] { return decodeStatus(*value, reader.pathFor("permittoStatus")); })) {
        record.setPermittoStatus(*status);
      }
    }
    if (const nlohmann::json* value = reader.find("institutionDetails")) {
      if (auto institution = dropping([&] { return decodeInstitution(*value, reader.pathFor("institutionDetails")); })) {
        record.setInstitutionDetails(std::move(*institution));
      }
    }
    // One visa that does not decode empties the whole list.
    if (const nlohmann::json* value = reader.find("featureVisa")) {
      record.featureVisa = dropping([&] { return decodeArray(*value, reader.pathFor("featureVisa"), decodeVisa); })
                               .value_or(std::vector<P::FeatureVisa>());
    }
    return record;
  }

  static nlohmann::json encode(const P::UserDetails& value) { return {{"userId", value.userID}}; }
  static nlohmann::json encode(const P::PermittoStatus& value) {
    return {{"permittoStatusCode", value.permittoStatusCode.rawValue()}};
  }
  static nlohmann::json encode(const P::GroupMembership& value) { return {{"groupId", value.groupID}}; }
  static nlohmann::json encode(const P::InstitutionDetails& value) {
    nlohmann::json groups = nlohmann::json::array();
    for (const auto& group : value.groupMembership) groups.push_back(encode(group));
    return {{"institutionId", value.institutionID}, {"groupMembership", std::move(groups)}};
  }
  static nlohmann::json encode(const P::FeatureEntitlement& value) {
    const auto& payload = value.entitlement.value();
    if (const auto* text = std::get_if<std::string>(&payload)) return {{"stringValue", *text}};
    if (const auto* number = std::get_if<std::int32_t>(&payload)) return {{"numberValue", *number}};
    return {{"boolValue", std::get<bool>(payload)}};
  }
  static nlohmann::json encode(const P::ResourcePermission& value) {
    nlohmann::json json = {{"resourceId", value.resourceID}};
    if (!value.resourceType.rawValue.empty()) json["resourceType"] = value.resourceType.rawValue;
    if (!value.permission.empty()) json["permission"] = value.permission;
    return json;
  }
  static nlohmann::json encode(const P::FeatureVisa& value) {
    nlohmann::json permissions = nlohmann::json::array();
    for (const auto& permission : value.permission) permissions.push_back(encode(permission));
    nlohmann::json json = {{"featureReference", value.feature.rawValue}, {"permission", std::move(permissions)}};
    if (value.entitlement) json["entitlement"] = encode(*value.entitlement);
    return json;
  }
  static nlohmann::json encode(const P::Permitto& value) {
    nlohmann::json visas = nlohmann::json::array();
    for (const auto& visa : value.featureVisa) visas.push_back(encode(visa));
    nlohmann::json json = {{"featureVisa", std::move(visas)}};
    if (value.hasUserDetails()) json["userDetails"] = encode(value.userDetails());
    if (value.hasPermittoStatus()) json["permittoStatus"] = encode(value.permittoStatus());
    if (value.hasInstitutionDetails()) json["institutionDetails"] = encode(value.institutionDetails());
    return json;
  }
  static nlohmann::json encode(const P::Feature& value) { return value.rawValue; }
  static nlohmann::json encode(const P::ResourceType& value) { return value.rawValue; }
  static nlohmann::json encode(const P::PermittoStatusCode& value) { return value.rawValue(); }
  static nlohmann::json encode(const P::BrandingSetFeature& value) { return value.rawValue(); }

  static P::Feature decodeFeature(const nlohmann::json& json, const CodingPath& path) {
    return P::Feature(asString(json, path));
  }
  static P::ResourceType decodeResourceType(const nlohmann::json& json, const CodingPath& path) {
    return P::ResourceType(asString(json, path));
  }
  static P::PermittoStatusCode decodeStatusCode(const nlohmann::json& json, const CodingPath& path) {
    return P::PermittoStatusCode(asString(json, path));
  }
  static P::BrandingSetFeature decodeBrandingSetFeature(const nlohmann::json& json, const CodingPath& path) {
    return P::BrandingSetFeature(asString(json, path));
  }
};

}  // namespace detail
}  // namespace lx::services

std::size_t std::hash<lx::services::Permitto::Feature>::operator()(
    const lx::services::Permitto::Feature& feature) const noexcept {
  return std::hash<std::string>()(lx::services::detail::canonicalForm(feature.rawValue));
}

#define LX_SERVICES_PERMITTO_JSON(Type, decoder)                                                              \
  lx::services::Permitto::Type nlohmann::adl_serializer<lx::services::Permitto::Type>::from_json(            \
      const nlohmann::json& json) {                                                                           \
    return lx::services::detail::PermittoCoding::decoder(json, {});                                           \
  }                                                                                                           \
  void nlohmann::adl_serializer<lx::services::Permitto::Type>::to_json(nlohmann::json& json,                  \
                                                                       const lx::services::Permitto::Type& value) { \
    json = lx::services::detail::PermittoCoding::encode(value);                                               \
  }
LX_SERVICES_PERMITTO_JSON(Permitto, decodeRecord)
LX_SERVICES_PERMITTO_JSON(UserDetails, decodeUserDetails)
LX_SERVICES_PERMITTO_JSON(PermittoStatus, decodeStatus)
LX_SERVICES_PERMITTO_JSON(InstitutionDetails, decodeInstitution)
LX_SERVICES_PERMITTO_JSON(GroupMembership, decodeGroup)
LX_SERVICES_PERMITTO_JSON(FeatureVisa, decodeVisa)
LX_SERVICES_PERMITTO_JSON(FeatureEntitlement, decodeEntitlement)
LX_SERVICES_PERMITTO_JSON(ResourcePermission, decodeResourcePermission)
LX_SERVICES_PERMITTO_JSON(Feature, decodeFeature)
LX_SERVICES_PERMITTO_JSON(ResourceType, decodeResourceType)
LX_SERVICES_PERMITTO_JSON(PermittoStatusCode, decodeStatusCode)
LX_SERVICES_PERMITTO_JSON(BrandingSetFeature, decodeBrandingSetFeature)
#undef LX_SERVICES_PERMITTO_JSON
