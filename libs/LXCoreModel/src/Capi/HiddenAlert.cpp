#include "LXCoreModel/Capi/HiddenAlert.h"

#include <nlohmann/json.hpp>

#include "AlertSupport.h"
#include "JSONMembers.h"

namespace lx::coremodel {

namespace {

using Offset = foundation::UTF16Offset;

bool promotionIs(const ExtraProperties& extraProperties, std::string_view text) {
  return extraProperties.occasionalPromotion && extraProperties.occasionalPromotion->rawValue == text;
}

}  // namespace

HiddenAlert::HiddenAlert(std::int64_t id, std::int64_t rev, IndexOffset begin, IndexOffset end,
                         IndexOffset highlightBegin, IndexOffset highlightEnd, TransformJSON transformJSON,
                         std::u16string text, std::u16string highlightText, std::string group, std::string title,
                         std::string minicardTitle, std::vector<std::string> replacements, CardLayout cardLayout,
                         AlertPname pname, std::string categoryHuman, std::optional<MuteType> muted,
                         std::optional<AlertInline> inline_, ExtraProperties extraProperties)
    : id(id),
      rev(rev),
      begin(begin),
      end(end),
      highlightBegin(highlightBegin),
      highlightEnd(highlightEnd),
      transformJSON(std::move(transformJSON)),
      text(std::move(text)),
      highlightText(std::move(highlightText)),
      group(std::move(group)),
      title(std::move(title)),
      minicardTitle(std::move(minicardTitle)),
      replacements(std::move(replacements)),
      cardLayout(std::move(cardLayout)),
      pname(std::move(pname)),
      categoryHuman(std::move(categoryHuman)),
      muted(std::move(muted)),
      inline_(inline_),
      extraProperties(std::move(extraProperties)) {}

foundation::Result<HiddenAlert> HiddenAlert::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  // Members in the order of the service's keys: "pname" comes before "transformJson".
  auto id = LX_TRY(members.required<std::int64_t>("id"));
  auto rev = LX_TRY(members.required<std::int64_t>("rev"));
  auto begin = LX_TRY(members.required<Offset>("begin"));
  auto end = LX_TRY(members.required<Offset>("end"));
  auto highlightBegin = LX_TRY(members.required<Offset>("highlightBegin"));
  auto highlightEnd = LX_TRY(members.required<Offset>("highlightEnd"));
  auto text = LX_TRY(members.required("text", &detail::decodeUTF16Text, "String"));
  auto highlightText = LX_TRY(members.required("highlightText", &detail::decodeUTF16Text, "String"));
  auto group = LX_TRY(members.required<std::string>("group"));
  auto title = LX_TRY(members.required<std::string>("title"));
  auto minicardTitle = LX_TRY(members.required<std::string>("minicardTitle"));
  auto replacements = LX_TRY(members.required<std::vector<std::string>>("replacements"));
  auto cardLayout = LX_TRY(members.required<CardLayout>("cardLayout"));
  auto pname = LX_TRY(members.required<AlertPname>("pname"));
  auto categoryHuman = LX_TRY(members.required<std::string>("categoryHuman"));
  auto muted = LX_TRY(members.optional<MuteType>("muted"));
  auto inline_ = LX_TRY(members.optional("inline", &decodeAlertInline));
  auto transformJSON = LX_TRY(members.required<TransformJSON>("transformJson"));
  auto extraProperties = LX_TRY(members.required<ExtraProperties>("extra_properties"));
  return HiddenAlert(id, rev, begin, end, highlightBegin, highlightEnd, std::move(transformJSON), std::move(text),
                     std::move(highlightText), std::move(group), std::move(title), std::move(minicardTitle),
                     std::move(replacements), std::move(cardLayout), std::move(pname), std::move(categoryHuman),
                     std::move(muted), inline_, std::move(extraProperties));
}

bool HiddenAlert::isInline() const { return inline_ == AlertInline::inline_; }
bool HiddenAlert::isSentenceRewrite() const {
  return extraProperties.fullSentenceRewrite == true && detail::hasComponent(pname, "UnclearSentence");
}
bool HiddenAlert::isParagraphRewrite() const {
  return detail::isParagraphRewrite(extraProperties.fullSentenceRewrite, pname);
}
bool HiddenAlert::isMelporaRewrite() const { return pname.starts(AlertPname::melporaImproveItPush()); }
bool HiddenAlert::isHalvex() const { return pname.starts(AlertPname::halvex()); }
bool HiddenAlert::isCorrectnessFullSentenceRewrite() const {
  return pname.starts(AlertPname::correctnessFullSentenceRewrite());
}
bool HiddenAlert::isPassiveVoiceAlert() const { return pname.starts(AlertPname::passiveVoice()); }
bool HiddenAlert::isPunctuation() const { return detail::groupContains(group, "punctuation"); }
bool HiddenAlert::isParagraphRewriteAddTransition() const { return detail::groupContains(group, "addtransition"); }
bool HiddenAlert::isLocked() const { return promotionIs(extraProperties, "locked"); }
bool HiddenAlert::isUnlocked() const { return promotionIs(extraProperties, "unlocked"); }
bool HiddenAlert::isUphook() const { return promotionIs(extraProperties, "uphook"); }
bool HiddenAlert::isBlurredUphook() const {
  return isUphook() && transformJSON.alternatives && !transformJSON.alternatives->empty();
}
bool HiddenAlert::isMuted() const { return detail::isMuted(muted); }

std::vector<foundation::Range<HiddenAlert::IndexOffset>> HiddenAlert::makeMainHighlightRanges() const {
  return transformJSON.makeMainHighlightRanges();
}

bool HiddenAlert::isUpdateOrReplacement(const HiddenAlert& other) const {
  return id == other.id || (begin == other.begin && end == other.end);
}

std::string HiddenAlert::miniCardTitleWithoutFormatting() const {
  return coremodel::miniCardTitleWithoutFormatting(minicardTitle);
}
bool HiddenAlert::isRewrite() const { return coremodel::isRewrite(extraProperties); }

std::size_t hashValue(const HiddenAlert& alert) {
  detail::FieldHasher hasher;
  hasher.add(alert.id);
  hasher.add(alert.rev);
  hasher.add(alert.begin);
  hasher.add(alert.end);
  hasher.add(alert.highlightBegin);
  hasher.add(alert.highlightEnd);
  hasher.add(alert.transformJSON);
  hasher.add(alert.text);
  hasher.add(alert.highlightText);
  hasher.add(alert.group);
  hasher.add(alert.title);
  hasher.add(alert.minicardTitle);
  hasher.add(alert.replacements);
  hasher.add(alert.cardLayout);
  hasher.add(alert.pname);
  hasher.add(alert.categoryHuman);
  hasher.add(alert.muted);
  hasher.add(alert.inline_);
  hasher.add(alert.extraProperties);
  hasher.add(alert.hidden());
  return hasher.value();
}

}  // namespace lx::coremodel
