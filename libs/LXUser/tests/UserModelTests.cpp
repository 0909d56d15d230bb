#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXUser/UserModel.h"

namespace lx::user {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using oauth2::UserAuthData;
using Client = UserModel::Client;

const json kMinimal = {{"id", "u1"}, {"email", "ada@example.com"}, {"anonymous", false}, {"isTest", false}};

json with(json base, const std::string& key, json value) {
  base[key] = std::move(value);
  return base;
}

json without(json base, const std::string& key) {
  base.erase(key);
  return base;
}

json institution() {
  return {{"id", 42}, {"name", "Org"}, {"admin", true}, {"expired", false}, {"licenseDiscountinued", false}};
}

// The decoding error that `value` fails with, or none when it decodes.
std::optional<DecodingError> decodingFailure(const json& value) {
  try {
    (void)value.get<UserModel>();
    return std::nullopt;
  } catch (const foundation::Error& error) {
    const auto* decoding = error.as<DecodingError>();
    EXPECT_NE(decoding, nullptr) << error.sanitizedDescription();
    if (decoding == nullptr) return std::nullopt;
    return *decoding;
  }
}

UserModel decode(const json& value) { return value.get<UserModel>(); }

TEST(UserModelTests, AMinimalObjectDecodesWithEveryOptionalAbsent) {
  const auto user = decode(kMinimal);
  EXPECT_EQ(user.id(), "u1");
  EXPECT_EQ(user.email(), "ada@example.com");
  EXPECT_FALSE(user.type() || user.firstName() || user.name() || user.free() || user.registrationDate() ||
               user.institutionInfo() || user.managedModeInfo() || user.customFields() ||
               user.customSessionTimeoutInfo());
  EXPECT_TRUE(user.groups().empty());
  EXPECT_EQ(user.authData(), UserAuthData::empty());
  EXPECT_FALSE(user.isFree() || user.isPremium() || user.isClaimedUser() || user.isManaged() ||
               user.hasCustomSessionTimeout() || user.isInstitutionUser());
  EXPECT_EQ(user.institutionName(), std::nullopt);
  EXPECT_EQ(user.institutionID(), std::nullopt);
}

TEST(UserModelTests, RequiredAndStrictKeysFailTheWholeModelWithThePathOfTheBadValue) {
  struct Case {
    const char* name;
    json value;
    DecodingError::Case expected;
    std::string path;
  };
  const json vocra = {{"companyName", "Org"}, {"styleGuideEnabled", true}};
  const json managed = {{"compliant", true}, {"ssoId", "s"}, {"ssoUrl", "https://sso"}, {"institutionName", "Org"}};
  const std::vector<Case> cases = {
      {"not an object", json::array(), DecodingError::Case::typeMismatch, ""},
      {"no email", without(kMinimal, "email"), DecodingError::Case::keyNotFound, "email"},
      {"no id", without(kMinimal, "id"), DecodingError::Case::keyNotFound, "id"},
      {"numeric id", with(kMinimal, "id", 7), DecodingError::Case::typeMismatch, "id"},
      {"anonymous missing", without(kMinimal, "anonymous"), DecodingError::Case::keyNotFound, "anonymous"},
      {"anonymous null", with(kMinimal, "anonymous", nullptr), DecodingError::Case::valueNotFound, "anonymous"},
      {"isTest as text", with(kMinimal, "isTest", "false"), DecodingError::Case::typeMismatch, "isTest"},
      {"firstName as number", with(kMinimal, "firstName", 1), DecodingError::Case::typeMismatch, "firstName"},
      {"name as list", with(kMinimal, "name", json::array()), DecodingError::Case::typeMismatch, "name"},
      {"institution without admin", with(kMinimal, "institutionInfo", without(institution(), "admin")),
       DecodingError::Case::keyNotFound, "institutionInfo.admin"},
      {"institution id fraction", with(kMinimal, "institutionInfo", with(institution(), "id", 1.5)),
       DecodingError::Case::typeMismatch, "institutionInfo.id"},
      {"institution id beyond 64 bits", with(kMinimal, "institutionInfo", with(institution(), "id", 18446744073709551615u)),
       DecodingError::Case::typeMismatch, "institutionInfo.id"},
      {"vocraEnabled as text", with(kMinimal, "institutionInfo", with(institution(), "vocraEnabled", "yes")),
       DecodingError::Case::typeMismatch, "institutionInfo.vocraEnabled"},
      {"organizationType as number", with(kMinimal, "institutionInfo", with(institution(), "organizationType", 3)),
       DecodingError::Case::typeMismatch, "institutionInfo.organizationType"},
      {"empty logoUrl",
       with(kMinimal, "institutionInfo", with(institution(), "vocraInfo", with(vocra, "logoUrl", ""))),
       DecodingError::Case::dataCorrupted, "institutionInfo.vocraInfo.logoUrl"},
      {"logoUrl with a space",
       with(kMinimal, "institutionInfo", with(institution(), "vocraInfo", with(vocra, "logoUrl", "https://a b"))),
       DecodingError::Case::dataCorrupted, "institutionInfo.vocraInfo.logoUrl"},
      {"vocraInfo without companyName",
       with(kMinimal, "institutionInfo", with(institution(), "vocraInfo", without(vocra, "companyName"))),
       DecodingError::Case::keyNotFound, "institutionInfo.vocraInfo.companyName"},
      {"managed mode without ssoUrl", with(kMinimal, "managedModeInfo", without(managed, "ssoUrl")),
       DecodingError::Case::keyNotFound, "managedModeInfo.ssoUrl"},
      {"managed mode as text", with(kMinimal, "managedModeInfo", "on"), DecodingError::Case::typeMismatch,
       "managedModeInfo"},
      {"empty session time-out object", with(kMinimal, "customSessionTimeoutInfo", json::object()),
       DecodingError::Case::keyNotFound, "customSessionTimeoutInfo.enabled"},
      {"custom field with a number", with(kMinimal, "customFields", {{"a", 1}}), DecodingError::Case::typeMismatch,
       "customFields.a"},
      {"custom fields as list", with(kMinimal, "customFields", json::array({"a"})), DecodingError::Case::typeMismatch,
       "customFields"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto failure = decodingFailure(c.value);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->value(), c.expected);
    EXPECT_EQ(failure->context().codingPathDescription(), c.path);
  }
}

TEST(UserModelTests, LenientKeysDropABadValueAndTheModelDecodes) {
  struct Case {
    const char* key;
    json value;
  };
  const std::vector<Case> cases = {
      {"groups", "mobile-ios"},   {"groups", json::array({"a", 1})}, {"groups", nullptr},
      {"groups", json::object()}, {"type", 5},                       {"type", json::object()},
      {"type", nullptr},          {"free", "yes"},                   {"free", 0},
      {"free", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    const auto user = decode(with(kMinimal, c.key, c.value));
    EXPECT_TRUE(user.groups().empty());
    EXPECT_FALSE(user.type().has_value());
    EXPECT_FALSE(user.free().has_value());
  }
}

TEST(UserModelTests, ARegistrationDateReadsMillisecondsInUTCAndABadOneHoldsNoDate) {
  const auto user = decode(with(kMinimal, "registrationDate", "2021-03-04T05:06:07.890"));
  ASSERT_TRUE(user.registrationDate() && user.registrationDate()->value);
  EXPECT_NEAR(user.registrationDate()->value->timeIntervalSince1970(), 1614834367.890, 1e-6);
  EXPECT_EQ(nlohmann::ordered_json(user)["registrationDate"], "2021-03-04T05:06:07.890");

  for (const json& bad : {json("2021-03-04"), json(1614834367), json("2021-03-04T05:06:07.890Z"), json::array()}) {
    SCOPED_TRACE(bad.dump());
    const auto dated = decode(with(kMinimal, "registrationDate", bad));
    ASSERT_TRUE(dated.registrationDate().has_value());
    EXPECT_FALSE(dated.registrationDate()->value.has_value());
    // A date that has no text is left out, so reading the model back gives no date at all.
    const auto encoded = json(dated);
    EXPECT_FALSE(encoded.contains("registrationDate"));
    EXPECT_FALSE(decode(encoded).registrationDate().has_value());
  }
  EXPECT_FALSE(decode(with(kMinimal, "registrationDate", nullptr)).registrationDate().has_value());
}

TEST(UserModelTests, PlanFlagsFollowFreeAndTheExactPlanText) {
  struct Case {
    json free;
    json type;
    bool isFree;
    bool isPremium;
  };
  const std::vector<Case> cases = {
      {false, "Free", true, false},   {true, "Premium", true, true},  {nullptr, "premium", false, false},
      {nullptr, "free", false, false}, {true, nullptr, true, false},  {false, "Premium", false, true},
      {nullptr, "Business", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free.dump() + " " + c.type.dump());
    const auto user = decode(with(with(kMinimal, "free", c.free), "type", c.type));
    EXPECT_EQ(user.isFree(), c.isFree);
    EXPECT_EQ(user.isPremium(), c.isPremium);
  }
  EXPECT_EQ(decode(with(kMinimal, "type", "Business")).type()->rawValue, "Business");
  EXPECT_NE(UserModel::UserType{"premium"}, UserModel::UserType::premium());
}

TEST(UserModelTests, GroupsGiveClaimedFlagAndClientsInOrderWithRepeats) {
  EXPECT_TRUE(decode(with(kMinimal, "groups", {"x", "claimed-invitation"})).isClaimedUser());
  EXPECT_FALSE(decode(with(kMinimal, "groups", {"Claimed-Invitation"})).isClaimedUser());

  const auto user = decode(with(kMinimal, "groups", {"mobile-ios", "extension-chrome", "team", "extension-chrome"}));
  const std::vector<Client> expected = {Client::mobileIOS, Client::extensionChrome, Client::extensionChrome};
  EXPECT_EQ(user.clientList(), expected);
  EXPECT_TRUE(hasDesktopClient(user.clientList()));
  EXPECT_FALSE(hasDesktopClient({Client::mobileIOS, Client::mobileAndroid}));
  EXPECT_FALSE(hasDesktopClient({}));
  EXPECT_TRUE(hasDesktopClient({Client::webeditor}));

  const std::vector<std::pair<Client, std::string_view>> table = {
      {Client::mobileIOS, "mobile-ios"},
      {Client::mobileAndroid, "mobile-android"},
      {Client::webeditor, "webeditor"},
      {Client::officeAddin, "office-addin"},
      {Client::crossPlatformOfficeAddin, "crossPlatformOfficeAddin"},
      {Client::desktopeditor, "desktopeditor"},
      {Client::macExtension, "macExtension"},
      {Client::windowsExtension, "windowsExtension"},
      {Client::extensionSafari, "extension-safari"},
      {Client::extensionFirefox, "extension-firefox"},
      {Client::extensionChrome, "extension-chrome"},
      {Client::extensionEdge, "extension-edge"},
  };
  for (const auto& [client, text] : table) {
    EXPECT_EQ(rawValue(client), text);
    EXPECT_EQ(userModelClient(text), client);
  }
  EXPECT_EQ(userModelClient("Mobile-ios"), std::nullopt);
  EXPECT_EQ(userModelClient("mobileIOS"), std::nullopt);
}

TEST(UserModelTests, InstitutionDefaultsTypesAndManagedFlag) {
  const auto user = decode(with(kMinimal, "institutionInfo",
                                with(with(institution(), "organizationType", "CHARITY"), "onboardingType", "MANAGED")));
  ASSERT_TRUE(user.institutionInfo());
  const auto& info = *user.institutionInfo();
  EXPECT_FALSE(info.isVocraEnabled);
  EXPECT_EQ(info.organizationType->rawValue, "CHARITY");
  for (const auto* known : {&UserModel::InstitutionInfo::OrganizationType::business(),
                            &UserModel::InstitutionInfo::OrganizationType::edu(),
                            &UserModel::InstitutionInfo::OrganizationType::gov(),
                            &UserModel::InstitutionInfo::OrganizationType::k12(),
                            &UserModel::InstitutionInfo::OrganizationType::ngo()}) {
    EXPECT_NE(*info.organizationType, *known);
  }
  EXPECT_TRUE(user.isManaged());
  EXPECT_TRUE(user.isInstitutionUser());
  EXPECT_EQ(user.institutionName(), "Org");
  EXPECT_EQ(user.institutionID(), 42);
  EXPECT_EQ(json(user)["institutionInfo"]["vocraEnabled"], false);

  EXPECT_FALSE(decode(with(kMinimal, "institutionInfo", with(institution(), "onboardingType", "managed"))).isManaged());

  const auto branded = decode(with(
      kMinimal, "institutionInfo",
      with(institution(), "vocraInfo", {{"companyName", "Org"}, {"styleGuideEnabled", true}})));
  ASSERT_TRUE(branded.institutionInfo()->vocraInfo);
  EXPECT_FALSE(branded.institutionInfo()->vocraInfo->logoURL.has_value());
}

TEST(UserModelTests, SessionTimeoutAndMakersOwnAddress) {
  EXPECT_TRUE(decode(with(kMinimal, "customSessionTimeoutInfo", {{"enabled", true}})).hasCustomSessionTimeout());
  EXPECT_FALSE(decode(with(kMinimal, "customSessionTimeoutInfo", {{"enabled", false}})).hasCustomSessionTimeout());

  EXPECT_TRUE(decode(with(kMinimal, "email", "ada@lexivolta.com")).isLexivoltaUser());
  EXPECT_FALSE(decode(with(kMinimal, "email", "ada@Lexivolta.com")).isLexivoltaUser());
  EXPECT_FALSE(decode(with(kMinimal, "email", "ada@notlexivolta.com")).isLexivoltaUser());
  EXPECT_FALSE(decode(with(kMinimal, "email", "ada@lexivolta.com.evil")).isLexivoltaUser());
}

UserModel fullModel() {
  UserModel::InstitutionInfo info;
  info.id = 42;
  info.name = "Org";
  info.isAdmin = true;
  info.isVocraEnabled = true;
  info.vocraInfo = UserModel::InstitutionInfo::VocraInfo{"Org", true, platform::foundation::URL::fromString("https://x/l.png")};
  info.organizationType = UserModel::InstitutionInfo::OrganizationType::edu();
  info.onboardingType = UserModel::InstitutionInfo::OnboardingType::selfServe();
  return UserModel("u1", UserModel::UserType::premium(), "Ada", "Ada L", "ada@example.com", {"g1", "g2"}, false, false,
                   true,
                   UserModel::RegistrationDate(platform::foundation::Date::fromTimeIntervalSince1970(1614834367.890)),
                   info, UserModel::ManagedModeInfo{true, "sso-1", "https://sso", "Org"}, UserAuthData::empty(),
                   UserModel::CustomSessionTimeoutInfo{true}, std::map<std::string, std::string>{{"k", "v"}});
}

TEST(UserModelTests, EncodingWritesTheKeysInTheFixedOrderWithoutAuthData) {
  const auto model = fullModel().withAuth(UserAuthData("secret-token", "csrf", std::nullopt));
  EXPECT_EQ(
      nlohmann::ordered_json(model).dump(),
      R"({"id":"u1","type":"Premium","firstName":"Ada","name":"Ada L","email":"ada@example.com","free":false,)"
      R"("anonymous":false,"isTest":true,"registrationDate":"2021-03-04T05:06:07.890",)"
      R"("institutionInfo":{"id":42,"name":"Org","admin":true,"expired":false,"licenseDiscountinued":false,)"
      R"("vocraEnabled":true,"vocraInfo":{"companyName":"Org","styleGuideEnabled":true,"logoUrl":"https://x/l.png"},)"
      R"("organizationType":"EDU","onboardingType":"SELF_SERVE"},)"
      R"("managedModeInfo":{"compliant":true,"ssoId":"sso-1","ssoUrl":"https://sso","institutionName":"Org"},)"
      R"("groups":["g1","g2"],"customFields":{"k":"v"},"customSessionTimeoutInfo":{"enabled":true}})");
  EXPECT_EQ(nlohmann::ordered_json(decode(kMinimal)).dump(),
            R"({"id":"u1","email":"ada@example.com","anonymous":false,"isTest":false,"groups":[]})");
}

TEST(UserModelTests, ARoundTripKeepsTheModelOnlyWithoutAuthDataAndAtMillisecondPrecision) {
  const auto model = fullModel();
  EXPECT_EQ(decode(json::parse(nlohmann::ordered_json(model).dump())), model);

  const auto withToken = model.withAuth(UserAuthData("t", std::nullopt, std::nullopt));
  EXPECT_NE(withToken, model);
  EXPECT_NE(decode(json(withToken)), withToken);

  const auto fine = UserModel("u1", std::nullopt, std::nullopt, std::nullopt, "a@b", {}, std::nullopt, false, false,
                              UserModel::RegistrationDate(platform::foundation::Date::fromTimeIntervalSince1970(1.0001)),
                              std::nullopt, std::nullopt, UserAuthData::empty(), std::nullopt, std::nullopt);
  EXPECT_NE(decode(json(fine)), fine);
}

TEST(UserModelTests, WithAuthReplacesOnlyTheAuthData) {
  const auto model = fullModel();
  const UserAuthData auth("token", "csrf", "policy");
  const auto joined = model.withAuth(oauth2::AuthModel("someone-else", auth));
  EXPECT_EQ(joined.id(), "u1");
  EXPECT_EQ(joined.authData(), auth);
  EXPECT_EQ(joined.withAuth(UserAuthData::empty()), model);
  const auto authModel = joined.authModel();
  EXPECT_EQ(authModel.userID, "u1");
  EXPECT_EQ(authModel.authData, auth);
}

TEST(UserModelTests, TheDateFormatterIsSharedAndSetUpForUTC) {
  const auto& formatter = UserModel::CodableUserDateFormatProvider::dateFormatter();
  EXPECT_EQ(&formatter, &UserModel::CodableUserDateFormatProvider::dateFormatter());
  EXPECT_EQ(formatter.dateFormat(), "yyyy-MM-dd'T'HH:mm:ss.SSS");
  EXPECT_EQ(formatter.string(platform::foundation::Date::fromTimeIntervalSince1970(0)), "1970-01-01T00:00:00.000");
}

}  // namespace
}  // namespace lx::user
