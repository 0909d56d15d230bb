#include "URLValue.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel::detail {

using platform::foundation::URL;

foundation::Result<URL> decodeURLValue(const nlohmann::json& json) {
  if (!json.is_string()) return typeMismatchError("URL", json);
  auto url = URL::fromString(json.get_ref<const std::string&>());
  if (!url) return dataCorruptedError("Invalid URL string.");
  return *std::move(url);
}

foundation::Result<std::optional<URL>> decodeURLFromText(const nlohmann::json& json) {
  if (!json.is_string()) return typeMismatchError("String", json);
  return URL::fromString(json.get_ref<const std::string&>());
}

}  // namespace lx::coremodel::detail
