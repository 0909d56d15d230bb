#pragma once

// Whether the backend offers authorship reports to a user, and the interface that asks it.
//
// Guarantees:
// - Decoding reads "isAvailable" as a JSON Boolean and ignores other keys; a missing key, null
//   or another kind of value fails with a DecodingError naming "isAvailable".

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::services {

struct AuthorshipRemoteSettings {
  bool isAvailable = false;

  friend bool operator==(const AuthorshipRemoteSettings&, const AuthorshipRemoteSettings&) = default;
};

class AuthorshipRemoteSettingsService {
 public:
  virtual ~AuthorshipRemoteSettingsService() = default;
  // The settings of the user with the given identifier.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<AuthorshipRemoteSettings>> getAuthorshipRemoteSettings(
      const std::string& userID) = 0;
};

}  // namespace lx::services

// `json.get<AuthorshipRemoteSettings>()`; throws lx::foundation::Error holding a DecodingError.
template <>
struct nlohmann::adl_serializer<lx::services::AuthorshipRemoteSettings> {
  static lx::services::AuthorshipRemoteSettings from_json(const nlohmann::json& json);
};
