#pragma once

// A server-driven UI content tree: every node a JSON object whose "type" names its kind.

#include <nlohmann/json.hpp>

namespace lx::coreapi {

struct Content {
  nlohmann::json root = nlohmann::json::object();
  friend bool operator==(const Content&, const Content&) = default;
};

}  // namespace lx::coreapi
