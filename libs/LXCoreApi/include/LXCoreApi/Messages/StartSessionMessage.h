#pragma once

// The parts of the session start message that a client's settings choose: the client kind,
// its subtype, the session mode and the server-driven UI capabilities.

#include <compare>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lx::coreapi {

// The kind of client declared at session start (its wire text belongs to the configuration
// models).
enum class CapiClient { iOS, tarnak, macOSExtension, editor };

// "mobile_ios", "tarnak_editor", "extension_mac" or "ios_native_editor".
[[nodiscard]] std::string_view wireText(CapiClient client);

// A feature the client announces in `start`; compared, ordered and hashed by its raw value.
struct CapiFeature {
  std::string rawValue;

  // The generative-assistant feature.
  [[nodiscard]] static CapiFeature tiravel() { return {"tiravel:13.0.2"}; }

  friend auto operator<=>(const CapiFeature&, const CapiFeature&) = default;
};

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

template <>
struct std::hash<lx::coreapi::CapiFeature> {
  std::size_t operator()(const lx::coreapi::CapiFeature& feature) const noexcept {
    return std::hash<std::string>{}(feature.rawValue);
  }
};
