#pragma once

// The account-rights model: what the signed-in user is entitled to, as feature visas with
// optional entitlements and the resources they are held on, beside the user's, institution's
// and groups' identifiers and the status of the rights record.
//
// Guarantees:
// - Every type is a value that owns its texts and lists. Equality is member by member, lists
//   in order, texts as Unicode text (canonical equivalence, case included). The rights record
//   compares what it stores, not what its accessors read: nothing stored differs from a
//   stored record with default members.
// - The four vocabularies (Feature, ResourceType, PermittoStatusCode, BrandingSetFeature) are
//   open: any text is a value and texts the service sends outside the named constants are
//   carried as received.
// - Decoding is lenient where the service is: identifiers may come as numbers or decimal
//   texts (LenientIntegerDecoding.h). A rights record never fails to decode once it is a JSON
//   object: each of its parts that does not decode is dropped on its own (the member stays
//   unstored; any bad visa empties the whole visa list). Other records fail with a
//   DecodingError naming the coding path, or OptionalError for an integer text. Unknown keys
//   are ignored.
// - Encoding and decoding again gives an equal value.
//
//   auto record = json.get<Permitto::Permitto>();
//   for (const auto& visa : record.featureVisa)
//     if (visa.feature == Permitto::Feature::brandingSet() && visa.entitlement && visa.entitlement->stringValue())
//       plan = Permitto::BrandingSetFeature(*visa.entitlement->stringValue());

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lx::services {

namespace detail {
struct PermittoCoding;
}

namespace Permitto {

class Permitto;

// The name of a product feature as the service spells it. The spellings are the service's
// and are not to be brought into line with each other.
struct Feature {
  std::string rawValue;

  explicit Feature(std::string rawValue) : rawValue(std::move(rawValue)) {}

  [[nodiscard]] static const Feature& tiravel();                  // "tiravel"
  [[nodiscard]] static const Feature& snippets();                 // "snippets"
  [[nodiscard]] static const Feature& vocra();                    // "vocra"
  [[nodiscard]] static const Feature& writingStyle();             // "writingstyle"
  [[nodiscard]] static const Feature& institution();              // "institution"
  [[nodiscard]] static const Feature& brandTones();               // "brandtones"
  [[nodiscard]] static const Feature& statistics();               // "statistics"
  [[nodiscard]] static const Feature& sso();                      // "sso"
  [[nodiscard]] static const Feature& knowledgeHub();             // "knowledgehub"
  [[nodiscard]] static const Feature& companyLanguage();          // "companylanguage"
  [[nodiscard]] static const Feature& orgDictionary();            // "orgdictionary"
  [[nodiscard]] static const Feature& clarity();                  // "clarity"
  [[nodiscard]] static const Feature& engagement();               // "engagement"
  [[nodiscard]] static const Feature& delivery();                 // "delivery"
  [[nodiscard]] static const Feature& managedMode();              // "managedmode"
  [[nodiscard]] static const Feature& subscription();             // "subscription"
  [[nodiscard]] static const Feature& clientControls();           // "clientcontrols"
  [[nodiscard]] static const Feature& dataTrainingControls();     // "datatrainingcontrols"
  [[nodiscard]] static const Feature& appActions();               // "appactions"
  [[nodiscard]] static const Feature& writingGuidelines();        // "writingguidelines"
  [[nodiscard]] static const Feature& customRoles();              // "customroles"
  [[nodiscard]] static const Feature& byok();                     // "byok"
  [[nodiscard]] static const Feature& paidCheck();                // "paidcheck"
  [[nodiscard]] static const Feature& userGroupsLimit();          // "user_groups_limit"
  [[nodiscard]] static const Feature& memberUsageAnalytics();     // "member_usage_analytics"
  [[nodiscard]] static const Feature& styleGuideRuleSetsLimit();  // "style_guide_rule_sets_limit"
  [[nodiscard]] static const Feature& brandToneProfilesLimit();   // "brand_tone_profiles_limit"
  [[nodiscard]] static const Feature& domainCapture();            // "domain_capture"
  [[nodiscard]] static const Feature& inviteCapture();            // "invite_capture"
  [[nodiscard]] static const Feature& domainVerification();       // "domain_verification"
  [[nodiscard]] static const Feature& scim();                     // "scim"
  [[nodiscard]] static const Feature& inlineCitations();          // "inline_citations"
  [[nodiscard]] static const Feature& realtimeRevisto();          // "realtime_revisto"
  [[nodiscard]] static const Feature& costCenters();              // "costcenters"
  [[nodiscard]] static const Feature& personalizedInsights();     // "personalizedInsights"
  [[nodiscard]] static const Feature& adminControlledGroups();    // "admin_controlled_groups"
  [[nodiscard]] static const Feature& brandingSet();              // "branding_set"
  [[nodiscard]] static const Feature& writingScoreApi();          // "writing_score_api"

  friend bool operator==(const Feature& a, const Feature& b);
};

// The kind of resource a permission is held on.
struct ResourceType {
  std::string rawValue;

  explicit ResourceType(std::string rawValue) : rawValue(std::move(rawValue)) {}

  [[nodiscard]] static const ResourceType& unknown();      // "" (the empty text)
  [[nodiscard]] static const ResourceType& institution();  // "INSTITUTION"
  [[nodiscard]] static const ResourceType& userGroup();    // "USER_GROUP"

  friend bool operator==(const ResourceType& a, const ResourceType& b);
};

// The status of the rights record.
class PermittoStatusCode {
 public:
  explicit PermittoStatusCode(std::string rawValue) : rawValue_(std::move(rawValue)) {}

  [[nodiscard]] static const PermittoStatusCode& unknownPermittoStatus();     // "UNKNOWN_PERMITTO_STATUS"
  [[nodiscard]] static const PermittoStatusCode& permittoStatusAnonymous();   // "PERMITTO_STATUS_ANONYMOUS"
  [[nodiscard]] static const PermittoStatusCode& permittoStatusIncomplete();  // "PERMITTO_STATUS_INCOMPLETE"
  [[nodiscard]] static const PermittoStatusCode& permittoStatusSucceeded();   // "PERMITTO_STATUS_SUCCEEDED"
  [[nodiscard]] static const PermittoStatusCode& permittoStatusSuperuser();   // "PERMITTO_STATUS_SUPERUSER"

  [[nodiscard]] const std::string& rawValue() const { return rawValue_; }
  friend bool operator==(const PermittoStatusCode& a, const PermittoStatusCode& b);

 private:
  std::string rawValue_;
};

// The plan family named by the text entitlement of the brandingSet visa.
class BrandingSetFeature {
 public:
  explicit BrandingSetFeature(std::string rawValue) : rawValue_(std::move(rawValue)) {}

  [[nodiscard]] static const BrandingSetFeature& anonymous();   // "ANONYMOUS"
  [[nodiscard]] static const BrandingSetFeature& business();    // "BUSINESS"
  [[nodiscard]] static const BrandingSetFeature& edu();         // "EDU"
  [[nodiscard]] static const BrandingSetFeature& enterprise();  // "ENTERPRISE"
  [[nodiscard]] static const BrandingSetFeature& free();        // "FREE"
  [[nodiscard]] static const BrandingSetFeature& premium();     // "PREMIUM"
  [[nodiscard]] static const BrandingSetFeature& pro();         // "PRO"
  [[nodiscard]] static const BrandingSetFeature& plus();        // "PLUS"

  [[nodiscard]] const std::string& rawValue() const { return rawValue_; }
  friend bool operator==(const BrandingSetFeature& a, const BrandingSetFeature& b);

 private:
  std::string rawValue_;
};

struct UserDetails {
  std::int64_t userID = 0;

  explicit UserDetails(std::int64_t userID = 0) : userID(userID) {}
  friend bool operator==(const UserDetails&, const UserDetails&) = default;
};

// Made by decoding (or read as the default of an empty rights record); its member can then be
// changed.
struct PermittoStatus {
  PermittoStatusCode permittoStatusCode = PermittoStatusCode::unknownPermittoStatus();

  friend bool operator==(const PermittoStatus&, const PermittoStatus&) = default;

 private:
  friend class Permitto;
  friend struct detail::PermittoCoding;
  PermittoStatus() = default;
};

struct GroupMembership {
  std::int64_t groupID = 0;

  explicit GroupMembership(std::int64_t groupID = 0) : groupID(groupID) {}
  friend bool operator==(const GroupMembership&, const GroupMembership&) = default;
};

struct InstitutionDetails {
  std::int64_t institutionID = 0;
  // In the order received.
  std::vector<GroupMembership> groupMembership;

  explicit InstitutionDetails(std::int64_t institutionID = 0, std::vector<GroupMembership> groupMembership = {})
      : institutionID(institutionID), groupMembership(std::move(groupMembership)) {}
  friend bool operator==(const InstitutionDetails&, const InstitutionDetails&) = default;
};

// A feature's value: a text, a 32-bit number or a Boolean.
class EntitlementValue {
 public:
  [[nodiscard]] static EntitlementValue string(std::string value) { return EntitlementValue(Value(std::move(value))); }
  [[nodiscard]] static EntitlementValue number(std::int32_t value) { return EntitlementValue(Value(value)); }
  [[nodiscard]] static EntitlementValue bool_(bool value) { return EntitlementValue(Value(value)); }

  // std::string for string, std::int32_t for number, bool for bool_.
  using Value = std::variant<std::string, std::int32_t, bool>;
  [[nodiscard]] const Value& value() const { return value_; }

  // The same case and equal payloads.
  friend bool operator==(const EntitlementValue& a, const EntitlementValue& b);

 private:
  explicit EntitlementValue(Value value) : value_(std::move(value)) {}
  Value value_;
};

struct FeatureEntitlement {
  EntitlementValue entitlement;

  explicit FeatureEntitlement(EntitlementValue entitlement) : entitlement(std::move(entitlement)) {}

  // The payload of the matching case, else none.
  [[nodiscard]] std::optional<std::string> stringValue() const;
  [[nodiscard]] std::optional<std::int32_t> numberValue() const;
  [[nodiscard]] std::optional<bool> boolValue() const;

  friend bool operator==(const FeatureEntitlement&, const FeatureEntitlement&) = default;
};

// Made by decoding; its members can then be changed.
struct ResourcePermission {
  std::int64_t resourceID = 0;
  ResourceType resourceType = ResourceType::unknown();
  // The permissions held on the resource.
  std::vector<std::string> permission;

  friend bool operator==(const ResourcePermission& a, const ResourcePermission& b);

 private:
  friend struct detail::PermittoCoding;
  ResourcePermission() = default;
};

struct FeatureVisa {
  Feature feature;
  std::optional<FeatureEntitlement> entitlement;
  // In the order received.
  std::vector<ResourcePermission> permission;

  explicit FeatureVisa(Feature feature, std::optional<FeatureEntitlement> entitlement = std::nullopt,
                       std::vector<ResourcePermission> permission = {})
      : feature(std::move(feature)), entitlement(std::move(entitlement)), permission(std::move(permission)) {}
  friend bool operator==(const FeatureVisa&, const FeatureVisa&) = default;
};

// The rights record. Three members are kept as optionals behind accessors: reading gives the
// stored value or a default, writing stores, and has...() tells whether a value is stored.
// Nothing removes a stored value except assigning a whole record.
class Permitto {
 public:
  // An absent argument leaves that member unstored.
  explicit Permitto(std::optional<UserDetails> userDetails = std::nullopt,
                    std::optional<PermittoStatus> permittoStatus = std::nullopt,
                    std::optional<InstitutionDetails> institutionDetails = std::nullopt,
                    std::vector<FeatureVisa> featureVisa = {})
      : featureVisa(std::move(featureVisa)),
        userDetails_(std::move(userDetails)),
        permittoStatus_(std::move(permittoStatus)),
        institutionDetails_(std::move(institutionDetails)) {}

  // The stored value, or user 0.
  [[nodiscard]] UserDetails userDetails() const { return userDetails_.value_or(UserDetails()); }
  void setUserDetails(UserDetails value) { userDetails_ = std::move(value); }
  // Stores the default first when nothing is stored; for changes in place.
  [[nodiscard]] UserDetails& mutableUserDetails();
  [[nodiscard]] bool hasUserDetails() const { return userDetails_.has_value(); }

  // The stored value, or the code unknownPermittoStatus.
  [[nodiscard]] PermittoStatus permittoStatus() const { return permittoStatus_.value_or(PermittoStatus()); }
  void setPermittoStatus(PermittoStatus value) { permittoStatus_ = std::move(value); }
  [[nodiscard]] PermittoStatus& mutablePermittoStatus();
  [[nodiscard]] bool hasPermittoStatus() const { return permittoStatus_.has_value(); }

  // The stored value, or institution 0 with no groups.
  [[nodiscard]] InstitutionDetails institutionDetails() const {
    return institutionDetails_.value_or(InstitutionDetails());
  }
  void setInstitutionDetails(InstitutionDetails value) { institutionDetails_ = std::move(value); }
  [[nodiscard]] InstitutionDetails& mutableInstitutionDetails();
  [[nodiscard]] bool hasInstitutionDetails() const { return institutionDetails_.has_value(); }

  std::vector<FeatureVisa> featureVisa;

  // The stored optionals and the visas.
  friend bool operator==(const Permitto&, const Permitto&) = default;

 private:
  std::optional<UserDetails> userDetails_;
  std::optional<PermittoStatus> permittoStatus_;
  std::optional<InstitutionDetails> institutionDetails_;
};

}  // namespace Permitto
}  // namespace lx::services

