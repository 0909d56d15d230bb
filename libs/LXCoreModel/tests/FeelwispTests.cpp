#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/Feelwisp.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using Intensity = FeelwispEmotion::Intensity;

TEST(FeelwispTests, DecodesAMessageWithItsReports) {
  const auto minimal = FeelwispMessage::decode(json::parse(R"({"emotions": [], "hidden": false, "rev": 7})"));
  ASSERT_TRUE(minimal);
  EXPECT_EQ(minimal.get(), FeelwispMessage({}, 7));
  EXPECT_FALSE(minimal.get().institutionLogoURL());

  const auto full = FeelwispMessage::decode(json::parse(R"({
      "emotions": [{"emoji": "😀", "emojiId": "smile", "name": "Joyful", "confidence": 1,
                    "brandToneLabel": "off", "brandToneDescription": null}],
      "hidden": true, "rev": 8, "institutionLogo": "not a url", "brandTonesEnabled": true})"));
  ASSERT_TRUE(full);
  ASSERT_EQ(full.get().emotions.size(), 1u);
  const EmotionReport& report = full.get().emotions[0];
  EXPECT_EQ(report.emojiID, "smile");
  EXPECT_EQ(report.confidence, 1.0);
  EXPECT_EQ(report.brandToneLabel, FeelwispBrandToneLabel::off);
  EXPECT_FALSE(report.brandToneDescription);
  EXPECT_TRUE(full.get().hidden);
  // A logo text that is no URL reads; only the URL is absent.
  EXPECT_EQ(full.get().institutionLogo, "not a url");
  EXPECT_FALSE(full.get().institutionLogoURL());

  FeelwispMessage withLogo({}, 1, "https://example.com/logo.png");
  ASSERT_TRUE(withLogo.institutionLogoURL());
  EXPECT_EQ(withLogo.institutionLogoURL()->absoluteString(), "https://example.com/logo.png");
}

TEST(FeelwispTests, OneBadReportFailsTheMessage) {
  using Case = DecodingError::Case;
  const char* const report = R"({"emoji": "x", "emojiId": "x", "name": "x", "confidence": 0.5)";
  const std::tuple<std::string, Case, std::vector<std::string>> rows[] = {
      {R"({"hidden": false, "rev": 1})", Case::keyNotFound, {}},
      {R"({"emotions": [], "hidden": "false", "rev": 1})", Case::typeMismatch, {"hidden"}},
      {R"({"emotions": [], "hidden": false, "rev": 1.5})", Case::typeMismatch, {"rev"}},
      {std::string(R"({"emotions": [)") + report + R"(}, )" + report + R"(, "brandToneLabel": "ON"}], "hidden": false, "rev": 1})",
       Case::dataCorrupted, {"emotions", "Index 1", "brandToneLabel"}},
      {R"({"emotions": [{"emoji": "x", "emojiId": "x", "name": "x", "confidence": "high"}], "hidden": false, "rev": 1})",
       Case::typeMismatch, {"emotions", "Index 0", "confidence"}},
  };
  for (const auto& [text, kind, path] : rows) {
    const auto message = FeelwispMessage::decode(json::parse(text));
    ASSERT_FALSE(message) << text;
    const auto* error = message.error()->as<DecodingError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->value(), kind) << text;
    EXPECT_EQ(error->context().codingPath, path) << text;
  }
}

TEST(FeelwispTests, IntensityFromConfidence) {
  struct Row {
    double confidence;
    double total;
    Intensity intensity;
  };
  const Row rows[] = {
      {0.2, 1.0, Intensity::slight},     {0.3, 1.0, Intensity::moderate}, {0.6, 1.0, Intensity::veryStrong},
      {0.6, 1.5, Intensity::strong},     {0.9, 0.0, Intensity::low},      {0.9, -1.0, Intensity::low},
      {0.9, std::nan(""), Intensity::low}, {0.5, 1.0, Intensity::strong},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FeelwispEmotion::makeIntensity(row.confidence, row.total), row.intensity)
        << row.confidence << " of " << row.total;
  }
  EXPECT_EQ(FeelwispEmotion::intensityFromRawValue(5), Intensity::veryStrong);
  EXPECT_FALSE(FeelwispEmotion::intensityFromRawValue(0));
  EXPECT_FALSE(FeelwispEmotion::intensityFromRawValue(6));
}

TEST(FeelwispTests, EmotionEqualityIgnoresIntensityAndImage) {
  FeelwispEmotion base;
  base.id = EmotionID("smile");
  base.name = "Joyful";
  base.confidence = 0.7;
  base.revision = 3;
  base.brandToneLabel = FeelwispBrandToneLabel::off;
  EXPECT_TRUE(base.isBrandTone());

  FeelwispEmotion otherLook = base;
  otherLook.intensity = Intensity::veryStrong;
  otherLook.image = std::make_shared<const platform::foundation::Image>(platform::foundation::DecodedImage{}, platform::foundation::Data{});
  EXPECT_EQ(otherLook, base);
  EXPECT_EQ(std::hash<FeelwispEmotion>{}(otherLook), std::hash<FeelwispEmotion>{}(base));

  FeelwispEmotion liked = base;
  liked.feedback = FeelwispEmotion::Feedback::like;
  EXPECT_NE(liked, base);
  EXPECT_TRUE(FeelwispEmotion::isEqualIgnoringFeedback(liked, base));

  FeelwispEmotion newer = base;
  newer.revision = 4;
  EXPECT_FALSE(FeelwispEmotion::isEqualIgnoringFeedback(newer, base));
}

}  // namespace
}  // namespace lx::coremodel
