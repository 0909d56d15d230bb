#pragma once

// UserModel: the signed-in user as the account backend describes them, an immutable value
// with a JSON form.
//
// Guarantees:
// - Decoding is per key: "type", "groups", "free" and "registrationDate" never fail the
//   model (a bad value is dropped); "id", "email", "anonymous" and "isTest" are required;
//   "firstName" and "name" are optional texts; the nested objects ("institutionInfo",
//   "managedModeInfo", "customFields", "customSessionTimeoutInfo") are optional but strict.
//   Failures are thrown as lx::foundation::Error holding a DecodingError with the coding
//   path, never with a value that was read.
// - Encoding writes the keys in a fixed order (ordered_json keeps it) and leaves out absent
//   optionals. The auth data is never written: a decoded model carries the empty auth data,
//   and whoever stores a model joins its auth data back with withAuth().
// - Derived values are computed on every call.
//
//   UserModel user = nlohmann::json::parse(body).get<UserModel>();
//   if (user.isPremium()) ...;
//   nlohmann::ordered_json stored = user;  // keys in the fixed order

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/DateFormatter.h"
#include "Foundation/URL.h"
#include "LXFoundation/Foundation/CodableDate.h"
#include "LXOAuth2/Core/AuthData.h"

namespace lx::user {

class UserModel final : public oauth2::AuthBearer<UserModel> {
 public:
  // The plan type. Any text is a plan type; equal texts (letter case included) are equal.
  struct UserType {
    std::string rawValue;

    [[nodiscard]] static const UserType& free();     // "Free"
    [[nodiscard]] static const UserType& premium();  // "Premium"

    friend bool operator==(const UserType&, const UserType&) = default;
  };

  struct CustomSessionTimeoutInfo {
    bool enabled = false;

    friend bool operator==(const CustomSessionTimeoutInfo&, const CustomSessionTimeoutInfo&) = default;
  };

  // The user's organisation.
  struct InstitutionInfo {
    // The organisation's brand-style settings.
    struct VocraInfo {
      std::string companyName;
      bool isStyleGuideEnabled = false;
      std::optional<platform::foundation::URL> logoURL;

      friend bool operator==(const VocraInfo&, const VocraInfo&) = default;
    };

    // Any text is accepted; texts outside the constants equal none of them.
    struct OrganizationType {
      std::string rawValue;

      [[nodiscard]] static const OrganizationType& business();  // "BUSINESS"
      [[nodiscard]] static const OrganizationType& edu();       // "EDU"
      [[nodiscard]] static const OrganizationType& gov();       // "GOV"
      [[nodiscard]] static const OrganizationType& k12();       // "K12"
      [[nodiscard]] static const OrganizationType& ngo();       // "NGO"

      friend bool operator==(const OrganizationType&, const OrganizationType&) = default;
    };

    struct OnboardingType {
      std::string rawValue;

      [[nodiscard]] static const OnboardingType& selfServe();  // "SELF_SERVE"
      [[nodiscard]] static const OnboardingType& managed();    // "MANAGED"

      friend bool operator==(const OnboardingType&, const OnboardingType&) = default;
    };

    std::int64_t id = 0;
    std::string name;
    bool isAdmin = false;
    bool isExpired = false;
    bool isLicenseDiscountinued = false;
    bool isVocraEnabled = false;
    std::optional<VocraInfo> vocraInfo;
    std::optional<OrganizationType> organizationType;
    std::optional<OnboardingType> onboardingType;

    friend bool operator==(const InstitutionInfo&, const InstitutionInfo&) = default;
  };

  // Organisation-enforced single sign-on. `ssoURL` is the text as sent, not parsed.
  struct ManagedModeInfo {
    bool compliant = false;
    std::string ssoID;
    std::string ssoURL;
    std::string institutionName;

    friend bool operator==(const ManagedModeInfo&, const ManagedModeInfo&) = default;
  };

