#include <gtest/gtest.h>

#include "LXFoundation/Foundation/Error.h"
#include "LXOAuth2/Core/OAuth2Error.h"

namespace lx::oauth2 {
namespace {

platform::foundation::URL url(const char* text) { return *platform::foundation::URL::fromString(text); }

TEST(OAuth2ErrorTests, EachCaseHasItsFixedCode) {
  struct Row {
    OAuth2Error error;
    std::int64_t code;
    const char* name;
  };
  const Row rows[] = {
      {OAuth2Error::credentialsNotFound, 2401, "credentialsNotFound"},
      {OAuth2Error::credentialsRefreshWasCancelled, 2402, "credentialsRefreshWasCancelled"},
      {OAuth2Error::credentialsRefreshGenericError, 2403, "credentialsRefreshGenericError"},
      {OAuth2Error::lockFileCreationFailed(url("file:///tmp/lock")), 2404, "lockFileCreationFailed"},
      {OAuth2Error::credentialsNotAccessible, 2405, "credentialsNotAccessible"},
      {OAuth2Error::credentialsInvalidAfterRefresh, 2406, "credentialsInvalidAfterRefresh"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.error.code(), row.code) << row.name;
    EXPECT_EQ(row.error.description(), "Error occurred with code: " + std::to_string(row.code));
    EXPECT_EQ(row.error.errorCase()->name, row.name);
    const std::string sanitized = foundation::Error(row.error).sanitizedDescription();
    EXPECT_NE(sanitized.find(std::to_string(row.code)), std::string::npos) << sanitized;
    EXPECT_NE(sanitized.find(row.name), std::string::npos) << sanitized;
  }
}

TEST(OAuth2ErrorTests, EqualityIncludesTheLockFileURL) {
  const auto a = OAuth2Error::lockFileCreationFailed(url("file:///home/someone/a.lock"));
  EXPECT_EQ(a, OAuth2Error::lockFileCreationFailed(url("file:///home/someone/a.lock")));
  EXPECT_NE(a, OAuth2Error::lockFileCreationFailed(url("file:///home/someone/b.lock")));
  EXPECT_NE(OAuth2Error::credentialsNotAccessible, OAuth2Error::credentialsNotFound);

  const foundation::Error error(a);
  EXPECT_TRUE(error.matches(a));
  EXPECT_FALSE(error.matches(OAuth2Error::credentialsNotFound));
  // The path (which may name the user) stays out of what logs show.
  EXPECT_EQ(error.sanitizedDescription().find("someone"), std::string::npos);
}

}  // namespace
}  // namespace lx::oauth2
