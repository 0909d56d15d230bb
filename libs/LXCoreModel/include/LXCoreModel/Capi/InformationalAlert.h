#pragma once

// InformationalAlert: an informational card of the checking service. It marks one or more
// spans of the user's text (sensitivity notices, citation detection) and proposes no change.
//
// Guarantees:
// - A plain value, decoded only (never encoded). Fields other than the span storage are fixed
//   once decoded; the spans change through setSubalerts(), modifySubalerts(),
//   setHighlightText() and setTransformJSON().
// - The service sends the spans either as one inline pair ("highlightText" and
//   "transformJson") or as a list ("subalerts"). subalerts() reads the stored list when there
//   is one (even an empty one), else one span made of the pair when both halves are present,
//   else nothing. Writing the spans clears the pair and stores a list, so the record then no
//   longer equals its former self even when the spans read the same.
// - decode() reads the members in the order of the fields of the service's table; the first
//   member that fails decides the error, whose coding path names it. Unknown keys are ignored.
// - Equality and hashing cover all sixteen stored fields in declaration order; an absent
//   optional differs from any present value, an absent list from an empty one.
//
//   auto card = InformationalAlert::decode(message);
//   for (const auto& span : card->subalerts()) draw(span.transformJSON().makeMainHighlightRanges());

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/Capi/AlertInline.h"
#include "LXCoreModel/Capi/AlertPname.h"
#include "LXCoreModel/Capi/AlertProviding.h"
#include "LXCoreModel/Capi/CardLayout.h"
#include "LXCoreModel/Capi/ExtraProperties.h"
#include "LXCoreModel/Capi/TransformJSON.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

class InformationalAlert {
 public:
  // One highlighted span: the text it covers and the transform description that locates it.
  class SubAlert {
   public:
    SubAlert(std::u16string highlightText, TransformJSON transformJSON)
        : highlightText_(std::move(highlightText)), transformJSON_(std::move(transformJSON)) {}

    // One element of "subalerts": "highlightText" then "transformJson", both required.
    [[nodiscard]] static foundation::Result<SubAlert> decode(const nlohmann::json& json);

    [[nodiscard]] const std::u16string& highlightText() const { return highlightText_; }
    [[nodiscard]] const TransformJSON& transformJSON() const { return transformJSON_; }
    void setTransformJSON(TransformJSON transformJSON) { transformJSON_ = std::move(transformJSON); }

    // Offsets derived from the transform (a sub-alert stores none of its own). The main
    // highlight is the first one whose isMain() holds. Sums beyond the signed 64-bit range
    // stop at its ends.
    // context.begin.
    [[nodiscard]] foundation::UTF16Offset begin() const { return transformJSON_.context.begin; }
    // context.end.
    [[nodiscard]] foundation::UTF16Offset end() const { return transformJSON_.context.end; }
    // context.begin + the main highlight's begin; context.begin without a main highlight.
    [[nodiscard]] foundation::UTF16Offset highlightBegin() const;
    // context.begin + the main highlight's end, never below highlightBegin(); context.begin
    // without a main highlight. So highlightBegin()..<highlightEnd() is always a range.
    [[nodiscard]] foundation::UTF16Offset highlightEnd() const;

    friend bool operator==(const SubAlert&, const SubAlert&) = default;

   private:
    std::u16string highlightText_;
    TransformJSON transformJSON_;
  };

  using Inline = AlertInline;

  // The card of one JSON object of the checking service (see above).
  [[nodiscard]] static foundation::Result<InformationalAlert> decode(const nlohmann::json& json);

  // The point names whose messages are decoded as informational cards: support for Ukraine,
  // suicide ideation and citation detection. Built once, on first use.
  [[nodiscard]] static const std::unordered_set<AlertPname>& pnames();

  // --- the spans

  // The stored list if present (even empty); else one span of the inline pair when both halves
  // are present; else empty.
  [[nodiscard]] std::vector<SubAlert> subalerts() const;
  // Clears the inline pair and stores `subalerts`.
  void setSubalerts(std::vector<SubAlert> subalerts);
  // Changes the spans in place: starts from subalerts() and writes the result back with
  // setSubalerts().
  void modifySubalerts(const std::function<void(std::vector<SubAlert>&)>& change);

  // The card moved through a pending change: each sub-alert of subalerts() moved with
  // transformed(), those the change touched dropped, the rest stored with setSubalerts() (so
  // an inline pair comes back as a one-element list). None when no sub-alert survives, also
  // for a card without spans.
  [[nodiscard]] std::optional<InformationalAlert> transforming(const delta::Delta& change) const;

  // --- derived

  // `pname` is ethicalAIStandWithUkraine and the extra properties carry an external link.
  [[nodiscard]] bool isEthicalAIStandWithUkraineAlert() const;
  // `pname` is ethicalAISuicideIdeation and the extra properties carry an external link.
  [[nodiscard]] bool isEthicalAISuicideIdeationAlert() const;
  // `pname` is citationDetection.
  [[nodiscard]] bool isCitationDetectionAlert() const;
  // `inline` is Inline::inline_.
  [[nodiscard]] bool isInline() const { return inlineValue_ == Inline::inline_; }
  // `explanation` is not empty.
  [[nodiscard]] bool hasMoreInfo() const { return !explanation_.empty(); }
  // The extra properties' ethicalAIIsFlaggable is present and true.
  [[nodiscard]] bool canBeReported() const;