  // The client applications a user has used, named by group texts (see rawValue below).
  enum class Client {
    mobileIOS,
    mobileAndroid,
    webeditor,
    officeAddin,
    crossPlatformOfficeAddin,
    desktopeditor,
    macExtension,
    windowsExtension,
    extensionSafari,
    extensionFirefox,
    extensionChrome,
    extensionEdge,
  };

  // The format of "registrationDate": "yyyy-MM-dd'T'HH:mm:ss.SSS" in UTC, ISO 8601 calendar,
  // locale en_US_POSIX. One formatter for the process, made on first use from any thread.
  struct CodableUserDateFormatProvider {
    [[nodiscard]] static const platform::foundation::DateFormatter& dateFormatter();
  };
  using RegistrationDate = foundation::CodableDate<CodableUserDateFormatProvider>;

  UserModel(std::string id, std::optional<UserType> type, std::optional<std::string> firstName,
            std::optional<std::string> name, std::string email, std::vector<std::string> groups,
            std::optional<bool> free, bool isAnonymous, bool isTest, std::optional<RegistrationDate> registrationDate,
            std::optional<InstitutionInfo> institutionInfo, std::optional<ManagedModeInfo> managedModeInfo,
            oauth2::UserAuthData authData, std::optional<CustomSessionTimeoutInfo> customSessionTimeoutInfo,
            std::optional<std::map<std::string, std::string>> customFields);

  [[nodiscard]] const std::string& id() const { return id_; }
  [[nodiscard]] const std::optional<UserType>& type() const { return type_; }
  [[nodiscard]] const std::optional<std::string>& firstName() const { return firstName_; }
  [[nodiscard]] const std::optional<std::string>& name() const { return name_; }
  [[nodiscard]] const std::string& email() const { return email_; }
  [[nodiscard]] const std::vector<std::string>& groups() const { return groups_; }
  [[nodiscard]] const std::optional<bool>& free() const { return free_; }
  [[nodiscard]] bool isAnonymous() const { return isAnonymous_; }
  [[nodiscard]] bool isTest() const { return isTest_; }
  [[nodiscard]] const std::optional<CustomSessionTimeoutInfo>& customSessionTimeoutInfo() const {
    return customSessionTimeoutInfo_;
  }
  [[nodiscard]] const std::optional<std::map<std::string, std::string>>& customFields() const { return customFields_; }
  [[nodiscard]] const std::optional<RegistrationDate>& registrationDate() const { return registrationDate_; }
  [[nodiscard]] const std::optional<InstitutionInfo>& institutionInfo() const { return institutionInfo_; }
  [[nodiscard]] const std::optional<ManagedModeInfo>& managedModeInfo() const { return managedModeInfo_; }
  [[nodiscard]] const oauth2::UserAuthData& authData() const { return authData_; }

  // ---- Auth data.
  // A copy with `authData` in place of its own.
  [[nodiscard]] UserModel withAuth(const oauth2::UserAuthData& authData) const override;
  // The same with the auth model's auth data; its userID is neither compared nor copied.
  [[nodiscard]] UserModel withAuth(const oauth2::AuthModel& auth) const;
  // (userID = id, authData).
  [[nodiscard]] oauth2::AuthModel authModel() const;

  // ---- Derived values.
  // `free` is true, or the plan type is exactly "Free".
  [[nodiscard]] bool isFree() const;
  // The plan type is exactly "Premium"; `free` plays no part.
  [[nodiscard]] bool isPremium() const;
  // `groups` holds exactly "claimed-invitation".
  [[nodiscard]] bool isClaimedUser() const;
  [[nodiscard]] bool isInstitutionUser() const { return institutionInfo_.has_value(); }
  [[nodiscard]] std::optional<std::string> institutionName() const;
  [[nodiscard]] std::optional<std::int64_t> institutionID() const;
  // The organisation's onboarding type is exactly "MANAGED".
  [[nodiscard]] bool isManaged() const;
  [[nodiscard]] bool hasCustomSessionTimeout() const;
  // The e-mail address ends with "@" and the maker's own e-mail domain (letter case counts).
  [[nodiscard]] bool isLexivoltaUser() const;
  // The client of each group text that names one, in the order of `groups`, repeats kept.
  [[nodiscard]] std::vector<Client> clientList() const;

