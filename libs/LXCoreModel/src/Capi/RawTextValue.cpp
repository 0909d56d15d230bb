#include "LXCoreModel/Capi/RawTextValue.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel::detail {

foundation::Result<std::string> decodeRawText(const nlohmann::json& json) { return JSONValue<std::string>::decode(json); }

void encodeRawText(nlohmann::json& json, const std::string& text) { json = text; }

}  // namespace lx::coremodel::detail