  // ExplanationProviding.
  [[nodiscard]] std::string formattedExplanation() const;

  // --- stored fields
  [[nodiscard]] std::int64_t id() const { return id_; }
  [[nodiscard]] std::int64_t rev() const { return rev_; }
  [[nodiscard]] const std::string& title() const { return title_; }
  [[nodiscard]] const std::string& details() const { return details_; }
  [[nodiscard]] const std::string& examples() const { return examples_; }
  [[nodiscard]] const std::optional<std::string>& todo() const { return todo_; }
  // Simple markup; empty when there is none.
  [[nodiscard]] const std::string& explanation() const { return explanation_; }
  [[nodiscard]] const std::string& minicardTitle() const { return minicardTitle_; }
  [[nodiscard]] const AlertPname& pname() const { return pname_; }
  [[nodiscard]] const std::optional<Inline>& inline_() const { return inlineValue_; }
  [[nodiscard]] const CardLayout& cardLayout() const { return cardLayout_; }
  [[nodiscard]] const std::string& categoryHuman() const { return categoryHuman_; }
  [[nodiscard]] const ExtraProperties& extraProperties() const { return extraProperties_; }
  [[nodiscard]] const std::optional<std::u16string>& highlightText() const { return highlightText_; }
  void setHighlightText(std::optional<std::u16string> highlightText) { highlightText_ = std::move(highlightText); }
  [[nodiscard]] const std::optional<TransformJSON>& transformJSON() const { return transformJSON_; }
  void setTransformJSON(std::optional<TransformJSON> transformJSON) { transformJSON_ = std::move(transformJSON); }
  [[nodiscard]] const std::optional<std::vector<SubAlert>>& subalertsIfPresent() const { return subalertsIfPresent_; }

  friend bool operator==(const InformationalAlert&, const InformationalAlert&) = default;

 private:
  InformationalAlert(std::int64_t id, std::int64_t rev, std::string title, std::string details, std::string examples,
                     std::optional<std::string> todo, std::string explanation, std::string minicardTitle,
                     AlertPname pname, std::optional<Inline> inlineValue, CardLayout cardLayout,
                     std::string categoryHuman, ExtraProperties extraProperties,
                     std::optional<std::u16string> highlightText, std::optional<TransformJSON> transformJSON,
                     std::optional<std::vector<SubAlert>> subalertsIfPresent);

  std::int64_t id_;
  std::int64_t rev_;
  std::string title_;
  std::string details_;
  std::string examples_;
  std::optional<std::string> todo_;
  std::string explanation_;
  std::string minicardTitle_;
  AlertPname pname_;
  std::optional<Inline> inlineValue_;
  CardLayout cardLayout_;
  std::string categoryHuman_;
  ExtraProperties extraProperties_;
  std::optional<std::u16string> highlightText_;
  std::optional<TransformJSON> transformJSON_;
  std::optional<std::vector<SubAlert>> subalertsIfPresent_;
};

static_assert(ExplanationProviding<InformationalAlert>);

// A sub-alert meets HavingTransformJSON with its derived offsets: only the transform is
// written, and the offsets follow the moved context.
template <>
struct HavingTransformJSONAccess<InformationalAlert::SubAlert> {
  using SubAlert = InformationalAlert::SubAlert;
  using IndexOffset = foundation::UTF16Offset;
  static IndexOffset begin(const SubAlert& subAlert) { return subAlert.begin(); }
  static IndexOffset end(const SubAlert& subAlert) { return subAlert.end(); }
  static IndexOffset highlightBegin(const SubAlert& subAlert) { return subAlert.highlightBegin(); }
  static IndexOffset highlightEnd(const SubAlert& subAlert) { return subAlert.highlightEnd(); }
  static const TransformJSON& transformJSON(const SubAlert& subAlert) { return subAlert.transformJSON(); }
  static void setBegin(SubAlert&, IndexOffset) {}
  static void setEnd(SubAlert&, IndexOffset) {}
  static void setHighlightBegin(SubAlert&, IndexOffset) {}
  static void setHighlightEnd(SubAlert&, IndexOffset) {}
  static void setTransformJSON(SubAlert& subAlert, TransformJSON value) { subAlert.setTransformJSON(std::move(value)); }
};

static_assert(HavingTransformJSON<InformationalAlert::SubAlert>);

// Hashes of all stored fields in declaration order; consistent with ==.
[[nodiscard]] std::size_t hashValue(const InformationalAlert::SubAlert& subAlert);
[[nodiscard]] std::size_t hashValue(const InformationalAlert& alert);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::InformationalAlert::SubAlert> {
  std::size_t operator()(const lx::coremodel::InformationalAlert::SubAlert& subAlert) const noexcept {
    return lx::coremodel::hashValue(subAlert);
  }
};
template <>
struct std::hash<lx::coremodel::InformationalAlert> {
  std::size_t operator()(const lx::coremodel::InformationalAlert& alert) const noexcept {
    return lx::coremodel::hashValue(alert);
  }
};
