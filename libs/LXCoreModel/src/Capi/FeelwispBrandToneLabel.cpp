#include "LXCoreModel/Capi/FeelwispBrandToneLabel.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

std::string rawValue(FeelwispBrandToneLabel label) { return label == FeelwispBrandToneLabel::on ? "on" : "off"; }

std::optional<FeelwispBrandToneLabel> feelwispBrandToneLabelFromRawValue(std::string_view rawValue) {
  if (rawValue == "on") return FeelwispBrandToneLabel::on;
  if (rawValue == "off") return FeelwispBrandToneLabel::off;
  return std::nullopt;
}

foundation::Result<FeelwispBrandToneLabel> decodeFeelwispBrandToneLabel(const nlohmann::json& json) {
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  if (auto label = feelwispBrandToneLabelFromRawValue(json.get_ref<const std::string&>())) return *label;
  return detail::dataCorruptedError("Cannot initialize FeelwispBrandToneLabel from invalid String value");
}

void to_json(nlohmann::json& json, FeelwispBrandToneLabel label) { json = rawValue(label); }

void from_json(const nlohmann::json& json, FeelwispBrandToneLabel& label) {
  label = decodeFeelwispBrandToneLabel(json).get();
}

}  // namespace lx::coremodel
