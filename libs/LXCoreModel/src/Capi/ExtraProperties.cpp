#include "LXCoreModel/Capi/ExtraProperties.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "LXFoundation/FoundationExtensions/DecodingContainer.h"
#include "URLValue.h"

namespace lx::coremodel {

namespace {

using detail::ObjectMembers;
using foundation::Result;
using platform::foundation::URL;
using FreePremium = ExtraProperties::FreePremium;

template <class T>
std::optional<T> flatten(std::optional<std::optional<T>> value) {
  return value ? *std::move(value) : std::nullopt;
}

const std::string& textOf(const nlohmann::json& json) { return json.get_ref<const std::string&>(); }

// "priority": a string or null; a base-10 integer text gives its value, anything else 0.
Result<std::int64_t> decodePriority(const ObjectMembers& members, std::string_view key) {
  const auto text = LX_TRY(members.optional<std::string>(key));
  if (!text) return std::int64_t{0};
  return foundation::parseBase10Integer(*text).value_or(0);
}

// "percent": an integer, else read again as a string: a base-10 integer text gives its
// value, any other text none; neither an integer nor a string fails with the string's error.
Result<std::optional<std::int64_t>> decodePercent(const ObjectMembers& members, std::string_view key) {
  const auto read = [](const nlohmann::json& json) -> Result<std::optional<std::int64_t>> {
    if (auto integer = detail::decodeValue<std::int64_t>(json)) return std::optional<std::int64_t>(*integer.value());
    if (!json.is_string()) return detail::typeMismatchError("String", json);
    return foundation::parseBase10Integer(textOf(json));
  };
  return flatten(LX_TRY(members.optional(key, read)));
}

// "highlight_rendered": a string naming a case; other strings give none.
Result<std::optional<HighlightRendered>> decodeHighlightRendered(const ObjectMembers& members, std::string_view key) {
  const auto read = [](const nlohmann::json& json) -> Result<std::optional<HighlightRendered>> {
    if (!json.is_string()) return detail::typeMismatchError("String", json);
    return highlightRenderedFromRawValue(textOf(json));
  };
  return flatten(LX_TRY(members.optional(key, read)));
}

// "free_premium": any failure leaves the field absent.
std::optional<FreePremium> decodeLenientFreePremium(const ObjectMembers& members, std::string_view key) {
  const nlohmann::json* value = members.find(key);
  if (value == nullptr) return std::nullopt;
  return decodeFreePremium(*value).value();
}

// A JSON string holding a JSON array of T; a text that does not decode gives none, a member
// that is not a string still fails.
template <class T>
Result<std::optional<std::vector<T>>> decodeLenientEmbeddedList(const ObjectMembers& members, std::string_view key) {
  const auto read = [](const nlohmann::json& json) -> Result<std::optional<std::vector<T>>> {
    if (!json.is_string()) return detail::typeMismatchError("String", json);
    return detail::decodeJSONText<std::vector<T>>(textOf(json)).value();
  };
  return flatten(LX_TRY(members.optional(key, read)));
}

// --- hashing: every field in order; an optional adds 0 when absent, 1 and its value when
// present; texts, raw-value types and enumerations add their texts; lists add their length
// and then their elements.

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void add(std::size_t& seed, bool value) { combine(seed, value ? 1 : 0); }
void add(std::size_t& seed, std::int64_t value) { combine(seed, std::hash<std::int64_t>()(value)); }
void add(std::size_t& seed, const std::string& value) { combine(seed, std::hash<std::string>()(value)); }
void add(std::size_t& seed, std::string_view value) { combine(seed, std::hash<std::string_view>()(value)); }
void add(std::size_t& seed, FreePremium value) { add(seed, rawValue(value)); }
void add(std::size_t& seed, HighlightRendered value) { add(seed, rawValue(value)); }
void add(std::size_t& seed, FeelwispBrandToneLabel value) { add(seed, rawValue(value)); }

template <class T>
void add(std::size_t& seed, const T& value) {
  combine(seed, std::hash<T>()(value));
}

template <class T>
void add(std::size_t& seed, const std::vector<T>& values) {
  combine(seed, values.size());
  for (const auto& value : values) add(seed, value);
}

template <class T>
void add(std::size_t& seed, const std::optional<T>& value) {
  combine(seed, value ? 1 : 0);
  if (value) add(seed, *value);
}

}  // namespace

ExtraProperties::ExtraProperties(
    std::optional<bool> didYouMean, std::optional<bool> showTitle, std::optional<bool> enhancement,
    std::int64_t priority, std::optional<bool> canBeAddedToDictionary, std::optional<bool> beta,
    std::optional<bool> fullSentenceRewrite, std::optional<bool> freeOccasionalPremiumAlert,
    std::optional<bool> feelwisp, std::optional<std::string> emoji, std::optional<std::string> tone,
    std::optional<std::string> emotion, std::optional<FreePremium> freePremium,
    std::optional<OccasionalPromotion> occasionalPromotion, std::optional<UphookSubvariant> uphookSubvariant,
    std::optional<FeelwispBrandToneLabel> brandToneLabel, std::optional<std::string> brandToneDescription,
    std::optional<URL> brandToneInstitutionLogoURL, std::optional<std::string> brandToneInstitutionName,
    std::optional<URL> vocraLogoURL, std::optional<std::string> vocraRuleID,
    std::optional<std::string> vocraCompanyName, std::optional<bool> vocraShowInline,
    std::optional<std::string> ethicalAIEmojiID, std::optional<bool> ethicalAIIsFlaggable,
    std::optional<std::string> ethicalAIHighlightUnderlineColor,
    std::optional<bool> ethicalAIShouldDismissAfterOpeningLink,
    std::optional<std::string> ethicalAIHighlightBackgroundColor, std::optional<URL> ethicalAIExternalLink,
    std::optional<std::string> ethicalAIBannerColors, std::optional<ToneSlider> toneSlider,
    std::optional<std::string> title, std::optional<std::string> url, std::optional<std::string> source,
    std::optional<std::string> sourceProgress, std::optional<std::int64_t> percent,
    std::optional<std::string> knowledgeHubTermID, std::optional<URL> knowledgeHubLogoURL,
    std::optional<std::string> knowledgeHubInstitutionName,
    std::optional<std::vector<KnowledgeHubRelatedMaterial>> knowledgeHubRelatedMaterials,
    std::optional<std::vector<KnowledgeHubPointPerson>> knowledgeHubPointPeople,
    std::optional<PremiumYellowFooterVariant> premiumYellowFooterVariant,
    std::optional<HighlightRendered> highlightRendered, std::optional<bool> underlineWithTeaser,
    std::optional<std::string> audience, std::optional<std::string> vbarCardTitle,
    std::optional<bool> isCriticalMistake, std::optional<bool> hideDeletions,
    std::optional<std::vector<TransformJSON::Highlight>> granularSpans,
    std::optional<std::vector<SuperUnderlineSpan>> superUnderlines,
    std::optional<bool> reactivationYellowUnderlines)
    : didYouMean(didYouMean),
      showTitle(showTitle),
      enhancement(enhancement),
      priority(priority),
      canBeAddedToDictionaryValue(canBeAddedToDictionary),
      beta(beta),
      fullSentenceRewrite(fullSentenceRewrite),
      freeOccasionalPremiumAlert(freeOccasionalPremiumAlert),
      feelwisp(feelwisp),
      emoji(std::move(emoji)),
      tone(std::move(tone)),
      emotion(std::move(emotion)),
      freePremium(freePremium),
      occasionalPromotion(std::move(occasionalPromotion)),
      uphookSubvariant(std::move(uphookSubvariant)),
      brandToneLabel(brandToneLabel),
      brandToneDescription(std::move(brandToneDescription)),
      brandToneInstitutionLogoURL(std::move(brandToneInstitutionLogoURL)),
      brandToneInstitutionName(std::move(brandToneInstitutionName)),
      vocraLogoURL(std::move(vocraLogoURL)),
      vocraRuleID(std::move(vocraRuleID)),
      vocraCompanyName(std::move(vocraCompanyName)),
      vocraShowInline(vocraShowInline),
      ethicalAIEmojiID(std::move(ethicalAIEmojiID)),
      ethicalAIIsFlaggable(ethicalAIIsFlaggable),
      ethicalAIHighlightUnderlineColor(std::move(ethicalAIHighlightUnderlineColor)),
      ethicalAIHighlightBackgroundColor(std::move(ethicalAIHighlightBackgroundColor)),
      ethicalAIShouldDismissAfterOpeningLink(ethicalAIShouldDismissAfterOpeningLink),
      ethicalAIExternalLink(std::move(ethicalAIExternalLink)),
      ethicalAIBannerColors(std::move(ethicalAIBannerColors)),
      toneSlider(std::move(toneSlider)),
      title(std::move(title)),
      url(std::move(url)),
      source(std::move(source)),
      sourceProgress(std::move(sourceProgress)),
      percent(percent),
      knowledgeHubTermID(std::move(knowledgeHubTermID)),
      knowledgeHubLogURL(std::move(knowledgeHubLogoURL)),
      knowledgeHubInstitutionName(std::move(knowledgeHubInstitutionName)),
      knowledgeHubRelatedMaterials(std::move(knowledgeHubRelatedMaterials)),
      knowledgeHubPointPeople(std::move(knowledgeHubPointPeople)),
      highlightRendered(highlightRendered),
      underlineWithTeaserValue(underlineWithTeaser),
      audience(std::move(audience)),
      vbarCardTitle(std::move(vbarCardTitle)),
      isCriticalMistake(isCriticalMistake),
      hideDeletions(hideDeletions),
      premiumYellowFooterVariant(std::move(premiumYellowFooterVariant)),
      granularSpans(std::move(granularSpans)),
      superUnderlines(std::move(superUnderlines)),
      reactivationYellowUnderlines(reactivationYellowUnderlines) {}

Result<ExtraProperties> ExtraProperties::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(ObjectMembers::make(json));
  ExtraProperties value;
  value.didYouMean = LX_TRY(members.decodeBool("did_you_mean"));
  value.showTitle = LX_TRY(members.decodeBool("show_title"));
  value.enhancement = LX_TRY(members.decodeBool("enhancement"));
  value.priority = LX_TRY(decodePriority(members, "priority"));
  value.canBeAddedToDictionaryValue = LX_TRY(members.decodeBool("add_to_dict"));
  value.beta = LX_TRY(members.decodeBool("beta"));
  value.fullSentenceRewrite = LX_TRY(members.decodeBool("full_sentence_rewrite"));
  value.freeOccasionalPremiumAlert = LX_TRY(members.decodeBool("free_occasional_premium_alert"));
  value.feelwisp = LX_TRY(members.decodeBool("feelwisp"));
  value.emoji = LX_TRY(members.optional<std::string>("emoji"));
  value.tone = LX_TRY(members.optional<std::string>("tone"));
  value.emotion = LX_TRY(members.optional<std::string>("emotion"));
  value.freePremium = decodeLenientFreePremium(members, "free_premium");
  value.occasionalPromotion = LX_TRY(members.optional<OccasionalPromotion>("occasional_promotion"));
  value.uphookSubvariant = LX_TRY(members.optional<UphookSubvariant>("uphook_subvariant"));
  value.brandToneLabel = LX_TRY(members.optional<FeelwispBrandToneLabel>("brandToneLabel"));
  value.brandToneDescription = LX_TRY(members.optional<std::string>("brandToneDescription"));
  value.brandToneInstitutionLogoURL = flatten(LX_TRY(members.optional("brandToneInstitutionLogo", &detail::decodeURLFromText)));
  value.brandToneInstitutionName = LX_TRY(members.optional<std::string>("brandToneInstitutionName"));
  value.vocraLogoURL = flatten(LX_TRY(members.optional("vocraLogoUrl", &detail::decodeURLFromText)));
  value.vocraRuleID = LX_TRY(members.optional<std::string>("vocraRuleId"));
  value.vocraCompanyName = LX_TRY(members.optional<std::string>("vocraCompanyName"));
  value.vocraShowInline = LX_TRY(members.decodeBool("vocraShowInline"));
  value.ethicalAIEmojiID = LX_TRY(members.optional<std::string>("ethical_ai_emoji_id"));
  value.ethicalAIIsFlaggable = LX_TRY(members.decodeBool("ethical_ai_is_flaggable"));
  value.ethicalAIHighlightUnderlineColor = LX_TRY(members.optional<std::string>("ethical_ai_highlight_underline_color"));
  value.ethicalAIHighlightBackgroundColor =
      LX_TRY(members.optional<std::string>("ethical_ai_highlight_background_color"));
  value.ethicalAIShouldDismissAfterOpeningLink = LX_TRY(members.decodeBool("ethical_ai_should_dismiss_after_opening_link"));
  value.ethicalAIExternalLink = LX_TRY(members.optional("ethical_ai_external_link", &detail::decodeURLValue));
  value.ethicalAIBannerColors = LX_TRY(members.optional<std::string>("ethical_ai_banner_colors"));
  // A present "tone_slider" must hold a slider; null fails like any other bad value.
  if (members.contains("tone_slider")) value.toneSlider = LX_TRY(members.required<ToneSlider>("tone_slider"));
  value.title = LX_TRY(members.optional<std::string>("title"));
  value.url = LX_TRY(members.optional<std::string>("url"));
  value.source = LX_TRY(members.optional<std::string>("source"));
  value.sourceProgress = LX_TRY(members.optional<std::string>("source_progress"));
  value.percent = LX_TRY(decodePercent(members, "percent"));
  value.knowledgeHubTermID = LX_TRY(members.optional<std::string>("knowledgeHubTermId"));
  value.knowledgeHubLogURL = flatten(LX_TRY(members.optional("knowledgeHubLogoUrl", &detail::decodeURLFromText)));
  value.knowledgeHubInstitutionName = LX_TRY(members.optional<std::string>("knowledgeHubInstitutionName"));
  value.knowledgeHubRelatedMaterials =
      LX_TRY(members.optionalEmbedded<std::vector<KnowledgeHubRelatedMaterial>>("knowledgeHubRelatedMaterials"));
  value.knowledgeHubPointPeople =
      LX_TRY(members.optionalEmbedded<std::vector<KnowledgeHubPointPerson>>("knowledgeHubPointPeople"));
  value.highlightRendered = LX_TRY(decodeHighlightRendered(members, "highlight_rendered"));
  value.underlineWithTeaserValue = LX_TRY(members.decodeBool("underline_with_teaser"));
  value.audience = LX_TRY(members.optional<std::string>("audience"));
  value.vbarCardTitle = LX_TRY(members.optional<std::string>("vbar_card_title"));
  value.isCriticalMistake = LX_TRY(members.decodeBool("critical_mistake"));
  value.hideDeletions = LX_TRY(members.decodeBool("hide_deletions"));
  value.premiumYellowFooterVariant =
      LX_TRY(members.optional<PremiumYellowFooterVariant>("premium_yellow_footer_variant"));
  value.granularSpans = LX_TRY(decodeLenientEmbeddedList<TransformJSON::Highlight>(members, "granular_spans"));
  value.superUnderlines = LX_TRY(decodeLenientEmbeddedList<SuperUnderlineSpan>(members, "super_underlines"));
  value.reactivationYellowUnderlines = LX_TRY(members.decodeBool("reactivation_yellow_underlines"));
  return value;
}

