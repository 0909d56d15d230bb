#pragma once

// The parts of the session start message that a client's settings choose: the client kind,
// its subtype, the session mode and the server-driven UI capabilities.

#include <nlohmann/json.hpp>

namespace lx::coreapi {

// The kind of client declared at session start (its wire text belongs to the configuration
// models).
enum class CapiClient { iOS, tarnak, macOSExtension, editor };

// CapiClient's subtype (CapiClient.ClientSubType; an enumeration cannot nest a type).
enum class ClientSubType { retail };

struct StartSessionMessage {
  enum class Mode { readOnly, staticOnly };
};

// Server-driven UI capabilities, kept as the JSON object they are written as ("dslSchema",
// "protocol", "supportedComponents").
struct SDUIFeatures {
  nlohmann::json object = nlohmann::json::object();
  friend bool operator==(const SDUIFeatures&, const SDUIFeatures&) = default;
};

}  // namespace lx::coreapi
