#include "LXCoreModel/Capi/ToneSlider.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

using foundation::Result;

Result<ToneSlider::Choice> ToneSlider::Choice::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Choice choice;
  choice.emojiID = LX_TRY(members.optional<std::string>("emoji_id"));
  choice.name = LX_TRY(members.optional<std::string>("name"));
  return choice;
}

Result<ToneSlider> ToneSlider::decode(const nlohmann::json& json) {
  return ToneSlider{LX_TRY(detail::decodeEmbeddedJSON<std::vector<Choice>>(json))};
}

Result<ToneSlider> ToneSlider::fromText(std::string_view text) {
  return ToneSlider{LX_TRY(detail::decodeJSONText<std::vector<Choice>>(text))};
}

void to_json(nlohmann::json& json, const ToneSlider::Choice& choice) {
  json = nlohmann::json::object();
  if (choice.emojiID) json["emoji_id"] = *choice.emojiID;
  if (choice.name) json["name"] = *choice.name;
}

namespace {
void combineOptionalText(std::size_t& seed, const std::optional<std::string>& text) {
  seed = delta::detail::hashCombine(seed, text ? 1 : 0);
  if (text) seed = delta::detail::hashCombine(seed, std::hash<std::string>{}(*text));
}
}  // namespace

std::size_t hashValue(const ToneSlider::Choice& choice) {
  std::size_t seed = 0;
  combineOptionalText(seed, choice.emojiID);
  combineOptionalText(seed, choice.name);
  return seed;
}

std::size_t hashValue(const ToneSlider& slider) {
  std::size_t seed = slider.choices.size();
  for (const auto& choice : slider.choices) seed = delta::detail::hashCombine(seed, hashValue(choice));
  return seed;
}

}  // namespace lx::coremodel
