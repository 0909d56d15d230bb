#include "LXCoreModel/Capi/CardLayout.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

namespace {

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashText(const std::string& text) { return std::hash<std::string>()(text); }

}  // namespace

using Group = CardLayout::Group;
using Outcome = CardLayout::Outcome;

const Group& Group::suggestedTerm() {
  static const Group value("Suggested Term");
  return value;
}
const Group& Group::spelling() {
  static const Group value("Spelling");
  return value;
}
const Group& Group::originality() {
  static const Group value("Originality");
  return value;
}
const Group& Group::empty() {
  static const Group value("");
  return value;
}


Outcome::Outcome(std::string rawValue)
    : RawTextValue(rawValue == "Tone" ? std::string("Delivery") : std::move(rawValue)) {}

const Outcome& Outcome::delivery() {
  static const Outcome value("Delivery");
  return value;
}
const Outcome& Outcome::correctness() {
  static const Outcome value("Correctness");
  return value;
}
const Outcome& Outcome::plagiarism() {
  static const Outcome value("Originality");
  return value;
}
const Outcome& Outcome::engagement() {
  static const Outcome value("Engagement");
  return value;
}
const Outcome& Outcome::clarity() {
  static const Outcome value("Clarity");
  return value;
}
const Outcome& Outcome::styleGuide() {
  static const Outcome value("Style guide");
  return value;
}
const Outcome& Outcome::knowledgeHub() {
  static const Outcome value("Knowledge Hub");
  return value;
}
const Outcome& Outcome::writingExpert() {
  static const Outcome value("Writing Expert");
  return value;
}
const Outcome& Outcome::unknown() {
  static const Outcome value("unknown");
  return value;
}


CardLayout::CardLayout(Group group, std::optional<Outcome> outcome, std::optional<std::string> userMuteCategory)
    : group(std::move(group)),
      outcome(outcome ? std::move(outcome) : Outcome::unknown()),
      userMuteCategory(std::move(userMuteCategory)) {}

foundation::Result<CardLayout> CardLayout::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Group group = LX_TRY(members.required<Group>("group"));
  std::optional<Outcome> outcome = LX_TRY(members.optional<Outcome>("outcome"));
  std::optional<std::string> userMuteCategory = LX_TRY(members.optional<std::string>("userMuteCategory"));
  CardLayout layout(std::move(group), std::nullopt, std::move(userMuteCategory));
  layout.outcome = std::move(outcome);  // decoding keeps an absent outcome absent
  return layout;
}

nlohmann::json CardLayout::encode() const {
  nlohmann::json json = nlohmann::json::object();
  json["group"] = group;
  if (outcome) json["outcome"] = *outcome;
  if (userMuteCategory) json["userMuteCategory"] = *userMuteCategory;
  return json;
}

std::size_t hashValue(const CardLayout& layout) {
  std::size_t seed = hashText(layout.group.rawValue);
  combine(seed, layout.outcome ? 1 : 0);
  if (layout.outcome) combine(seed, hashText(layout.outcome->rawValue));
  combine(seed, layout.userMuteCategory ? 1 : 0);
  if (layout.userMuteCategory) combine(seed, hashText(*layout.userMuteCategory));
  return seed;
}

}  // namespace lx::coremodel
