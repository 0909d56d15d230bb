#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/DataDigests.h"
#include "LXOAuth2/Authentication/PkceUtils.h"
#include "LXOAuth2/Utils/AuthUtility.h"
#include "Network/HTTPCookie.h"
#include "support/TrackingTestSupport.h"

namespace lx::oauth2 {
namespace {

using platform::network::HTTPCookie;
using platform::network::HTTPCookiePropertyKey;
using platform::network::HTTPCookieStorage;

bool isBase64URL(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// RFC 7636, appendix B.
const platform::foundation::Data kRFCOctets = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                               125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                               191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
constexpr const char* kRFCVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
constexpr const char* kRFCChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

TEST(PkceUtilsTests, RFC7636AppendixBVector) {
  auto values = PkceUtils::generatePkceValues(kRFCOctets);
  ASSERT_TRUE(values.isSuccess());
  EXPECT_EQ(values.value()->verifier, kRFCVerifier);
  EXPECT_EQ(values.value()->challenge, kRFCChallenge);
}

TEST(PkceUtilsTests, FreshPairsAreWellFormedDistinctAndConsistent) {
  std::set<std::string> verifiers;
  for (int i = 0; i < 50; ++i) {
    auto values = PkceUtils::generatePkceValues();
    ASSERT_TRUE(values.isSuccess());
    const PkceValues pair = *values.value();
    EXPECT_EQ(pair.verifier.size(), 43u);
    EXPECT_EQ(pair.challenge.size(), 43u);
    EXPECT_TRUE(isBase64URL(pair.verifier)) << "verifier has a character outside base64url";
    EXPECT_TRUE(isBase64URL(pair.challenge)) << "challenge has a character outside base64url";
    // The challenge is the S256 transform of exactly this verifier.
    EXPECT_EQ(pair.challenge, AuthUtilityImpl().calculateCodeChallenge(pair.verifier));
    verifiers.insert(pair.verifier);
  }
  EXPECT_EQ(verifiers.size(), 50u);
}

TEST(PkceUtilsTests, NoRandomBytesIsTheConversionError) {
  auto values = PkceUtils::generatePkceValues(platform::foundation::Data{});
  ASSERT_TRUE(values.isFailure());
  EXPECT_TRUE(values.error()->matches(PkceUtilsError(PkceUtilsError::failToConvertVerifierToData)));
  EXPECT_EQ(values.error()->sanitizedDescription().find("Melhoa"), std::string::npos);
}

TEST(OAuth2StateParamTests, EqualExactlyWhenTextsAreEqual) {
  EXPECT_EQ(OAuth2StateParam("abc-123"), OAuth2StateParam("abc-123"));
  EXPECT_NE(OAuth2StateParam("abc-123"), OAuth2StateParam("abc-124"));
  EXPECT_NE(OAuth2StateParam("abc"), OAuth2StateParam("ABC"));
}

TEST(AuthUtilityTests, CodeChallenge) {
  AuthUtilityImpl utility;
  struct Case {
    std::string verifier;
    std::string challenge;
  };
  const std::vector<Case> cases = {
      {kRFCVerifier, kRFCChallenge},
      // SHA-256 of the empty text, base64url.
      {"", "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU"},
      // Not ASCII: no challenge at all.
      {"caf\xC3\xA9", ""},
      {std::string("abc\x80", 4), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(utility.calculateCodeChallenge(c.verifier), c.challenge) << c.verifier;
}

TEST(AuthUtilityTests, VerifierAndStateUseTheNonceCharactersAtTheAskedLength) {
  AuthUtilityImpl utility;
  const std::string nonce = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  for (std::int64_t length : {1, 32, 1280}) {
    const std::string verifier = utility.generateCodeVerifier(length);
    const OAuth2StateParam state = utility.generateState(length);
    EXPECT_EQ(static_cast<std::int64_t>(verifier.size()), length);
    EXPECT_EQ(static_cast<std::int64_t>(state.value.size()), length);
    EXPECT_EQ(verifier.find_first_not_of(nonce), std::string::npos) << verifier;
    EXPECT_EQ(state.value.find_first_not_of(nonce), std::string::npos) << state.value;
  }
  EXPECT_NE(utility.generateCodeVerifier(32), utility.generateCodeVerifier(32));
  EXPECT_NE(utility.generateState(32), utility.generateState(32));
}

HTTPCookie makeCookie(const std::string& name, const std::string& value, const std::string& domain,
                      const std::string& path = "/") {
  auto cookie = HTTPCookie::cookieWithProperties({{HTTPCookiePropertyKey::name(), name},
                                                  {HTTPCookiePropertyKey::value(), value},
                                                  {HTTPCookiePropertyKey::domain(), domain},
                                                  {HTTPCookiePropertyKey::path(), path}});
  EXPECT_TRUE(cookie.has_value());
  return *cookie;
}

std::multiset<std::string> namesAndDomains(const HTTPCookieStorage& storage) {
  std::multiset<std::string> result;
  for (const HTTPCookie& cookie : storage.cookies()) result.insert(cookie.name() + "@" + cookie.domain() + cookie.path());
  return result;
}

class CookieCleanerTests : public ::testing::Test {
 protected:
  void SetUp() override {
    storage->setCookie(makeCookie("csrf-token", "secret-csrf-1", ".lexivolta.com"));
    storage->setCookie(makeCookie("lxauth", "secret-auth-1", ".lexivolta.com"));
    storage->setCookie(makeCookie("csrf-token", "secret-csrf-2", "auth.example.org"));
    storage->setCookie(makeCookie("lxauth", "secret-auth-2", ".lexivolta.com", "/api"));
    storage->setCookie(makeCookie("LXAUTH", "other", ".lexivolta.com"));
    storage->setCookie(makeCookie("tdi", "device", ".lexivolta.com"));
  }

  std::shared_ptr<HTTPCookieStorage> storage = std::make_shared<HTTPCookieStorage>();
  testing::ScopedRecordingLogSender logs;
};

TEST_F(CookieCleanerTests, DeletesEveryCookieOfEachNameOnEveryDomainAndPath) {
  CookieCleanerImpl cleaner(storage, foundation::Logger(foundation::Logger::Name::oauth2()));
  cleaner.cleanCookies({network::HTTPCookieName::authToken(), network::HTTPCookieName::csrfToken()});

  // Names match exactly: "LXAUTH" stays, as does every other name.
  EXPECT_EQ(namesAndDomains(*storage), (std::multiset<std::string>{"LXAUTH@.lexivolta.com/", "tdi@.lexivolta.com/"}));
  const auto deletions = logs->entriesContaining("Did delete cookie: ");
  ASSERT_EQ(deletions.size(), 4u);
  EXPECT_EQ(deletions[0].category, "OAuth2");
  EXPECT_EQ(deletions[0].level, foundation::LogLevel::info);
  std::multiset<std::string> messages;
  for (const auto& entry : deletions) messages.insert(entry.message);
  EXPECT_EQ(messages, (std::multiset<std::string>{"Did delete cookie: csrf-token", "Did delete cookie: csrf-token",
                                                  "Did delete cookie: lxauth", "Did delete cookie: lxauth"}));
  EXPECT_EQ(logs->allText().find("secret-"), std::string::npos) << "a cookie value reached the log";
}

TEST_F(CookieCleanerTests, EmptyListMissingNamesAndRepeatsTouchNothingElse) {
  CookieCleanerImpl cleaner(storage, foundation::Logger(foundation::Logger::Name::oauth2()));
  const auto before = namesAndDomains(*storage);

  cleaner.cleanCookies({});
  cleaner.cleanCookies({network::HTTPCookieName::authPolicy()});
  EXPECT_EQ(namesAndDomains(*storage), before);
  EXPECT_TRUE(logs->entriesContaining("Did delete cookie").empty());

  cleaner.cleanCookies({network::HTTPCookieName::trustedDeviceID(), network::HTTPCookieName::trustedDeviceID()});
  EXPECT_EQ(logs->entriesContaining("Did delete cookie: tdi").size(), 1u);
  EXPECT_EQ(namesAndDomains(*storage).count("tdi@.lexivolta.com/"), 0u);
}

TEST_F(CookieCleanerTests, WithoutLoggerDeletesSilently) {
  CookieCleanerImpl cleaner(storage, std::nullopt);
  cleaner.cleanCookies({network::HTTPCookieName::csrfToken()});
  EXPECT_EQ(namesAndDomains(*storage).count("csrf-token@.lexivolta.com/"), 0u);
  EXPECT_EQ(namesAndDomains(*storage).count("csrf-token@auth.example.org/"), 0u);
  EXPECT_TRUE(logs->entries().empty());
}

TEST(CookieCleanerSharedStorageTests, CleansTheProcessWideStorage) {
  auto shared = HTTPCookieStorage::sharedHTTPCookieStorage();
  shared->setCookie(makeCookie("lexivolta-auth-policy", "policy", ".lexivolta.com"));
  shared->setCookie(makeCookie("lexivolta-auth-policy", "policy", "lexivolta.com"));
  CookieCleanerImpl(shared, std::nullopt).cleanCookies({network::HTTPCookieName::authPolicy()});
  for (const HTTPCookie& cookie : shared->cookies()) EXPECT_NE(cookie.name(), "lexivolta-auth-policy");
}

}  // namespace
}  // namespace lx::oauth2
