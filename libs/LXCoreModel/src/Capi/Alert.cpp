#include "LXCoreModel/Capi/Alert.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "AlertSupport.h"
#include "JSONMembers.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::coremodel {

namespace {

using Offset = foundation::UTF16Offset;

// a + b, held at the ends of the signed 64-bit range instead of overflowing.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::string hexadecimal(char32_t codePoint) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[codePoint & 0xF]);
    codePoint >>= 4;
  } while (codePoint != 0);
  return digits;
}

}  // namespace

Alert::Alert(std::int64_t id, std::int64_t rev, IndexOffset begin, IndexOffset end, IndexOffset highlightBegin,
             IndexOffset highlightEnd, TransformJSON transformJSON, std::u16string text, std::u16string highlightText,
             std::string group, std::string title, std::string details, std::string examples,
             std::optional<std::string> todo, std::string explanation, std::vector<std::string> transforms,
             std::vector<std::string> replacements, bool free, ExtraProperties extraProperties, CardLayout cardLayout,
             AlertPname pname, std::optional<MuteType> muted, std::optional<Inline> inline_, std::string category,
             std::string categoryHuman, std::string minicardTitle, std::optional<std::string> docID,
             std::optional<std::int64_t> updateContextInfoID)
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
      details(std::move(details)),
      examples(std::move(examples)),
      todo(std::move(todo)),
      explanation(std::move(explanation)),
      transforms(std::move(transforms)),
      replacements(std::move(replacements)),
      free(free),
      extraProperties(std::move(extraProperties)),
      cardLayout(std::move(cardLayout)),
      pname(std::move(pname)),
      muted(std::move(muted)),
      inline_(inline_),
      category(std::move(category)),
      categoryHuman(std::move(categoryHuman)),
      minicardTitle(std::move(minicardTitle)),
      docID(std::move(docID)),
      updateContextInfoID(updateContextInfoID) {}

foundation::Result<Alert> Alert::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  // Members in the order of the fields, which is not the order of the service's keys.
  auto id = LX_TRY(members.required<std::int64_t>("id"));
  auto rev = LX_TRY(members.required<std::int64_t>("rev"));
  auto begin = LX_TRY(members.required<Offset>("begin"));
  auto end = LX_TRY(members.required<Offset>("end"));
  auto highlightBegin = LX_TRY(members.required<Offset>("highlightBegin"));
  auto highlightEnd = LX_TRY(members.required<Offset>("highlightEnd"));
  auto transformJSON = LX_TRY(members.required<TransformJSON>("transformJson"));
  auto text = LX_TRY(members.required("text", &detail::decodeUTF16Text, "String"));
  auto highlightText = LX_TRY(members.required("highlightText", &detail::decodeUTF16Text, "String"));
  auto group = LX_TRY(members.required<std::string>("group"));
  auto title = LX_TRY(members.required<std::string>("title"));
  auto details = LX_TRY(members.required<std::string>("details"));
  auto examples = LX_TRY(members.required<std::string>("examples"));
  auto todo = LX_TRY(members.optional<std::string>("todo"));
  auto explanation = LX_TRY(members.required<std::string>("explanation"));
  auto transforms = LX_TRY(members.optional<std::vector<std::string>>("transforms"));
  auto replacements = LX_TRY(members.required<std::vector<std::string>>("replacements"));
  auto free = LX_TRY(members.required<bool>("free"));
  auto extraProperties = LX_TRY(members.required<ExtraProperties>("extra_properties"));
  auto cardLayout = LX_TRY(members.required<CardLayout>("cardLayout"));
  auto pname = LX_TRY(members.optional<AlertPname>("pname"));
  // A mute state the client cannot read is no mute state.
  auto muted = members.optional<MuteType>("muted").value().value_or(std::nullopt);
  auto inline_ = LX_TRY(members.optional("inline", &decodeAlertInline));
  auto category = LX_TRY(members.required<std::string>("category"));
  auto categoryHuman = LX_TRY(members.required<std::string>("categoryHuman"));
  auto minicardTitle = LX_TRY(members.required<std::string>("minicardTitle"));
  auto docID = LX_TRY(members.optional<std::string>("docId"));
  auto updateContextInfoID = LX_TRY(members.optional<std::int64_t>("updateContextInfoId"));
  return Alert(id, rev, begin, end, highlightBegin, highlightEnd, std::move(transformJSON), std::move(text),
               std::move(highlightText), std::move(group), std::move(title), std::move(details), std::move(examples),
               std::move(todo), std::move(explanation), std::move(transforms).value_or(std::vector<std::string>{}),
               std::move(replacements), free, std::move(extraProperties), std::move(cardLayout),
               std::move(pname).value_or(AlertPname()), std::move(muted), inline_, std::move(category),
               std::move(categoryHuman), std::move(minicardTitle), std::move(docID), updateContextInfoID);
}

// ---- Derived properties.

