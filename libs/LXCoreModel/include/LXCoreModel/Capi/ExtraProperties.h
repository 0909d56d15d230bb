#pragma once

// ExtraProperties: the loose object of presentation extras that every alert of the checking
// service carries ("extra_properties"): display flags, free / premium / promotion markers,
// tone and brand-tone information, the company rule behind a suggestion, an ethical-AI
// notice, a tone slider, a source, knowledge-hub material and highlighting options.
//
// Guarantees:
// - Every field is optional in the JSON; `priority` defaults to 0, every other field to
//   absent. A default-constructed value is what decoding {} gives.
// - Decoding reads the keys in field order and stops at the first member that fails; that
//   member's error (its key first in the coding path) is the result and no value is made.
//   Members are accepted in looser shapes than their types, per field (see decode()). Some
//   bad values only leave their field absent: an unknown "free_premium", a "priority" or
//   "percent" text that is no number, an unknown "highlight_rendered" text, a logo URL text
//   that does not parse, and a "granular_spans" / "super_underlines" text that is not a
//   list of spans.
// - URLs are RFC 3986 references of any scheme; whoever opens or fetches one checks it.
// - Equality and hashing cover all fields in declaration order; an absent field differs
//   from every present value, an absent list from an empty one.
// - Decoded only, never encoded.
//
//   auto extras = ExtraProperties::decode(nlohmann::json::parse(R"({"priority":"7","beta":"true"})"));
//   extras->priority == 7 && extras->beta == true;

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXCoreModel/Capi/FeelwispBrandToneLabel.h"
#include "LXCoreModel/Capi/KnowledgeHub.h"
#include "LXCoreModel/Capi/RawStringTypes.h"
#include "LXCoreModel/Capi/SuperUnderlineSpan.h"
#include "LXCoreModel/Capi/ToneSlider.h"
#include "LXCoreModel/Capi/TransformJSON.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct ExtraProperties {
  // Whether a premium suggestion is shown to a free user, and how.
  enum class FreePremium {
    locked,    // "locked"
    unlocked,  // "unlocked"
    uphook,    // "uphook"
  };

  // Every field at its default: `priority` 0, everything else absent.
  ExtraProperties() = default;
  // Every field, stored unchanged. The arguments follow the fields except that
  // `ethicalAIShouldDismissAfterOpeningLink` comes before `ethicalAIHighlightBackgroundColor`
  // and `premiumYellowFooterVariant` right after `knowledgeHubPointPeople`.
  ExtraProperties(std::optional<bool> didYouMean, std::optional<bool> showTitle, std::optional<bool> enhancement,
                  std::int64_t priority, std::optional<bool> canBeAddedToDictionary, std::optional<bool> beta,
                  std::optional<bool> fullSentenceRewrite, std::optional<bool> freeOccasionalPremiumAlert,
                  std::optional<bool> feelwisp, std::optional<std::string> emoji, std::optional<std::string> tone,
                  std::optional<std::string> emotion, std::optional<FreePremium> freePremium,
                  std::optional<OccasionalPromotion> occasionalPromotion,
                  std::optional<UphookSubvariant> uphookSubvariant,
                  std::optional<FeelwispBrandToneLabel> brandToneLabel,
                  std::optional<std::string> brandToneDescription,
                  std::optional<platform::foundation::URL> brandToneInstitutionLogoURL,
                  std::optional<std::string> brandToneInstitutionName,
                  std::optional<platform::foundation::URL> vocraLogoURL, std::optional<std::string> vocraRuleID,
                  std::optional<std::string> vocraCompanyName, std::optional<bool> vocraShowInline,
                  std::optional<std::string> ethicalAIEmojiID, std::optional<bool> ethicalAIIsFlaggable,
                  std::optional<std::string> ethicalAIHighlightUnderlineColor,
                  std::optional<bool> ethicalAIShouldDismissAfterOpeningLink,
                  std::optional<std::string> ethicalAIHighlightBackgroundColor,
                  std::optional<platform::foundation::URL> ethicalAIExternalLink,
                  std::optional<std::string> ethicalAIBannerColors, std::optional<ToneSlider> toneSlider,
                  std::optional<std::string> title, std::optional<std::string> url,
                  std::optional<std::string> source, std::optional<std::string> sourceProgress,
                  std::optional<std::int64_t> percent, std::optional<std::string> knowledgeHubTermID,
                  std::optional<platform::foundation::URL> knowledgeHubLogoURL,
                  std::optional<std::string> knowledgeHubInstitutionName,
                  std::optional<std::vector<KnowledgeHubRelatedMaterial>> knowledgeHubRelatedMaterials,
                  std::optional<std::vector<KnowledgeHubPointPerson>> knowledgeHubPointPeople,
                  std::optional<PremiumYellowFooterVariant> premiumYellowFooterVariant,
                  std::optional<HighlightRendered> highlightRendered, std::optional<bool> underlineWithTeaser,
                  std::optional<std::string> audience, std::optional<std::string> vbarCardTitle,
                  std::optional<bool> isCriticalMistake, std::optional<bool> hideDeletions,
                  std::optional<std::vector<TransformJSON::Highlight>> granularSpans,
                  std::optional<std::vector<SuperUnderlineSpan>> superUnderlines,
                  std::optional<bool> reactivationYellowUnderlines);

  // The extras of one JSON object. Per member, in field order:
  // - flags: true / false, or the exact texts "true" / "false"; null and other texts give
  //   absent; another kind of value fails with typeMismatch.
  // - texts: a string (empty included); null gives absent; otherwise typeMismatch.
  // - "priority": a string or null, else typeMismatch; a base-10 integer text gives its
  //   value, null and any other text 0.
  // - "percent": an integer, or a base-10 integer text; other texts and null give absent;
  //   another kind of value fails with typeMismatch.
  // - "brandToneInstitutionLogo", "vocraLogoUrl", "knowledgeHubLogoUrl": a string, absent
  //   when it is no URL. "ethical_ai_external_link": a string that must be a URL
  //   (dataCorrupted otherwise).
  // - "occasional_promotion", "uphook_subvariant", "premium_yellow_footer_variant": any string.
  // - "brandToneLabel": "on" or "off"; another string fails with dataCorrupted.
  // - "free_premium": one of its texts; anything else gives absent and never fails.
  // - "highlight_rendered": "local" or "always"; other strings and null give absent.
  // - "tone_slider": must be a string holding a JSON array of choices; null fails too.
  // - "knowledgeHubRelatedMaterials", "knowledgeHubPointPeople": a string holding a JSON
  //   array of records; null gives absent; a text that does not decode fails.
  // - "granular_spans", "super_underlines": the same, but a text that does not decode gives
  //   absent.
  // A value that is not an object fails with typeMismatch.
  [[nodiscard]] static foundation::Result<ExtraProperties> decode(const nlohmann::json& json);

  // `canBeAddedToDictionaryValue` is present and true.
  [[nodiscard]] bool canBeAddedToDictionary() const { return canBeAddedToDictionaryValue.value_or(false); }
  // `underlineWithTeaserValue` is present and true.
  [[nodiscard]] bool isUnderlineWithTeaserAlert() const { return underlineWithTeaserValue.value_or(false); }
  // A brand-tone label is present (on or off).
  [[nodiscard]] bool isBrandTone() const { return brandToneLabel.has_value(); }
  // `granularSpans` is present and not empty.
  [[nodiscard]] bool containsValidGranularSpans() const { return granularSpans && !granularSpans->empty(); }

  friend bool operator==(const ExtraProperties&, const ExtraProperties&) = default;

  std::optional<bool> didYouMean;                                                 // "did_you_mean"
  std::optional<bool> showTitle;                                                  // "show_title"
  std::optional<bool> enhancement;                                                // "enhancement"
  std::int64_t priority = 0;                                                      // "priority"
  std::optional<bool> canBeAddedToDictionaryValue;                                // "add_to_dict"
  std::optional<bool> beta;                                                       // "beta"
  std::optional<bool> fullSentenceRewrite;                                        // "full_sentence_rewrite"
  std::optional<bool> freeOccasionalPremiumAlert;                                 // "free_occasional_premium_alert"
  std::optional<bool> feelwisp;                                                   // "feelwisp"
  std::optional<std::string> emoji;                                               // "emoji"
  std::optional<std::string> tone;                                                // "tone"
  std::optional<std::string> emotion;                                             // "emotion"
  std::optional<FreePremium> freePremium;                                         // "free_premium"
  std::optional<OccasionalPromotion> occasionalPromotion;                         // "occasional_promotion"
  std::optional<UphookSubvariant> uphookSubvariant;                               // "uphook_subvariant"
  std::optional<FeelwispBrandToneLabel> brandToneLabel;                           // "brandToneLabel"
  std::optional<std::string> brandToneDescription;                                // "brandToneDescription"
  std::optional<platform::foundation::URL> brandToneInstitutionLogoURL;           // "brandToneInstitutionLogo"
  std::optional<std::string> brandToneInstitutionName;                            // "brandToneInstitutionName"
  std::optional<platform::foundation::URL> vocraLogoURL;                          // "vocraLogoUrl"
  std::optional<std::string> vocraRuleID;                                         // "vocraRuleId"
  std::optional<std::string> vocraCompanyName;                                    // "vocraCompanyName"
  std::optional<bool> vocraShowInline;                                            // "vocraShowInline"
  std::optional<std::string> ethicalAIEmojiID;                                    // "ethical_ai_emoji_id"
  std::optional<bool> ethicalAIIsFlaggable;                                       // "ethical_ai_is_flaggable"
  std::optional<std::string> ethicalAIHighlightUnderlineColor;                    // "ethical_ai_highlight_underline_color"
  std::optional<std::string> ethicalAIHighlightBackgroundColor;                   // "ethical_ai_highlight_background_color"
  std::optional<bool> ethicalAIShouldDismissAfterOpeningLink;                     // "ethical_ai_should_dismiss_after_opening_link"
  std::optional<platform::foundation::URL> ethicalAIExternalLink;                 // "ethical_ai_external_link"
  std::optional<std::string> ethicalAIBannerColors;                               // "ethical_ai_banner_colors"
  std::optional<ToneSlider> toneSlider;                                           // "tone_slider"
  std::optional<std::string> title;                                               // "title"
  std::optional<std::string> url;                                                 // "url"
  std::optional<std::string> source;                                              // "source"
  std::optional<std::string> sourceProgress;                                      // "source_progress"
  std::optional<std::int64_t> percent;                                            // "percent"
  std::optional<std::string> knowledgeHubTermID;                                  // "knowledgeHubTermId"
  std::optional<platform::foundation::URL> knowledgeHubLogURL;                    // "knowledgeHubLogoUrl"
  std::optional<std::string> knowledgeHubInstitutionName;                         // "knowledgeHubInstitutionName"
  std::optional<std::vector<KnowledgeHubRelatedMaterial>> knowledgeHubRelatedMaterials;  // "knowledgeHubRelatedMaterials"
  std::optional<std::vector<KnowledgeHubPointPerson>> knowledgeHubPointPeople;   // "knowledgeHubPointPeople"
  std::optional<HighlightRendered> highlightRendered;                             // "highlight_rendered"
  std::optional<bool> underlineWithTeaserValue;                                   // "underline_with_teaser"
  std::optional<std::string> audience;                                            // "audience"
  std::optional<std::string> vbarCardTitle;                                       // "vbar_card_title"
  std::optional<bool> isCriticalMistake;                                          // "critical_mistake"
  std::optional<bool> hideDeletions;                                              // "hide_deletions"
  std::optional<PremiumYellowFooterVariant> premiumYellowFooterVariant;           // "premium_yellow_footer_variant"
  std::optional<std::vector<TransformJSON::Highlight>> granularSpans;             // "granular_spans"
  std::optional<std::vector<SuperUnderlineSpan>> superUnderlines;                 // "super_underlines"
  std::optional<bool> reactivationYellowUnderlines;                               // "reactivation_yellow_underlines"
};

[[nodiscard]] std::string_view rawValue(ExtraProperties::FreePremium value);
// The case of exactly that text; none for any other text.
[[nodiscard]] std::optional<ExtraProperties::FreePremium> freePremiumFromRawValue(std::string_view rawValue);
// One JSON string naming a case; another string fails with dataCorrupted, another kind of
// value with typeMismatch.
[[nodiscard]] foundation::Result<ExtraProperties::FreePremium> decodeFreePremium(const nlohmann::json& json);

[[nodiscard]] std::size_t hashValue(const ExtraProperties& extraProperties);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::ExtraProperties> {
  std::size_t operator()(const lx::coremodel::ExtraProperties& value) const noexcept {
    return lx::coremodel::hashValue(value);
  }
};
