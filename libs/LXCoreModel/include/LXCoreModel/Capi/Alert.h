#pragma once

// Alert: one suggestion of the checking service as the client holds it: where it lies in the
// user's text, what it proposes, how its card is laid out and titled, which rule produced it
// and whether the user muted it.
//
// Guarantees:
// - A plain value. Fields are read and assigned directly; hidden() is always false. Nothing
//   checks that begin <= end or that the offsets agree with `text`: callers that index text
//   with them check them first. The methods below never fail on any offsets.
// - Offsets count UTF-16 code units of the checked text; `text` and `highlightText` are held
//   as UTF-16 so they can be compared with that text directly.
// - Equality and hashing cover every stored field in declaration order (and hidden()); an
//   absent optional differs from every present value.
// - Decoded only, never encoded: decode() reads the service's JSON object member by member in
//   the order of the fields (not of the JSON text). The first member that fails decides the
//   error, whose coding path names it; "muted" alone never fails (a bad value gives none).
//   Keys are matched exactly; unknown keys (and "hidden") are ignored.
//
//   auto decoded = Alert::decode(message);
//   if (decoded && decoded.get().isSpelling() && decoded.get().canBeMuted()) ...

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/Capi/AlertInline.h"
#include "LXCoreModel/Capi/AlertPname.h"
#include "LXCoreModel/Capi/AlertProviding.h"
#include "LXCoreModel/Capi/CardLayout.h"
#include "LXCoreModel/Capi/ExtraProperties.h"
#include "LXCoreModel/Capi/MuteType.h"
#include "LXCoreModel/Capi/TransformJSON.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct Alert {
  using Inline = AlertInline;
  using IndexOffset = foundation::UTF16Offset;

  Alert(std::int64_t id, std::int64_t rev, IndexOffset begin, IndexOffset end, IndexOffset highlightBegin,
        IndexOffset highlightEnd, TransformJSON transformJSON, std::u16string text, std::u16string highlightText,
        std::string group, std::string title, std::string details, std::string examples,
        std::optional<std::string> todo, std::string explanation, std::vector<std::string> transforms,
        std::vector<std::string> replacements, bool free, ExtraProperties extraProperties, CardLayout cardLayout,
        AlertPname pname, std::optional<MuteType> muted, std::optional<Inline> inline_, std::string category,
        std::string categoryHuman, std::string minicardTitle, std::optional<std::string> docID,
        std::optional<std::int64_t> updateContextInfoID);

  // The alert of one JSON object of the checking service (see above).
  [[nodiscard]] static foundation::Result<Alert> decode(const nlohmann::json& json);

  // Always false: the checking client decodes hidden alerts as HiddenAlert.
  [[nodiscard]] bool hidden() const { return false; }

  // ---- Derived properties. "Starts with" is AlertPname::starts(with:) on `pname`; "the
  // group contains" looks for the word in `group` lower-cased.

  // `inline_` is Inline::inline_.
  [[nodiscard]] bool isInline() const;
  // `explanation` is not empty.
  [[nodiscard]] bool hasMoreInfo() const;
  // The extra properties' freePremium is unlocked.
  [[nodiscard]] bool isPremiumSuggestionPreview() const;
  // fullSentenceRewrite is true and one component of `pname` is "UnclearSentence".
  [[nodiscard]] bool isSentenceRewrite() const;
  // fullSentenceRewrite is true and one component is "UnclearParagraph" or `pname` starts
  // with melporaImproveItPush.
  [[nodiscard]] bool isParagraphRewrite() const;
  [[nodiscard]] bool isMelporaRewrite() const;                  // starts with melporaImproveItPush
  [[nodiscard]] bool isHalvex() const;                          // starts with halvex
  [[nodiscard]] bool isKnowledgeHubSuggestedTerm() const;       // starts with suggestedTermPrefix
  [[nodiscard]] bool isUnknownWordAlert() const;                // starts with unknownWord
  [[nodiscard]] bool isGeneralMisspelledAlert() const;          // starts with misspelledGeneral
  [[nodiscard]] bool isGeneralConfusedAlert() const;            // starts with confusedGeneral
  [[nodiscard]] bool isCorrectnessFullSentenceRewrite() const;  // starts with correctnessFullSentenceRewrite
  [[nodiscard]] bool isPassiveVoiceAlert() const;               // starts with passiveVoice
  [[nodiscard]] bool isSpelling() const;                        // the group contains "spelling"
  [[nodiscard]] bool isGrammar() const;                         // the group contains "grammar"
  [[nodiscard]] bool isPunctuation() const;                     // the group contains "punctuation"
  [[nodiscard]] bool isParagraphRewriteAddTransition() const;   // the group contains "addtransition"
  // (`replacements` is not empty or `pname` starts with unknownWord) and isInline().
  [[nodiscard]] bool isMiniAlert() const;
  // The card layout has a mute category and `muted` is absent or MuteType::notMuted.
  [[nodiscard]] bool canBeMuted() const;
  // `muted` is present and differs from MuteType::notMuted.
  [[nodiscard]] bool isMuted() const;
  // The extra properties' granularSpans is present and not empty.
  [[nodiscard]] bool isAlertWithGranularSpans() const;
  // The code points of the extra properties' emoji in lower-case hexadecimal joined by "-"
  // ("1f44d", "1f468-200d-1f4bb"); none without an emoji, "" for an empty one.
  [[nodiscard]] std::optional<std::string> emojiCode() const;

  // ---- Methods.

  // "Alert Spelling/Misspelled in range 3..<7".
  [[nodiscard]] std::string rangeDescription() const;
  // (begin + the leading U+0020 of `text`, end - the trailing U+0020 of the rest). A text of
  // spaces only counts as leading. The result never leaves the alert's range when
  // begin <= end (so it is never reversed then), and never overflows.
  [[nodiscard]] std::pair<IndexOffset, IndexOffset> trimBeginEnd() const;
  // transformJSON.makeMainHighlightRanges(): the main highlights in document offsets.
  [[nodiscard]] std::vector<foundation::Range<IndexOffset>> makeMainHighlightRanges() const;
  // Equal `pname` and equal `id`.
  [[nodiscard]] bool isAnUpdate(const Alert& other) const;
  // The other's extra-properties priority is strictly smaller than this alert's.
  [[nodiscard]] bool isPriorityHigherThan(const Alert& other) const;
  // Equal `id`, or equal `begin` and `end`.
  [[nodiscard]] bool isPotentialUpdateOrReplacement(const Alert& other) const;
  // isPotentialUpdateOrReplacement(other) and isPriorityHigherThan(other): an alert with
  // the same id and the same priority is no update.
  [[nodiscard]] bool isUpdateOrReplacement(const Alert& other) const;

  // ---- ExplanationProviding, MiniCardTitleProviding, ExtraPropertiesProviding.

  [[nodiscard]] std::string formattedExplanation() const;
  [[nodiscard]] std::string miniCardTitleWithoutFormatting() const;
  [[nodiscard]] bool isRewrite() const;

  friend bool operator==(const Alert&, const Alert&) = default;

  std::int64_t id;
  std::int64_t rev;
  IndexOffset begin;
  IndexOffset end;
  IndexOffset highlightBegin;
  IndexOffset highlightEnd;
  TransformJSON transformJSON;
  std::u16string text;
  std::u16string highlightText;
  std::string group;
  std::string title;
  std::string details;
  std::string examples;
  std::optional<std::string> todo;
  // Simple markup ("<p>", "<br>"); empty when there is none.
  std::string explanation;
  std::vector<std::string> transforms;
  std::vector<std::string> replacements;
  bool free;
  ExtraProperties extraProperties;
  CardLayout cardLayout;
  AlertPname pname;
  std::optional<MuteType> muted;
  std::optional<Inline> inline_;
  std::string category;
  std::string categoryHuman;
  // Simple markup ("<b>", "<i>", "<p>").
  std::string minicardTitle;
  std::optional<std::string> docID;
  std::optional<std::int64_t> updateContextInfoID;
};

static_assert(HavingTransformJSON<Alert>);
static_assert(ExplanationProviding<Alert> && MiniCardTitleProviding<Alert> && ExtraPropertiesProviding<Alert>);

// Hash of every stored field in order, then hidden(); consistent with ==.
[[nodiscard]] std::size_t hashValue(const Alert& alert);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::Alert> {
  std::size_t operator()(const lx::coremodel::Alert& alert) const noexcept { return lx::coremodel::hashValue(alert); }
};
