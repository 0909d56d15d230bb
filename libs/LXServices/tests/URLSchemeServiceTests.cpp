#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LXServices/Services/URLSchemeService.h"

namespace lx::services {
namespace {

TEST(URLSchemeServiceTests, BuildsTheReturnURLsOfTheDesktopScheme) {
  const URLSchemeService service("lexivolta.mac-extension", "lexivolta.example");

  EXPECT_EQ(service.lexivoltaURLScheme(), "lexivolta.mac-extension");
  EXPECT_EQ(service.lexivoltaDomain(), "lexivolta.example");

  EXPECT_EQ(service.lxauthRedirectURL().absoluteString(), "lexivolta.mac-extension://oauth");
  EXPECT_EQ(service.oauth2RedirectSchemeURL(), service.lxauthRedirectURL());
  EXPECT_EQ(service.lxauthRedirectURL().scheme(), "lexivolta.mac-extension");
  EXPECT_EQ(service.lxauthRedirectURL().host(), "oauth");
  EXPECT_EQ(service.lxauthRedirectURL().path(), "");

  EXPECT_EQ(service.oauth2RedirectUniversalURL().absoluteString(), "https://lexivolta.example/oauth2/callback");
  EXPECT_EQ(service.oauth2RedirectUniversalURL().host(), "lexivolta.example");
  EXPECT_EQ(service.oauth2RedirectUniversalURL().path(), "/oauth2/callback");
  EXPECT_EQ(service.oauth2RedirectUniversalURL().query(), std::nullopt);

  EXPECT_EQ(service.premiumCallbackURL().absoluteString(), "lexivolta.mac-extension://upgrade-flow-completed");
  EXPECT_EQ(service.premiumCallbackURL().host(), "upgrade-flow-completed");
  EXPECT_EQ(service.premiumCallbackURL().path(), "");
}

TEST(URLSchemeServiceTests, DomainIsAHostNotText) {
  // A domain cannot smuggle a path or a second authority into the universal link.
  const URLSchemeService service("lexivolta.mac-extension", "evil.example/x?y");
  EXPECT_EQ(service.oauth2RedirectUniversalURL().host(), "evil.example/x?y");
  EXPECT_EQ(service.oauth2RedirectUniversalURL().path(), "/oauth2/callback");
  EXPECT_EQ(service.oauth2RedirectUniversalURL().query(), std::nullopt);
}

TEST(URLSchemeServiceDeathTest, ASchemeThatIsNoSchemeStopsTheProcess) {
  EXPECT_DEATH(URLSchemeService("lexivolta mac", "lexivolta.example"),
               "Could not build url scheme URL lexivolta mac:////oauth");
  EXPECT_DEATH(URLSchemeService("2fa", "lexivolta.example"), "Could not build url scheme URL 2fa:////oauth");
}

TEST(URLSchemeServiceTests, UserActivitiesMatchTheirRawValuesExactly) {
  struct Row {
    LexivoltaUserActivity activity;
    const char* raw;
  };
  const Row rows[] = {
      {LexivoltaUserActivity::documentHandoff, "com.lexivolta.keyboard.document.handoff"},
      {LexivoltaUserActivity::finishKeyboardInstallation, "com.lexivolta.keyboard.instructions.finish"},
      {LexivoltaUserActivity::documentOpenInNewWindow, "com.lexivolta.keyboard.document.multiwindow.open"},
  };
  ASSERT_EQ(allLexivoltaUserActivities.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(allLexivoltaUserActivities[i], rows[i].activity);
    EXPECT_EQ(rawValue(rows[i].activity), rows[i].raw);
    EXPECT_EQ(lexivoltaUserActivity(rows[i].raw), rows[i].activity);
  }
  for (const char* other : {"COM.LEXIVOLTA.KEYBOARD.DOCUMENT.HANDOFF", "", "com.lexivolta.keyboard.document.handoff "}) {
    EXPECT_EQ(lexivoltaUserActivity(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace lx::services
