#include "LXFoundation/Foundation/Identifier.h"

#include <nlohmann/json.hpp>

namespace lx::foundation::detail {

std::string identifierRawValue(const nlohmann::json& json) { return json.get<std::string>(); }

void encodeIdentifier(nlohmann::json& json, const std::string& rawValue) { json = rawValue; }

}  // namespace lx::foundation::detail
