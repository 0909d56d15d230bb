#pragma once

// JSONPath: places a value in a JSON object at a dotted path of keys ("a.b.c"). There is no
// escaping: a key cannot hold a full stop, and "" is the path of one empty key.
//
//   injectValue(5, {}, "meta.revision")            // {"meta": {"revision": 5}}
//   injectValue(5, {"meta": "x"}, "meta.revision") // {"meta": "x"}: not placed
//
// Pure functions: the given object is never changed.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::utils::JSONPath {

// Whether injectValue places the value: the object is a dictionary, and every key before
// the last either is missing or holds a dictionary.
[[nodiscard]] bool isValidInjectionPath(std::string_view path, const nlohmann::json& object);

// A copy of `object` with `value` at `path`, creating empty dictionaries for missing keys.
// Where a key on the way holds something other than a dictionary, that part is left as it
// was and the value is not placed. An object that is no dictionary comes back unchanged.
[[nodiscard]] nlohmann::json injectValue(const nlohmann::json& value, const nlohmann::json& object,
                                         std::string_view path);

}  // namespace lx::utils::JSONPath
