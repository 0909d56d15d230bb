#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LXCoreApi/CapiSettings.h"

namespace lx::coreapi {
namespace {

platform::foundation::URL url(const char* text) { return *platform::foundation::URL::fromString(text); }

TEST(CapiSettingsTests, KeepsEveryFieldAndAsksForTheContainerIDEachTime) {
  int calls = 0;
  std::optional<std::string> containerID = "c-1";
  const SDUIFeatures features{{{"dslSchema", "1"}, {"protocol", "2"}, {"supportedComponents", {"text"}}}};
  const CapiSettings settings(url("wss://capi.example/freews"), url("https://capi.example/"), CapiClient::editor,
                              ClientSubType::retail,
                              [&] {
                                ++calls;
                                return containerID;
                              },
                              features, StartSessionMessage::Mode::readOnly, true, false);
  EXPECT_EQ(settings.wsURL(), url("wss://capi.example/freews"));
  EXPECT_EQ(settings.httpURL(), url("https://capi.example/"));
  EXPECT_EQ(settings.client(), CapiClient::editor);
  EXPECT_EQ(settings.clientSubType(), ClientSubType::retail);
  EXPECT_EQ(settings.sduiFeatures(), features);
  EXPECT_EQ(settings.mode(), StartSessionMessage::Mode::readOnly);
  EXPECT_TRUE(settings.asyncMessageDecodingEnabled());
  EXPECT_FALSE(settings.logCAPITraffic());

  EXPECT_EQ(settings.getContainerID()(), "c-1");
  containerID = "c-2";
  EXPECT_EQ(settings.getContainerID()(), "c-2");
  containerID.reset();
  EXPECT_EQ(settings.getContainerID()(), std::nullopt);
  EXPECT_EQ(calls, 3);
}

TEST(CapiSettingsTests, InterfaceContextsCompareEveryFieldAndTellAbsentFromEmpty) {
  const CapiInterfaceContext base{"com.example.mail", "Mail", std::nullopt, std::nullopt};
  EXPECT_EQ(base, (CapiInterfaceContext{"com.example.mail", "Mail", std::nullopt, std::nullopt}));
  EXPECT_NE(base, (CapiInterfaceContext{"com.example.mail", "Mail", std::nullopt, ""}));
  EXPECT_NE(base, (CapiInterfaceContext{"com.example.mail", "Mail", "", std::nullopt}));
  EXPECT_NE(base, (CapiInterfaceContext{"com.example.mail", "Mail \U0001F4E7", std::nullopt, std::nullopt}));
  EXPECT_EQ((CapiInterfaceContext{"a", "b", "docs.example", "Re: e\u0301"}),
            (CapiInterfaceContext{"a", "b", "docs.example", "Re: e\u0301"}));
}

TEST(CapiSettingsTests, AuthDataNeedsATokenAndOAuth2DataDoesNot) {
  EXPECT_FALSE(CapiAuthData::make("", "csrf", "tdi", network::HTTPCookies{{{"a", "1"}}}).has_value());
  const auto spaceToken = CapiAuthData::make(" ");
  ASSERT_TRUE(spaceToken.has_value());
  EXPECT_EQ(spaceToken->authToken, " ");
  EXPECT_FALSE(spaceToken->csrfToken.has_value());
  EXPECT_FALSE(spaceToken->trustedDeviceID.has_value());
  EXPECT_FALSE(spaceToken->additionalCookies.has_value());

  const auto full = CapiAuthData::make("token", "csrf", "tdi", network::HTTPCookies{{{"a", "1"}}});
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->csrfToken, "csrf");
  EXPECT_EQ(full->trustedDeviceID, "tdi");
  EXPECT_EQ(full->additionalCookies, (network::HTTPCookies{{{"a", "1"}}}));

  const CapiOAuth2Data oauth("");
  EXPECT_EQ(oauth.accessToken, "");
  EXPECT_FALSE(oauth.trustedDeviceID.has_value());
}

}  // namespace
}  // namespace lx::coreapi
