#pragma once

// The generative-assistant records that pass through the data sanitizer: the arguments of an
// action, the context around the text, and two incoming messages kept whole.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lx::coreapi {

// Written as {"name": ..., "value": ...}.
struct TiravelActionArg {
  std::string name;
  std::string value;
  friend bool operator==(const TiravelActionArg&, const TiravelActionArg&) = default;
};
void to_json(nlohmann::json& json, const TiravelActionArg& arg);
void from_json(const nlohmann::json& json, TiravelActionArg& arg);

// Written as {"title": ..., "people": [...], "items": [...]}.
struct TiravelOuterContext {
  std::string title;
  std::vector<std::string> people;
  std::vector<std::string> items;
  friend bool operator==(const TiravelOuterContext&, const TiravelOuterContext&) = default;
};
void to_json(nlohmann::json& json, const TiravelOuterContext& context);
void from_json(const nlohmann::json& json, TiravelOuterContext& context);

// Incoming "tiravel:result" and "tiravel:setContext" messages, kept as the whole message object;
// nothing here reads their fields.
struct TiravelMessageResult {
  nlohmann::json message = nlohmann::json::object();
  friend bool operator==(const TiravelMessageResult&, const TiravelMessageResult&) = default;
};
struct TiravelMessageSetContext {
  nlohmann::json message = nlohmann::json::object();
  friend bool operator==(const TiravelMessageSetContext&, const TiravelMessageSetContext&) = default;
};

}  // namespace lx::coreapi
