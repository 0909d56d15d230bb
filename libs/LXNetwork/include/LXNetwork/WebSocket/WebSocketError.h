#pragma once

// WebSocketError: how a WebSocket connection reports its end: a message, a numeric code (a
// close code, an HTTP status or a platform error code) and the side that caused it.
//
// Guarantees:
// - Domain "LXNetwork.WebSocketError", code = `code`, no user information. The message may
//   hold server text, so it appears in debugDescription() only, never in a sanitized
//   description.
// - The coded form is {"message": text, "code": integer, "origin": {"serverSide": {}}};
//   decoding fails with DecodingError (thrown as an Error) on a missing or mistyped key, and
//   with a type mismatch "Invalid number of keys found, expected one." when "origin" holds no
//   known key or both.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Foundation/Error.h"

namespace lx::network {

struct WebSocketError final : public foundation::ErrorBase {
  enum class Origin { clientSide, serverSide };

  // An empty server-side error with code 0, for decoding into.
  WebSocketError() = default;
  WebSocketError(std::string message, std::int64_t code, Origin origin)
      : message(std::move(message)), code(code), origin(origin) {}

  // Message "undefined", code 0, server side: the starting value of a kept last error.
  [[nodiscard]] static const WebSocketError& undefined();

  // The domain of the coded platform form.
  static constexpr std::string_view errorDomainName = "LXNetwork.WebSocketError";

  [[nodiscard]] bool isInvalidAuthCredentials() const { return code == 401 || code == 4001; }
  [[nodiscard]] bool isNotAuthorizedForAction() const { return code == 4001; }
  [[nodiscard]] bool isForbidden() const { return code == 403; }
  [[nodiscard]] bool isMessageTooBig() const { return code == 1009; }
  [[nodiscard]] bool hasServerErrorHTTPStatus() const { return code >= 500 && code <= 599; }
  [[nodiscard]] bool isClientSide() const { return origin == Origin::clientSide; }

  [[nodiscard]] std::string errorDomain() const override { return std::string(errorDomainName); }
  [[nodiscard]] std::int64_t errorCode() const override { return code; }
  [[nodiscard]] std::string typeName() const override { return "WebSocketError"; }
  [[nodiscard]] std::string debugDescription() const override;
  // The platform form's user information: always empty.
  [[nodiscard]] std::map<std::string, std::string> errorUserInfo() const { return {}; }

  friend bool operator==(const WebSocketError& a, const WebSocketError& b) {
    return a.message == b.message && a.code == b.code && a.origin == b.origin;
  }

  std::string message;
  std::int64_t code = 0;
  Origin origin = Origin::serverSide;
};

// "clientSide", "serverSide".
[[nodiscard]] std::string_view rawName(WebSocketError::Origin origin);

void to_json(nlohmann::json& json, const WebSocketError& error);
void from_json(const nlohmann::json& json, WebSocketError& error);

// The name of a WebSocket close code ("normalClosure" for 1000), "<unnamed>" for codes
// without one.
[[nodiscard]] std::string_view closeCodeName(std::int64_t code);

}  // namespace lx::network
