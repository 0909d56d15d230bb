#pragma once

// The extra payload of the storages' log entries: a JSON value given when the entry is made.

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "LXFoundation/Logging/Logger.h"

namespace lx::utils::detail {

class JSONLogExtra final : public foundation::LogExtra {
 public:
  JSONLogExtra(nlohmann::json value, std::string typeName) : value_(std::move(value)), typeName_(std::move(typeName)) {}
  void encode(nlohmann::json& out) const override { out = value_; }
  [[nodiscard]] std::string typeName() const override { return typeName_; }

 private:
  nlohmann::json value_;
  std::string typeName_;
};

// A dictionary payload ({"afterSeconds": 2.0}).
inline foundation::Logger::Extra dictionaryExtra(nlohmann::json object) {
  return std::make_shared<JSONLogExtra>(std::move(object), "Dictionary<String, Any>");
}
// A text payload.
inline foundation::Logger::Extra stringExtra(std::string text) {
  return std::make_shared<JSONLogExtra>(nlohmann::json(std::move(text)), "String");
}

}  // namespace lx::utils::detail
