#include "LXFoundation/Logging/JSONLogExtra.h"

namespace lx::foundation {

std::shared_ptr<const LogExtra> JSONLogExtra::text(std::string text) {
  return std::make_shared<JSONLogExtra>(nlohmann::json(std::move(text)));
}

std::shared_ptr<const LogExtra> JSONLogExtra::sanitizedDescription(const Error& error) {
  return text(error.sanitizedDescription());
}

std::string JSONLogExtra::description() const {
  if (value_.is_string()) return value_.get<std::string>();
  return value_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JSONLogExtra::typeName() const {
  if (value_.is_string()) return "String";
  if (value_.is_array()) return "Array";
  return "Dictionary";
}

}  // namespace lx::foundation
