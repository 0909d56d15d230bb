#pragma once

// The user's credentials for the outside marketing-messages service, as the gateway returns
// them, and the interface that asks for them.
//
// Guarantees:
// - Both values are secrets: this type has no text rendering, and no error of decoding it
//   quotes them. The client keeps neither.
// - Decoding needs "apiKey" and "jwtToken" as JSON strings (missing, null or another kind of
//   value fails with a DecodingError naming the key); unknown keys are ignored. Encoding
//   writes the same two keys.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::services {

struct IterableAuthentication {
  std::string apiKey;    // "apiKey": the API key to use
  std::string jwtToken;  // "jwtToken": a JSON Web Token for the user

  friend bool operator==(const IterableAuthentication&, const IterableAuthentication&) = default;
};

class IterableAuthenticationService {
 public:
  virtual ~IterableAuthenticationService() = default;
  // The signed-in user's credentials.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<IterableAuthentication>> getUserAuthenticationToken() = 0;
};

}  // namespace lx::services

template <>
struct nlohmann::adl_serializer<lx::services::IterableAuthentication> {
  static lx::services::IterableAuthentication from_json(const nlohmann::json& json);
  static void to_json(nlohmann::json& json, const lx::services::IterableAuthentication& authentication);
};
