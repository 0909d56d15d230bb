#include "LXUser/UserModel.h"

#include <algorithm>
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/Calendar.h"
#include "Foundation/Locale.h"
#include "JSONReading.h"
#include "LXFoundation/FoundationExtensions/TimeZoneUTC.h"

// The maker's own e-mail domain, a setting of the build.
#ifndef LX_MAKER_EMAIL_DOMAIN
#define LX_MAKER_EMAIL_DOMAIN "lexivolta.com"
#endif

namespace lx::user {

using detail::ObjectReader;
using InstitutionInfo = UserModel::InstitutionInfo;
using VocraInfo = UserModel::InstitutionInfo::VocraInfo;
using OrganizationType = UserModel::InstitutionInfo::OrganizationType;
using OnboardingType = UserModel::InstitutionInfo::OnboardingType;
using ManagedModeInfo = UserModel::ManagedModeInfo;
using CustomSessionTimeoutInfo = UserModel::CustomSessionTimeoutInfo;

// ---- Constants.

const UserModel::UserType& UserModel::UserType::free() {
  static const UserType type{"Free"};
  return type;
}
const UserModel::UserType& UserModel::UserType::premium() {
  static const UserType type{"Premium"};
  return type;
}

const OrganizationType& OrganizationType::business() {
  static const OrganizationType type{"BUSINESS"};
  return type;
}
const OrganizationType& OrganizationType::edu() {
  static const OrganizationType type{"EDU"};
  return type;
}
const OrganizationType& OrganizationType::gov() {
  static const OrganizationType type{"GOV"};
  return type;
}
const OrganizationType& OrganizationType::k12() {
  static const OrganizationType type{"K12"};
  return type;
}
const OrganizationType& OrganizationType::ngo() {
  static const OrganizationType type{"NGO"};
  return type;
}

const OnboardingType& OnboardingType::selfServe() {
  static const OnboardingType type{"SELF_SERVE"};
  return type;
}
const OnboardingType& OnboardingType::managed() {
  static const OnboardingType type{"MANAGED"};
  return type;
}

const platform::foundation::DateFormatter& UserModel::CodableUserDateFormatProvider::dateFormatter() {
  static const auto* const formatter = [] {
    auto* made = new platform::foundation::DateFormatter();
    made->setCalendar(platform::foundation::Calendar(platform::foundation::Calendar::Identifier::iso8601));
    made->setLocale(platform::foundation::Locale("en_US_POSIX"));
    made->setTimeZone(foundation::utc());
    made->setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS");
    return made;
  }();
  return *formatter;
}

namespace {

constexpr std::array<std::pair<UserModel::Client, std::string_view>, 12> kClients{{
    {UserModel::Client::mobileIOS, "mobile-ios"},
    {UserModel::Client::mobileAndroid, "mobile-android"},
    {UserModel::Client::webeditor, "webeditor"},
    {UserModel::Client::officeAddin, "office-addin"},
    {UserModel::Client::crossPlatformOfficeAddin, "crossPlatformOfficeAddin"},
    {UserModel::Client::desktopeditor, "desktopeditor"},
    {UserModel::Client::macExtension, "macExtension"},
    {UserModel::Client::windowsExtension, "windowsExtension"},
    {UserModel::Client::extensionSafari, "extension-safari"},
    {UserModel::Client::extensionFirefox, "extension-firefox"},
    {UserModel::Client::extensionChrome, "extension-chrome"},
    {UserModel::Client::extensionEdge, "extension-edge"},
}};

constexpr std::string_view kClaimedInvitationGroup = "claimed-invitation";

}  // namespace

std::string_view rawValue(UserModel::Client client) {
  for (const auto& [known, text] : kClients) {
    if (known == client) return text;
  }
  return {};
}

std::optional<UserModel::Client> userModelClient(std::string_view rawValue) {
  for (const auto& [client, text] : kClients) {
    if (text == rawValue) return client;
  }
  return std::nullopt;
}

bool hasDesktopClient(const std::vector<UserModel::Client>& clients) {
  return std::any_of(clients.begin(), clients.end(), [](UserModel::Client client) {
    return client != UserModel::Client::mobileIOS && client != UserModel::Client::mobileAndroid;
  });
}

// ---- The model.

UserModel::UserModel(std::string id, std::optional<UserType> type, std::optional<std::string> firstName,
                     std::optional<std::string> name, std::string email, std::vector<std::string> groups,
                     std::optional<bool> free, bool isAnonymous, bool isTest,
                     std::optional<RegistrationDate> registrationDate, std::optional<InstitutionInfo> institutionInfo,
                     std::optional<ManagedModeInfo> managedModeInfo, oauth2::UserAuthData authData,
                     std::optional<CustomSessionTimeoutInfo> customSessionTimeoutInfo,
                     std::optional<std::map<std::string, std::string>> customFields)
    : id_(std::move(id)),
      type_(std::move(type)),
      firstName_(std::move(firstName)),
      name_(std::move(name)),
      email_(std::move(email)),
      groups_(std::move(groups)),
      free_(free),
      isAnonymous_(isAnonymous),
      isTest_(isTest),
      customSessionTimeoutInfo_(customSessionTimeoutInfo),
      customFields_(std::move(customFields)),
      registrationDate_(std::move(registrationDate)),
      institutionInfo_(std::move(institutionInfo)),
      managedModeInfo_(std::move(managedModeInfo)),
      authData_(std::move(authData)) {}

UserModel UserModel::withAuth(const oauth2::UserAuthData& authData) const {
  UserModel copy = *this;
  copy.authData_ = authData;
  return copy;
}

UserModel UserModel::withAuth(const oauth2::AuthModel& auth) const { return withAuth(auth.authData); }

oauth2::AuthModel UserModel::authModel() const { return oauth2::AuthModel(id_, authData_); }

bool UserModel::isFree() const { return free_.value_or(false) || (type_ && type_->rawValue == UserType::free().rawValue); }

bool UserModel::isPremium() const { return type_ && type_->rawValue == UserType::premium().rawValue; }

bool UserModel::isClaimedUser() const {
  return std::find(groups_.begin(), groups_.end(), kClaimedInvitationGroup) != groups_.end();
}

std::optional<std::string> UserModel::institutionName() const {
  if (!institutionInfo_) return std::nullopt;
  return institutionInfo_->name;
}

std::optional<std::int64_t> UserModel::institutionID() const {
  if (!institutionInfo_) return std::nullopt;
  return institutionInfo_->id;
}

bool UserModel::isManaged() const {
  return institutionInfo_ && institutionInfo_->onboardingType &&
         institutionInfo_->onboardingType->rawValue == OnboardingType::managed().rawValue;
}

bool UserModel::hasCustomSessionTimeout() const {
  return customSessionTimeoutInfo_ && customSessionTimeoutInfo_->enabled;
}

bool UserModel::isLexivoltaUser() const {
  static const std::string suffix = std::string("@") + LX_MAKER_EMAIL_DOMAIN;
  return email_.ends_with(suffix);
}

std::vector<UserModel::Client> UserModel::clientList() const {
  std::vector<Client> clients;
  for (const auto& group : groups_) {
    if (const auto client = userModelClient(group)) clients.push_back(*client);
  }
  return clients;
}

bool operator==(const UserModel& a, const UserModel& b) {
  return a.id_ == b.id_ && a.type_ == b.type_ && a.firstName_ == b.firstName_ && a.name_ == b.name_ &&
         a.email_ == b.email_ && a.groups_ == b.groups_ && a.free_ == b.free_ && a.isAnonymous_ == b.isAnonymous_ &&
         a.isTest_ == b.isTest_ && a.customSessionTimeoutInfo_ == b.customSessionTimeoutInfo_ &&
         a.customFields_ == b.customFields_ && a.registrationDate_ == b.registrationDate_ &&
         a.institutionInfo_ == b.institutionInfo_ && a.managedModeInfo_ == b.managedModeInfo_ &&
         a.authData_ == b.authData_;
}

// ---- Decoding.

namespace {

using Path = std::vector<std::string>;

std::string decodeRawText(const nlohmann::json& json, Path path) {
  if (!json.is_string()) detail::throwTypeMismatch("String", json, std::move(path));
  return json.get<std::string>();
}

CustomSessionTimeoutInfo decodeCustomSessionTimeoutInfo(const nlohmann::json& json, Path path) {
  const ObjectReader reader(json, std::move(path));
  return CustomSessionTimeoutInfo{reader.boolean("enabled")};
}

VocraInfo decodeVocraInfo(const nlohmann::json& json, Path path) {
  const ObjectReader reader(json, std::move(path));
  VocraInfo info;
  info.companyName = reader.string("companyName");
  info.isStyleGuideEnabled = reader.boolean("styleGuideEnabled");
  info.logoURL = reader.optionalURL("logoUrl");
  return info;
}

InstitutionInfo decodeInstitutionInfo(const nlohmann::json& json, Path path) {
  const ObjectReader reader(json, std::move(path));
  InstitutionInfo info;
  info.id = reader.int64("id");
  info.name = reader.string("name");
  info.isAdmin = reader.boolean("admin");
  info.isExpired = reader.boolean("expired");
  info.isLicenseDiscountinued = reader.boolean("licenseDiscountinued");
  info.isVocraEnabled = reader.optionalBoolean("vocraEnabled").value_or(false);
  if (const auto* vocra = reader.find("vocraInfo")) info.vocraInfo = decodeVocraInfo(*vocra, reader.pathFor("vocraInfo"));
  if (auto type = reader.optionalString("organizationType")) info.organizationType = OrganizationType{std::move(*type)};
  if (auto type = reader.optionalString("onboardingType")) info.onboardingType = OnboardingType{std::move(*type)};
  return info;
}

ManagedModeInfo decodeManagedModeInfo(const nlohmann::json& json, Path path) {
  const ObjectReader reader(json, std::move(path));
  ManagedModeInfo info;
  info.compliant = reader.boolean("compliant");
  info.ssoID = reader.string("ssoId");
  info.ssoURL = reader.string("ssoUrl");
  info.institutionName = reader.string("institutionName");
  return info;
}

std::map<std::string, std::string> decodeCustomFields(const nlohmann::json& json, Path path) {
  if (!json.is_object()) detail::throwTypeMismatch("Dictionary", json, std::move(path));
  std::map<std::string, std::string> fields;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) {
      auto valuePath = path;
      valuePath.push_back(key);
      detail::throwTypeMismatch("String", value, std::move(valuePath));
    }
    fields.emplace(key, value.get<std::string>());
  }
  return fields;
}

