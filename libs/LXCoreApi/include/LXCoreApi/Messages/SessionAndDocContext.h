#pragma once

// The session and document context of an "update_context_info" message, kept as the JSON object
// it is written as ("stableSessionUuid", "title", "docid", "containerType", "text", "delta",
// "siblingIndex", "published", "audience", "authors", "parents", "children", "siblings").

#include <nlohmann/json.hpp>

namespace lx::coreapi {

struct SessionAndDocContext {
  nlohmann::json object = nlohmann::json::object();
  friend bool operator==(const SessionAndDocContext&, const SessionAndDocContext&) = default;
};

}  // namespace lx::coreapi
