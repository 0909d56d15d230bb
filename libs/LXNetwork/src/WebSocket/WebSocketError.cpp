#include "LXNetwork/WebSocket/WebSocketError.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::network {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Error;

const WebSocketError& WebSocketError::undefined() {
  static const WebSocketError value("undefined", 0, Origin::serverSide);
  return value;
}

std::string WebSocketError::debugDescription() const {
  return "WebSocketError(message: \"" + message + "\", code: " + std::to_string(code) + ", origin: " +
         std::string(rawName(origin)) + ")";
}

std::string_view rawName(WebSocketError::Origin origin) {
  return origin == WebSocketError::Origin::clientSide ? "clientSide" : "serverSide";
}

void to_json(nlohmann::json& json, const WebSocketError& error) {
  json = nlohmann::json::object();
  json["message"] = error.message;
  json["code"] = error.code;
  json["origin"] = nlohmann::json::object({{std::string(rawName(error.origin)), nlohmann::json::object()}});
}

void from_json(const nlohmann::json& json, WebSocketError& error) {
  if (!json.is_object()) throw Error(DecodingError::typeMismatch("Dictionary", CodingContext{{}, "Expected to decode Dictionary."}));
  const auto field = [&](const char* key, const char* type, auto isKind) -> const nlohmann::json& {
    const auto it = json.find(key);
    if (it == json.end()) {
      throw Error(DecodingError::keyNotFound(key, CodingContext{{}, std::string("No value associated with key \"") + key + "\"."}));
    }
    if (!isKind(*it)) {
      throw Error(DecodingError::typeMismatch(type, CodingContext{{key}, std::string("Expected to decode ") + type + "."}));
    }
    return *it;
  };
  const auto& message = field("message", "String", [](const nlohmann::json& v) { return v.is_string(); });
  const auto& code = field("code", "Int64", [](const nlohmann::json& v) { return v.is_number_integer(); });
  const auto& origin = field("origin", "Dictionary", [](const nlohmann::json& v) { return v.is_object(); });

  // Only the known keys count, as the platform's decoder sees them.
  std::optional<WebSocketError::Origin> decoded;
  int known = 0;
  for (const auto& [key, value] : origin.items()) {
    std::optional<WebSocketError::Origin> candidate;
    if (key == "clientSide") candidate = WebSocketError::Origin::clientSide;
    if (key == "serverSide") candidate = WebSocketError::Origin::serverSide;
    if (!candidate) continue;
    ++known;
    if (!value.is_object()) {
      throw Error(DecodingError::typeMismatch("Dictionary", CodingContext{{"origin", key}, "Expected to decode Dictionary."}));
    }
    decoded = candidate;
  }
  if (known != 1) {
    throw Error(DecodingError::typeMismatch("WebSocketError.Origin",
                                            CodingContext{{"origin"}, "Invalid number of keys found, expected one."}));
  }
  error.message = message.get<std::string>();
  error.code = code.get<std::int64_t>();
  error.origin = *decoded;
}

std::string_view closeCodeName(std::int64_t code) {
  switch (code) {
    case 0: return "invalid";
    case 1000: return "normalClosure";
    case 1001: return "goingAway";
    case 1002: return "protocolError";
    case 1003: return "unsupportedData";
    case 1005: return "noStatusReceived";
    case 1006: return "abnormalClosure";
    case 1007: return "invalidFramePayloadData";
    case 1008: return "policyViolation";
    case 1009: return "messageTooBig";
    case 1010: return "mandatoryExtensionMissing";
    case 1011: return "internalServerError";
    case 1015: return "tlsHandshakeFailure";
    default: return "<unnamed>";
  }
}

}  // namespace lx::network
