#pragma once

// HiddenAlert: a suggestion that the checking service marks hidden. The client keeps its data
// like any other alert and shows it as a locked, unlocked or upgrade-prompt card, chosen from
// the occasional promotion of its extra properties and from its alternatives.
//
// Guarantees:
// - A plain value. Fields are read and assigned directly; hidden() is always true, so a
//   hidden alert never equals an Alert of the same id. Offsets are not checked against each
//   other or against `text`.
// - Equality and hashing cover every stored field in declaration order (and hidden()).
// - Decoded only, never encoded, and stricter than Alert: every member except "muted" and
//   "inline" is required, and a "muted" of the wrong kind fails too. Members are read in the
//   order of the service's keys ("pname" before "transformJson"); the first that fails decides
//   the error, whose coding path names it.
//
//   auto decoded = HiddenAlert::decode(message);
//   if (decoded && decoded.get().isBlurredUphook()) ...

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

struct HiddenAlert {
  using IndexOffset = foundation::UTF16Offset;

  HiddenAlert(std::int64_t id, std::int64_t rev, IndexOffset begin, IndexOffset end, IndexOffset highlightBegin,
              IndexOffset highlightEnd, TransformJSON transformJSON, std::u16string text, std::u16string highlightText,
              std::string group, std::string title, std::string minicardTitle, std::vector<std::string> replacements,
              CardLayout cardLayout, AlertPname pname, std::string categoryHuman, std::optional<MuteType> muted,
              std::optional<AlertInline> inline_, ExtraProperties extraProperties);

  // The hidden alert of one JSON object of the checking service (see above).
  [[nodiscard]] static foundation::Result<HiddenAlert> decode(const nlohmann::json& json);

  // Always true.
  [[nodiscard]] bool hidden() const { return true; }

  // ---- Derived properties, as for Alert. "The promotion is" compares the extra properties'
  // occasionalPromotion text exactly.

  [[nodiscard]] bool isInline() const;
  [[nodiscard]] bool isSentenceRewrite() const;
  [[nodiscard]] bool isParagraphRewrite() const;
  [[nodiscard]] bool isMelporaRewrite() const;
  [[nodiscard]] bool isHalvex() const;
  [[nodiscard]] bool isCorrectnessFullSentenceRewrite() const;
  [[nodiscard]] bool isPassiveVoiceAlert() const;
  [[nodiscard]] bool isPunctuation() const;
  [[nodiscard]] bool isParagraphRewriteAddTransition() const;
  [[nodiscard]] bool isLocked() const;    // the promotion is "locked"
  [[nodiscard]] bool isUnlocked() const;  // the promotion is "unlocked"
  [[nodiscard]] bool isUphook() const;    // the promotion is "uphook"
  // isUphook() and transformJSON has at least one alternative.
  [[nodiscard]] bool isBlurredUphook() const;
  // `muted` is present and differs from MuteType::notMuted.
  [[nodiscard]] bool isMuted() const;

  // ---- Methods.

  // transformJSON.makeMainHighlightRanges().
  [[nodiscard]] std::vector<foundation::Range<IndexOffset>> makeMainHighlightRanges() const;
  // Equal `id`, or equal `begin` and `end`; priority plays no part.
  [[nodiscard]] bool isUpdateOrReplacement(const HiddenAlert& other) const;

  // ---- MiniCardTitleProviding, ExtraPropertiesProviding.

  [[nodiscard]] std::string miniCardTitleWithoutFormatting() const;
  [[nodiscard]] bool isRewrite() const;

  friend bool operator==(const HiddenAlert&, const HiddenAlert&) = default;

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
  std::string minicardTitle;
  std::vector<std::string> replacements;
  CardLayout cardLayout;
  AlertPname pname;
  std::string categoryHuman;
  std::optional<MuteType> muted;
  std::optional<AlertInline> inline_;
  ExtraProperties extraProperties;
};

static_assert(HavingTransformJSON<HiddenAlert>);
static_assert(MiniCardTitleProviding<HiddenAlert> && ExtraPropertiesProviding<HiddenAlert>);

// Hash of every stored field in order, then hidden(); consistent with ==.
[[nodiscard]] std::size_t hashValue(const HiddenAlert& alert);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::HiddenAlert> {
  std::size_t operator()(const lx::coremodel::HiddenAlert& alert) const noexcept {
    return lx::coremodel::hashValue(alert);
  }
};