// A list of texts, or none when the value is anything else.
std::optional<std::vector<std::string>> lenientStrings(const nlohmann::json* json) {
  if (json == nullptr || !json->is_array()) return std::nullopt;
  std::vector<std::string> strings;
  strings.reserve(json->size());
  for (const auto& element : *json) {
    if (!element.is_string()) return std::nullopt;
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

UserModel decodeUserModel(const nlohmann::json& json) {
  const ObjectReader reader(json, {});
  auto id = reader.string("id");

  std::optional<UserModel::UserType> type;
  if (const auto* value = reader.find("type"); value != nullptr && value->is_string()) {
    type = UserModel::UserType{value->get<std::string>()};
  }

  auto firstName = reader.optionalString("firstName");
  auto name = reader.optionalString("name");
  auto email = reader.string("email");
  auto groups = lenientStrings(reader.find("groups")).value_or(std::vector<std::string>{});

  std::optional<bool> free;
  if (const auto* value = reader.find("free"); value != nullptr && value->is_boolean()) free = value->get<bool>();

  const bool isAnonymous = reader.boolean("anonymous");
  const bool isTest = reader.boolean("isTest");

  std::optional<UserModel::RegistrationDate> registrationDate;
  if (const auto* value = reader.find("registrationDate")) registrationDate = value->get<UserModel::RegistrationDate>();

  std::optional<InstitutionInfo> institutionInfo;
  if (const auto* value = reader.find("institutionInfo")) {
    institutionInfo = decodeInstitutionInfo(*value, reader.pathFor("institutionInfo"));
  }
  std::optional<ManagedModeInfo> managedModeInfo;
  if (const auto* value = reader.find("managedModeInfo")) {
    managedModeInfo = decodeManagedModeInfo(*value, reader.pathFor("managedModeInfo"));
  }
  std::optional<std::map<std::string, std::string>> customFields;
  if (const auto* value = reader.find("customFields")) {
    customFields = decodeCustomFields(*value, reader.pathFor("customFields"));
  }
  std::optional<CustomSessionTimeoutInfo> customSessionTimeoutInfo;
  if (const auto* value = reader.find("customSessionTimeoutInfo")) {
    customSessionTimeoutInfo = decodeCustomSessionTimeoutInfo(*value, reader.pathFor("customSessionTimeoutInfo"));
  }

  return UserModel(std::move(id), std::move(type), std::move(firstName), std::move(name), std::move(email),
                   std::move(groups), free, isAnonymous, isTest, std::move(registrationDate), std::move(institutionInfo),
                   std::move(managedModeInfo), oauth2::UserAuthData::empty(), customSessionTimeoutInfo,
                   std::move(customFields));
}

// ---- Encoding, into either kind of JSON object (ordered_json keeps the key order).

template <class J>
void encodeVocraInfo(J& json, const VocraInfo& info) {
  json = J::object();
  json["companyName"] = info.companyName;
  json["styleGuideEnabled"] = info.isStyleGuideEnabled;
  if (info.logoURL) json["logoUrl"] = info.logoURL->absoluteString();
}

template <class J>
void encodeInstitutionInfo(J& json, const InstitutionInfo& info) {
  json = J::object();
  json["id"] = info.id;
  json["name"] = info.name;
  json["admin"] = info.isAdmin;
  json["expired"] = info.isExpired;
  json["licenseDiscountinued"] = info.isLicenseDiscountinued;
  json["vocraEnabled"] = info.isVocraEnabled;
  if (info.vocraInfo) encodeVocraInfo(json["vocraInfo"], *info.vocraInfo);
  if (info.organizationType) json["organizationType"] = info.organizationType->rawValue;
  if (info.onboardingType) json["onboardingType"] = info.onboardingType->rawValue;
}

template <class J>
void encodeManagedModeInfo(J& json, const ManagedModeInfo& info) {
  json = J::object();
  json["compliant"] = info.compliant;
  json["ssoId"] = info.ssoID;
  json["ssoUrl"] = info.ssoURL;
  json["institutionName"] = info.institutionName;
}

template <class J>
void encodeUserModel(J& json, const UserModel& model) {
  json = J::object();
  json["id"] = model.id();
  if (model.type()) json["type"] = model.type()->rawValue;
  if (model.firstName()) json["firstName"] = *model.firstName();
  if (model.name()) json["name"] = *model.name();
  json["email"] = model.email();
  if (model.free()) json["free"] = *model.free();
  json["anonymous"] = model.isAnonymous();
  json["isTest"] = model.isTest();
  // A registration date without a date has no text and is left out, as CodableDate does.
  if (model.registrationDate() && model.registrationDate()->value) {
    json["registrationDate"] =
        UserModel::CodableUserDateFormatProvider::dateFormatter().string(*model.registrationDate()->value);
  }
  if (model.institutionInfo()) encodeInstitutionInfo(json["institutionInfo"], *model.institutionInfo());
  if (model.managedModeInfo()) encodeManagedModeInfo(json["managedModeInfo"], *model.managedModeInfo());
  json["groups"] = model.groups();
  if (model.customFields()) {
    auto& fields = json["customFields"] = J::object();
    for (const auto& [key, value] : *model.customFields()) fields[key] = value;
  }
  if (model.customSessionTimeoutInfo()) {
    json["customSessionTimeoutInfo"] = J::object();
    json["customSessionTimeoutInfo"]["enabled"] = model.customSessionTimeoutInfo()->enabled;
  }
}

}  // namespace

void to_json(nlohmann::json& json, const UserModel::UserType& type) { json = type.rawValue; }
void from_json(const nlohmann::json& json, UserModel::UserType& type) { type.rawValue = decodeRawText(json, {}); }
void to_json(nlohmann::json& json, const OrganizationType& type) { json = type.rawValue; }
void from_json(const nlohmann::json& json, OrganizationType& type) { type.rawValue = decodeRawText(json, {}); }
void to_json(nlohmann::json& json, const OnboardingType& type) { json = type.rawValue; }
void from_json(const nlohmann::json& json, OnboardingType& type) { type.rawValue = decodeRawText(json, {}); }

void to_json(nlohmann::json& json, const CustomSessionTimeoutInfo& info) { json = {{"enabled", info.enabled}}; }
void from_json(const nlohmann::json& json, CustomSessionTimeoutInfo& info) {
  info = decodeCustomSessionTimeoutInfo(json, {});
}

void to_json(nlohmann::json& json, const VocraInfo& info) { encodeVocraInfo(json, info); }
void to_json(nlohmann::ordered_json& json, const VocraInfo& info) { encodeVocraInfo(json, info); }
void from_json(const nlohmann::json& json, VocraInfo& info) { info = decodeVocraInfo(json, {}); }

void to_json(nlohmann::json& json, const InstitutionInfo& info) { encodeInstitutionInfo(json, info); }
void to_json(nlohmann::ordered_json& json, const InstitutionInfo& info) { encodeInstitutionInfo(json, info); }
void from_json(const nlohmann::json& json, InstitutionInfo& info) { info = decodeInstitutionInfo(json, {}); }

void to_json(nlohmann::json& json, const ManagedModeInfo& info) { encodeManagedModeInfo(json, info); }
void to_json(nlohmann::ordered_json& json, const ManagedModeInfo& info) { encodeManagedModeInfo(json, info); }
void from_json(const nlohmann::json& json, ManagedModeInfo& info) { info = decodeManagedModeInfo(json, {}); }

}  // namespace lx::user

namespace nlohmann {

lx::user::UserModel adl_serializer<lx::user::UserModel>::from_json(const json& json) {
  return lx::user::decodeUserModel(json);
}

void adl_serializer<lx::user::UserModel>::to_json(json& json, const lx::user::UserModel& model) {
  lx::user::encodeUserModel(json, model);
}

void adl_serializer<lx::user::UserModel>::to_json(ordered_json& json, const lx::user::UserModel& model) {
  lx::user::encodeUserModel(json, model);
}

}  // namespace nlohmann