template <>
struct std::hash<lx::services::Permitto::Feature> {
  // Agrees with ==: canonically equivalent texts hash alike.
  std::size_t operator()(const lx::services::Permitto::Feature& feature) const noexcept;
};

// The JSON forms: `json.get<Permitto::Permitto>()` and `nlohmann::json(record)`. Decoding
// throws lx::foundation::Error.
#define LX_SERVICES_PERMITTO_JSON(Type)                           \
  template <>                                                     \
  struct nlohmann::adl_serializer<lx::services::Permitto::Type> { \
    static lx::services::Permitto::Type from_json(const nlohmann::json& json); \
    static void to_json(nlohmann::json& json, const lx::services::Permitto::Type& value); \
  };
LX_SERVICES_PERMITTO_JSON(Permitto)
LX_SERVICES_PERMITTO_JSON(UserDetails)
LX_SERVICES_PERMITTO_JSON(PermittoStatus)
LX_SERVICES_PERMITTO_JSON(InstitutionDetails)
LX_SERVICES_PERMITTO_JSON(GroupMembership)
LX_SERVICES_PERMITTO_JSON(FeatureVisa)
LX_SERVICES_PERMITTO_JSON(FeatureEntitlement)
LX_SERVICES_PERMITTO_JSON(ResourcePermission)
LX_SERVICES_PERMITTO_JSON(Feature)
LX_SERVICES_PERMITTO_JSON(ResourceType)
LX_SERVICES_PERMITTO_JSON(PermittoStatusCode)
LX_SERVICES_PERMITTO_JSON(BrandingSetFeature)
#undef LX_SERVICES_PERMITTO_JSON