std::string_view rawValue(FreePremium value) {
  switch (value) {
    case FreePremium::locked:
      return "locked";
    case FreePremium::unlocked:
      return "unlocked";
    case FreePremium::uphook:
      return "uphook";
  }
  return "locked";
}

std::optional<FreePremium> freePremiumFromRawValue(std::string_view rawValue) {
  if (rawValue == "locked") return FreePremium::locked;
  if (rawValue == "unlocked") return FreePremium::unlocked;
  if (rawValue == "uphook") return FreePremium::uphook;
  return std::nullopt;
}

Result<FreePremium> decodeFreePremium(const nlohmann::json& json) {
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  if (const auto value = freePremiumFromRawValue(textOf(json))) return *value;
  return detail::dataCorruptedError("Cannot initialize FreePremium from invalid String value " + textOf(json));
}

std::size_t hashValue(const ExtraProperties& e) {
  std::size_t seed = 0;
  add(seed, e.didYouMean);
  add(seed, e.showTitle);
  add(seed, e.enhancement);
  add(seed, e.priority);
  add(seed, e.canBeAddedToDictionaryValue);
  add(seed, e.beta);
  add(seed, e.fullSentenceRewrite);
  add(seed, e.freeOccasionalPremiumAlert);
  add(seed, e.feelwisp);
  add(seed, e.emoji);
  add(seed, e.tone);
  add(seed, e.emotion);
  add(seed, e.freePremium);
  add(seed, e.occasionalPromotion);
  add(seed, e.uphookSubvariant);
  add(seed, e.brandToneLabel);
  add(seed, e.brandToneDescription);
  add(seed, e.brandToneInstitutionLogoURL);
  add(seed, e.brandToneInstitutionName);
  add(seed, e.vocraLogoURL);
  add(seed, e.vocraRuleID);
  add(seed, e.vocraCompanyName);
  add(seed, e.vocraShowInline);
  add(seed, e.ethicalAIEmojiID);
  add(seed, e.ethicalAIIsFlaggable);
  add(seed, e.ethicalAIHighlightUnderlineColor);
  add(seed, e.ethicalAIHighlightBackgroundColor);
  add(seed, e.ethicalAIShouldDismissAfterOpeningLink);
  add(seed, e.ethicalAIExternalLink);
  add(seed, e.ethicalAIBannerColors);
  add(seed, e.toneSlider);
  add(seed, e.title);
  add(seed, e.url);
  add(seed, e.source);
  add(seed, e.sourceProgress);
  add(seed, e.percent);
  add(seed, e.knowledgeHubTermID);
  add(seed, e.knowledgeHubLogURL);
  add(seed, e.knowledgeHubInstitutionName);
  add(seed, e.knowledgeHubRelatedMaterials);
  add(seed, e.knowledgeHubPointPeople);
  add(seed, e.highlightRendered);
  add(seed, e.underlineWithTeaserValue);
  add(seed, e.audience);
  add(seed, e.vbarCardTitle);
  add(seed, e.isCriticalMistake);
  add(seed, e.hideDeletions);
  add(seed, e.premiumYellowFooterVariant);
  add(seed, e.granularSpans);
  add(seed, e.superUnderlines);
  add(seed, e.reactivationYellowUnderlines);
  return seed;
}

}  // namespace lx::coremodel
