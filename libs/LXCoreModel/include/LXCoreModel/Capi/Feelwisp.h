#pragma once

// The tones (emotions) the checking service detects in the text: the "emotions" message as
// received (FeelwispMessage with its EmotionReport entries), and the record the user
// interface keeps for each detected tone (FeelwispEmotion).
//
// Guarantees:
// - FeelwispMessage and EmotionReport are read from JSON only, member by member in field
//   order; a missing or mistyped required member fails with the decoder's error naming it, a
//   "brandToneLabel" other than "on" / "off" with dataCorrupted; one bad report fails the
//   whole message. Optional members are none when absent or null; unknown keys are ignored.
// - FeelwispEmotion equality ignores `intensity` and `image`; hashing covers the same fields.
// - Plain values; FeelwispInfo and FeelwispEmotion share their image objects by reference.
//
//   auto message = FeelwispMessage::decode(json);
//   auto intensity = FeelwispEmotion::makeIntensity(report.confidence, total);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXCoreModel/Capi/FeelwispBrandToneLabel.h"
#include "LXCoreModel/Capi/RawTextValue.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXUtils/Images/ImageSource.h"

namespace lx::coremodel {

// One detected tone as the service reports it.
struct EmotionReport {
  std::string emoji;                                    // "emoji"
  std::string emojiID;                                  // "emojiId"
  std::string name;                                     // "name"
  double confidence = 0;                                // "confidence"
  std::optional<FeelwispBrandToneLabel> brandToneLabel;  // "brandToneLabel"
  std::optional<std::string> brandToneDescription;      // "brandToneDescription"

  [[nodiscard]] static foundation::Result<EmotionReport> decode(const nlohmann::json& json);
  friend bool operator==(const EmotionReport&, const EmotionReport&) = default;
};

// The "emotions" message.
struct FeelwispMessage {
  std::vector<EmotionReport> emotions;         // "emotions"
  bool hidden = false;                         // "hidden"
  std::int64_t rev = 0;                        // "rev": the text revision the result belongs to
  std::optional<std::string> institutionLogo;  // "institutionLogo"
  std::optional<bool> brandTonesEnabled;       // "brandTonesEnabled"

  FeelwispMessage() = default;
  // `hidden` is false.
  FeelwispMessage(std::vector<EmotionReport> emotions, std::int64_t rev,
                  std::optional<std::string> institutionLogo = std::nullopt,
                  std::optional<bool> brandTonesEnabled = std::nullopt)
      : emotions(std::move(emotions)),
        rev(rev),
        institutionLogo(std::move(institutionLogo)),
        brandTonesEnabled(brandTonesEnabled) {}

  // The URL of `institutionLogo`; none when it is absent or not a valid URL text.
  [[nodiscard]] std::optional<platform::foundation::URL> institutionLogoURL() const;

  [[nodiscard]] static foundation::Result<FeelwispMessage> decode(const nlohmann::json& json);
  friend bool operator==(const FeelwispMessage&, const FeelwispMessage&) = default;
};

// Names one emotion (a report's emoji identifier).
struct EmotionID : RawTextValue<EmotionID> {
  using RawTextValue::RawTextValue;
};

// A catalogue entry for one emotion's picture.
struct FeelwispInfo {
  EmotionID id;
  std::shared_ptr<utils::ImageSource> imageSource;
  std::string imageAlternate;  // the picture's alternative text
};

// One detected tone as the user interface keeps it.
struct FeelwispEmotion {
  enum class Feedback { like, dislike, offensive };

  enum class Intensity : std::int64_t {
    low = 1,
    slight = 2,
    moderate = 3,
    strong = 4,
    veryStrong = 5,
  };

  // The case of raw value 1 to 5; none for any other number.
  [[nodiscard]] static std::optional<Intensity> intensityFromRawValue(std::int64_t rawValue);
  // Intensity.init(confidence:totalConfidence:): low when the total is not above 0 (or is
  // NaN); otherwise slight below 0.25, moderate below 0.5, and above that veryStrong when
  // the tone holds more than half of the total, strong when not.
  [[nodiscard]] static Intensity makeIntensity(double confidence, double totalConfidence);

  EmotionID id;
  std::string name;
  double confidence = 0;
  Intensity intensity = Intensity::low;
  utils::ImageRef image;
  std::optional<FeelwispBrandToneLabel> brandToneLabel;
  std::optional<std::string> brandToneDescription;
  std::optional<Feedback> feedback;
  std::optional<Feedback> feedbackReport;
  bool isFeedbackUploaded = false;
  std::int64_t revision = 0;

  // A brand tone of the organisation: the label is present, on or off.
  [[nodiscard]] bool isBrandTone() const { return brandToneLabel.has_value(); }

  // Equal in every field but `intensity` and `image`.
  friend bool operator==(const FeelwispEmotion& a, const FeelwispEmotion& b);
  // Equal in id, name, revision, confidence and the brand-tone fields: the feedback fields,
  // intensity and image are ignored.
  [[nodiscard]] static bool isEqualIgnoringFeedback(const FeelwispEmotion& a, const FeelwispEmotion& b);
};

// The fields that == compares.
[[nodiscard]] std::size_t hashValue(const FeelwispEmotion& emotion);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::FeelwispEmotion> {
  std::size_t operator()(const lx::coremodel::FeelwispEmotion& emotion) const noexcept {
    return lx::coremodel::hashValue(emotion);
  }
};
