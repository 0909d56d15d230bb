#pragma once

// Who the client is toward the backend: its type, its name and its web origin.
//
// Guarantees:
// - A plain value; the builders never fail and read only `comDomain` of the domains, so two
//   domain sets with the same `comDomain` give equal identities.
// - `origin` is "https://" and a host, with no path and no trailing slash.
//
//   ClientIdentity identity = ClientIdentity::macExtension(BackendDomains::production());
//   request.set(HTTPHeaderName::clientType(), identity.type);   // "macExtension"

#include <string>

namespace lx::services {

struct BackendDomains;

struct ClientIdentity {
  // The client type: the "X-Client-Type" header and the sign-in client type.
  std::string type;
  // The client name of the sign-in flow and of the upgrade links.
  std::string name;
  // The "Origin" header.
  std::string origin;

  // The desktop client: type and name "macExtension", origin on the desktop host label.
  [[nodiscard]] static ClientIdentity macExtension(const BackendDomains& domains);
  // The mobile application: type "mobile-ios", name "iosApp", origin on the mobile host label.
  [[nodiscard]] static ClientIdentity iOS(const BackendDomains& domains);

  friend bool operator==(const ClientIdentity&, const ClientIdentity&) = default;
};

}  // namespace lx::services