  // Every field equal, the auth data included.
  friend bool operator==(const UserModel& a, const UserModel& b);

 private:
  std::string id_;
  std::optional<UserType> type_;
  std::optional<std::string> firstName_;
  std::optional<std::string> name_;
  std::string email_;
  std::vector<std::string> groups_;
  std::optional<bool> free_;
  bool isAnonymous_;
  bool isTest_;
  std::optional<CustomSessionTimeoutInfo> customSessionTimeoutInfo_;
  std::optional<std::map<std::string, std::string>> customFields_;
  std::optional<RegistrationDate> registrationDate_;
  std::optional<InstitutionInfo> institutionInfo_;
  std::optional<ManagedModeInfo> managedModeInfo_;
  oauth2::UserAuthData authData_;
};

// The group text of a client: "mobile-ios", "mobile-android", "webeditor", "office-addin",
// "crossPlatformOfficeAddin", "desktopeditor", "macExtension", "windowsExtension",
// "extension-safari", "extension-firefox", "extension-chrome", "extension-edge".
[[nodiscard]] std::string_view rawValue(UserModel::Client client);
// The client whose group text is exactly `rawValue`; none for any other text.
[[nodiscard]] std::optional<UserModel::Client> userModelClient(std::string_view rawValue);
// Whether the list holds a client other than the two mobile ones (false when empty).
[[nodiscard]] bool hasDesktopClient(const std::vector<UserModel::Client>& clients);

// The nested values' JSON forms. The raw-text types are bare strings; decoding any string
// succeeds. Decoding failures are thrown as lx::foundation::Error (DecodingError).
void to_json(nlohmann::json& json, const UserModel::UserType& type);
void from_json(const nlohmann::json& json, UserModel::UserType& type);
void to_json(nlohmann::json& json, const UserModel::InstitutionInfo::OrganizationType& type);
void from_json(const nlohmann::json& json, UserModel::InstitutionInfo::OrganizationType& type);
void to_json(nlohmann::json& json, const UserModel::InstitutionInfo::OnboardingType& type);
void from_json(const nlohmann::json& json, UserModel::InstitutionInfo::OnboardingType& type);
void to_json(nlohmann::json& json, const UserModel::CustomSessionTimeoutInfo& info);
void from_json(const nlohmann::json& json, UserModel::CustomSessionTimeoutInfo& info);
void to_json(nlohmann::json& json, const UserModel::InstitutionInfo::VocraInfo& info);
void to_json(nlohmann::ordered_json& json, const UserModel::InstitutionInfo::VocraInfo& info);
void from_json(const nlohmann::json& json, UserModel::InstitutionInfo::VocraInfo& info);
void to_json(nlohmann::json& json, const UserModel::InstitutionInfo& info);
void to_json(nlohmann::ordered_json& json, const UserModel::InstitutionInfo& info);
void from_json(const nlohmann::json& json, UserModel::InstitutionInfo& info);
void to_json(nlohmann::json& json, const UserModel::ManagedModeInfo& info);
void to_json(nlohmann::ordered_json& json, const UserModel::ManagedModeInfo& info);
void from_json(const nlohmann::json& json, UserModel::ManagedModeInfo& info);

}  // namespace lx::user

// UserModel has no empty value, so its JSON form is given through the serializer, which
// lets get<UserModel>() build it directly.
namespace nlohmann {
template <>
struct adl_serializer<lx::user::UserModel> {
  static lx::user::UserModel from_json(const json& json);
  static void to_json(json& json, const lx::user::UserModel& model);
  static void to_json(ordered_json& json, const lx::user::UserModel& model);
};
}  // namespace nlohmann