bool Alert::isInline() const { return inline_ == Inline::inline_; }
bool Alert::hasMoreInfo() const { return !explanation.empty(); }
bool Alert::isPremiumSuggestionPreview() const {
  return extraProperties.freePremium == ExtraProperties::FreePremium::unlocked;
}
bool Alert::isSentenceRewrite() const {
  return extraProperties.fullSentenceRewrite == true && detail::hasComponent(pname, "UnclearSentence");
}
bool Alert::isParagraphRewrite() const {
  return detail::isParagraphRewrite(extraProperties.fullSentenceRewrite, pname);
}
bool Alert::isMelporaRewrite() const { return pname.starts(AlertPname::melporaImproveItPush()); }
bool Alert::isHalvex() const { return pname.starts(AlertPname::halvex()); }
bool Alert::isKnowledgeHubSuggestedTerm() const { return pname.starts(AlertPname::suggestedTermPrefix()); }
bool Alert::isUnknownWordAlert() const { return pname.starts(AlertPname::unknownWord()); }
bool Alert::isGeneralMisspelledAlert() const { return pname.starts(AlertPname::misspelledGeneral()); }
bool Alert::isGeneralConfusedAlert() const { return pname.starts(AlertPname::confusedGeneral()); }
bool Alert::isCorrectnessFullSentenceRewrite() const {
  return pname.starts(AlertPname::correctnessFullSentenceRewrite());
}
bool Alert::isPassiveVoiceAlert() const { return pname.starts(AlertPname::passiveVoice()); }
bool Alert::isSpelling() const { return detail::groupContains(group, "spelling"); }
bool Alert::isGrammar() const { return detail::groupContains(group, "grammar"); }
bool Alert::isPunctuation() const { return detail::groupContains(group, "punctuation"); }
bool Alert::isParagraphRewriteAddTransition() const { return detail::groupContains(group, "addtransition"); }
bool Alert::isMiniAlert() const { return (!replacements.empty() || isUnknownWordAlert()) && isInline(); }
bool Alert::canBeMuted() const {
  return cardLayout.userMuteCategory.has_value() && (!muted || *muted == MuteType::notMuted());
}
bool Alert::isMuted() const { return detail::isMuted(muted); }
bool Alert::isAlertWithGranularSpans() const {
  return extraProperties.granularSpans && !extraProperties.granularSpans->empty();
}

std::optional<std::string> Alert::emojiCode() const {
  if (!extraProperties.emoji) return std::nullopt;
  const std::u16string units = foundation::toUTF16(*extraProperties.emoji);
  std::string code;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t scalar = units[i];
    if (scalar >= 0xD800 && scalar <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      scalar = 0x10000 + ((scalar - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (!code.empty()) code += '-';
    code += hexadecimal(scalar);
  }
  return code;
}

// ---- Methods.

std::string Alert::rangeDescription() const {
  return "Alert " + pname.description() + " in range " + begin.description() + "..<" + end.description();
}

std::pair<Alert::IndexOffset, Alert::IndexOffset> Alert::trimBeginEnd() const {
  const std::size_t leading = text.find_first_not_of(u' ');
  const std::size_t leadingCount = leading == std::u16string::npos ? text.size() : leading;
  std::size_t trailingCount = 0;
  while (trailingCount < text.size() - leadingCount && text[text.size() - 1 - trailingCount] == u' ') ++trailingCount;
  // A string never holds more than 2^63 units, so the counts fit.
  std::int64_t start = saturatingAdd(begin.rawValue(), static_cast<std::int64_t>(leadingCount));
  std::int64_t finish = saturatingAdd(end.rawValue(), -static_cast<std::int64_t>(trailingCount));
  if (begin <= end) {
    // Spaces counted beyond a range that is shorter than `text` stop at its bounds.
    start = std::min(start, end.rawValue());
    finish = std::max(finish, start);
  }
  return {IndexOffset(start), IndexOffset(finish)};
}

std::vector<foundation::Range<Alert::IndexOffset>> Alert::makeMainHighlightRanges() const {
  return transformJSON.makeMainHighlightRanges();
}

bool Alert::isAnUpdate(const Alert& other) const { return pname == other.pname && id == other.id; }
bool Alert::isPriorityHigherThan(const Alert& other) const {
  return other.extraProperties.priority < extraProperties.priority;
}
bool Alert::isPotentialUpdateOrReplacement(const Alert& other) const {
  return id == other.id || (begin == other.begin && end == other.end);
}
bool Alert::isUpdateOrReplacement(const Alert& other) const {
  return isPotentialUpdateOrReplacement(other) && isPriorityHigherThan(other);
}

std::string Alert::formattedExplanation() const { return coremodel::formattedExplanation(explanation); }
std::string Alert::miniCardTitleWithoutFormatting() const {
  return coremodel::miniCardTitleWithoutFormatting(minicardTitle);
}
bool Alert::isRewrite() const { return coremodel::isRewrite(extraProperties); }

std::size_t hashValue(const Alert& alert) {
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
  hasher.add(alert.details);
  hasher.add(alert.examples);
  hasher.add(alert.todo);
  hasher.add(alert.explanation);
  hasher.add(alert.transforms);
  hasher.add(alert.replacements);
  hasher.add(alert.free);
  hasher.add(alert.extraProperties);
  hasher.add(alert.cardLayout);
  hasher.add(alert.pname);
  hasher.add(alert.muted);
  hasher.add(alert.inline_);
  hasher.add(alert.category);
  hasher.add(alert.categoryHuman);
  hasher.add(alert.minicardTitle);
  hasher.add(alert.docID);
  hasher.add(alert.updateContextInfoID);
  hasher.add(alert.hidden());
  return hasher.value();
}

}  // namespace lx::coremodel
