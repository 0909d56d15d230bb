#pragma once

// CardLayout: how the suggestion card of an alert is laid out: its card group, the writing
// outcome it serves and the category under which the user mutes suggestions of its kind.
//
// Guarantees:
// - Group and Outcome are open word sets (RawTextValue.h): any text is a group or an
//   outcome and is kept as given, except that creating an outcome from "Tone" gives `delivery()` ("Delivery").
//   Assigning `rawValue` of an existing outcome stores the text unchanged.
// - The constructor gives `Outcome::unknown()` when no outcome is passed; decoding does not:
//   a decoded layout without "outcome" has none, and differs from a constructed one.
// - Equality and hashing cover group, outcome and mute category in that order; an absent
//   outcome or category differs from every present one.
// - JSON: {"group": ..., "outcome": ..., "userMuteCategory": ...}; "group" is required, the
//   other two are optional (absent and null alike) and written only when present. Unknown
//   keys are ignored.
//
//   auto layout = CardLayout::decode(nlohmann::json::parse(R"({"group":"Spelling","outcome":"Tone"})"));
//   layout->outcome == CardLayout::Outcome::delivery();   // true

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/Capi/RawTextValue.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct CardLayout {
  struct Group : RawTextValue<Group> {
    using RawTextValue::RawTextValue;

    [[nodiscard]] static const Group& suggestedTerm();  // "Suggested Term"
    [[nodiscard]] static const Group& spelling();       // "Spelling"
    [[nodiscard]] static const Group& originality();    // "Originality"
    [[nodiscard]] static const Group& empty();          // ""
  };

  // Decoding (one JSON string) goes through the constructor.
  struct Outcome : RawTextValue<Outcome> {
    // "Tone" gives "Delivery"; any other text is kept as given.
    explicit Outcome(std::string rawValue);

    [[nodiscard]] static const Outcome& delivery();       // "Delivery"
    [[nodiscard]] static const Outcome& correctness();    // "Correctness"
    [[nodiscard]] static const Outcome& plagiarism();     // "Originality"
    [[nodiscard]] static const Outcome& engagement();     // "Engagement"
    [[nodiscard]] static const Outcome& clarity();        // "Clarity"
    [[nodiscard]] static const Outcome& styleGuide();     // "Style guide"
    [[nodiscard]] static const Outcome& knowledgeHub();   // "Knowledge Hub"
    [[nodiscard]] static const Outcome& writingExpert();  // "Writing Expert"
    [[nodiscard]] static const Outcome& unknown();        // "unknown"
  };

  // No outcome gives Outcome::unknown(); the mute category is kept as given.
  CardLayout(Group group, std::optional<Outcome> outcome, std::optional<std::string> userMuteCategory);

  // The layout of one JSON object (see above); the first failing member decides the error,
  // whose coding path starts at this object.
  [[nodiscard]] static foundation::Result<CardLayout> decode(const nlohmann::json& json);
  [[nodiscard]] nlohmann::json encode() const;

  friend bool operator==(const CardLayout&, const CardLayout&) = default;

  Group group;
  std::optional<Outcome> outcome;
  std::optional<std::string> userMuteCategory;
};

[[nodiscard]] std::size_t hashValue(const CardLayout& layout);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::CardLayout> {
  std::size_t operator()(const lx::coremodel::CardLayout& layout) const noexcept {
    return lx::coremodel::hashValue(layout);
  }
};
