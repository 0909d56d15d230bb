#include "LXCoreApi/Messages/TiravelMessages.h"

namespace lx::coreapi {

void to_json(nlohmann::json& json, const TiravelActionArg& arg) {
  json = nlohmann::json{{"name", arg.name}, {"value", arg.value}};
}
void from_json(const nlohmann::json& json, TiravelActionArg& arg) {
  json.at("name").get_to(arg.name);
  json.at("value").get_to(arg.value);
}

void to_json(nlohmann::json& json, const TiravelOuterContext& context) {
  json = nlohmann::json{{"title", context.title}, {"people", context.people}, {"items", context.items}};
}
void from_json(const nlohmann::json& json, TiravelOuterContext& context) {
  json.at("title").get_to(context.title);
  json.at("people").get_to(context.people);
  json.at("items").get_to(context.items);
}

}  // namespace lx::coreapi
