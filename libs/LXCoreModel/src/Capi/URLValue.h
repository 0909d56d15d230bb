#pragma once

// Reading URLs from the JSON of the checking service's records.

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel::detail {

// A JSON string holding a valid URL (an RFC 3986 reference, not empty; any scheme). Another
// kind of value fails with typeMismatch, a string that is no URL with dataCorrupted.
[[nodiscard]] foundation::Result<platform::foundation::URL> decodeURLValue(const nlohmann::json& json);

// A JSON string made into a URL where it parses: none for a string that is no URL.
// Another kind of value fails with typeMismatch.
[[nodiscard]] foundation::Result<std::optional<platform::foundation::URL>> decodeURLFromText(
    const nlohmann::json& json);

}  // namespace lx::coremodel::detail
