#include "LXUtils/Utilities/JSONPath.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lx::utils::JSONPath {
namespace {

std::vector<std::string_view> keysOf(std::string_view path) {
  std::vector<std::string_view> keys;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    keys.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return keys;
    start = dot + 1;
  }
}

nlohmann::json inject(const nlohmann::json& value, const nlohmann::json& container,
                      const std::vector<std::string_view>& keys, std::size_t index) {
  if (!container.is_object()) return container;
  nlohmann::json copy = container;
  const std::string key(keys[index]);
  if (index + 1 == keys.size()) {
    copy[key] = value;
  } else {
    auto found = container.find(key);
    copy[key] = inject(value, found != container.end() ? *found : nlohmann::json::object(), keys, index + 1);
  }
  return copy;
}

}  // namespace

bool isValidInjectionPath(std::string_view path, const nlohmann::json& object) {
  const auto keys = keysOf(path);
  if (!object.is_object()) return false;
  const nlohmann::json* current = &object;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    auto found = current->find(std::string(keys[i]));
    if (found == current->end()) return true;
    if (!found->is_object()) return false;
    current = &*found;
  }
  return true;
}

nlohmann::json injectValue(const nlohmann::json& value, const nlohmann::json& object, std::string_view path) {
  return inject(value, object, keysOf(path), 0);
}

}  // namespace lx::utils::JSONPath
