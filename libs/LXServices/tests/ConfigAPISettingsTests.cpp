#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXServices/Services/ConfigAPI/ConfigAPISettings.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services {
namespace {

using coremodel::CapiDialect;
using nlohmann::json;
using testing::decodeText;
using testing::decodingFailureOf;

TEST(ConfigAPISettingsTests, DialectSettingsReadAnOptionalDialectAndARequiredLock) {
  EXPECT_EQ(decodeText<DialectSettings>(R"({"dialect":"british","dialectLockedByInstitution":true})").get(),
            (DialectSettings{CapiDialect::british, true}));
  // Absent and null dialect alike; unknown keys ignored.
  EXPECT_EQ(decodeText<DialectSettings>(R"({"dialectLockedByInstitution":false,"x":[1]})").get(), DialectSettings{});
  EXPECT_EQ(decodeText<DialectSettings>(R"({"dialect":null,"dialectLockedByInstitution":false})").get(),
            DialectSettings{});

  const auto unknown = decodeText<DialectSettings>(R"({"dialect":"scottish","dialectLockedByInstitution":false})");
  ASSERT_TRUE(unknown.isFailure());
  EXPECT_TRUE(unknown.error()->matches(foundation::OptionalError<CapiDialect>::unexpectedNilError()));

  const struct {
    const char* body;
    const char* failure;
  } cases[] = {
      {R"({"dialect":"british"})", "keyNotFound dialectLockedByInstitution"},
      {R"({"dialectLockedByInstitution":null})", "valueNotFound dialectLockedByInstitution"},
      {R"({"dialectLockedByInstitution":"true"})", "typeMismatch dialectLockedByInstitution"},
      {R"({"dialectLockedByInstitution":1})", "typeMismatch dialectLockedByInstitution"},
      {R"({"dialect":1,"dialectLockedByInstitution":true})", "typeMismatch dialect"},
      {R"(["british"])", "typeMismatch "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodingFailureOf<DialectSettings>(std::string_view(c.body)), c.failure) << c.body;

  // A dialect is written only when present.
  EXPECT_EQ(json(DialectSettings{}), json::parse(R"({"dialectLockedByInstitution":false})"));
  EXPECT_EQ(json(DialectSettings{CapiDialect::indian, true}),
            json::parse(R"({"dialect":"indian","dialectLockedByInstitution":true})"));
}

TEST(ConfigAPISettingsTests, TiravelSettingsRequireEveryMemberAndKeepUnknownStatuses) {
  const auto settings = decodeText<TiravelSettings>(
      R"({"tiravelEnabled":true,"status":"PAUSED_FOR_MAINTENANCE","future":1,
          "entryPointsConfig":{"inlineRewriteEnabled":false,"inlineQuickReplyEnabled":true,"other":true}})");
  ASSERT_TRUE(settings.isSuccess());
  EXPECT_EQ(settings.get(), (TiravelSettings{true, TiravelStatus{"PAUSED_FOR_MAINTENANCE"}, {false, true}}));
  EXPECT_EQ(json(settings.get()).get<TiravelSettings>(), settings.get());

  const struct {
    const char* body;
    const char* failure;
  } cases[] = {
      {R"({"status":"ENABLED","entryPointsConfig":{"inlineRewriteEnabled":true,"inlineQuickReplyEnabled":true}})",
       "keyNotFound tiravelEnabled"},
      {R"({"tiravelEnabled":true,"status":"ENABLED"})", "keyNotFound entryPointsConfig"},
      {R"({"tiravelEnabled":true,"status":"ENABLED","entryPointsConfig":{"inlineRewriteEnabled":true}})",
       "keyNotFound entryPointsConfig.inlineQuickReplyEnabled"},
      {R"({"tiravelEnabled":true,"status":"ENABLED","entryPointsConfig":{"inlineRewriteEnabled":1.0,"inlineQuickReplyEnabled":true}})",
       "typeMismatch entryPointsConfig.inlineRewriteEnabled"},
      {R"({"tiravelEnabled":true,"status":"ENABLED","entryPointsConfig":[]})", "typeMismatch entryPointsConfig"},
      {R"({"tiravelEnabled":true,"status":7,"entryPointsConfig":{"inlineRewriteEnabled":true,"inlineQuickReplyEnabled":true}})",
       "typeMismatch status"},
      {R"({"tiravelEnabled":true,"status":null,"entryPointsConfig":{"inlineRewriteEnabled":true,"inlineQuickReplyEnabled":true}})",
       "valueNotFound status"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodingFailureOf<TiravelSettings>(std::string_view(c.body)), c.failure) << c.body;
}

TEST(ConfigAPISettingsTests, UpdatesWriteTheirKeysAsTheServerExpects) {
  EXPECT_EQ(json(TiravelSettingsUpdate{true, {false, true}}), json::parse(R"({"tiravelEnabled":true,
                            "entryPointsConfig":{"inlineRewriteEnabled":false,"inlineQuickReplyEnabled":true}})"));

  using Update = SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate;
  EXPECT_EQ(json(SuggestionBundlesSettingsUpdate{}), json::object());
  EXPECT_EQ(json(SuggestionBundlesSettingsUpdate{Update::optedOut}),
            json::parse(R"({"correctnessFullSentenceRewrites":"OPTED_OUT_BY_USER"})"));
  EXPECT_EQ(json(SuggestionBundlesSettingsUpdate{Update::enabled}),
            json::parse(R"({"correctnessFullSentenceRewrites":"ENABLED"})"));
  EXPECT_EQ(correctnessFSRUpdateFromRawValue("OPTED_OUT_BY_USER"), Update::optedOut);
  EXPECT_EQ(correctnessFSRUpdateFromRawValue("NOT_AVAILABLE"), std::nullopt);
  EXPECT_EQ(correctnessFSRUpdateFromRawValue("enabled"), std::nullopt);
}

TEST(ConfigAPISettingsTests, SuggestionBundlesSettingsKeepAnyStatusTextButNeedOne) {
  using Status = SuggestionBundlesSettings::CorrectnessFSRStatus;
  EXPECT_EQ(decodeText<SuggestionBundlesSettings>(R"({"correctnessFullSentenceRewrites":"BETA_ONLY","x":0})").get(),
            (SuggestionBundlesSettings{Status{"BETA_ONLY"}}));
  EXPECT_EQ(decodeText<SuggestionBundlesSettings>(R"({"correctnessFullSentenceRewrites":"NOT_AVAILABLE"})")
                .get()
                .correctnessFullSentenceRewrites,
            Status::notAvailable());
  EXPECT_EQ(decodingFailureOf<SuggestionBundlesSettings>(std::string_view(R"({})")),
            "keyNotFound correctnessFullSentenceRewrites");
  EXPECT_EQ(
      decodingFailureOf<SuggestionBundlesSettings>(std::string_view(R"({"correctnessFullSentenceRewrites":true})")),
      "typeMismatch correctnessFullSentenceRewrites");
}

}  // namespace
}  // namespace lx::services
