#pragma once

// BackendDomains: the domains of the chosen backend, from which every endpoint and web link
// is derived; the rule that picks them from the stored backend name at start; and the one
// way of forming a service URL from them.
//
// Guarantees:
// - Production is the only predefined value whose two domains differ; staging and QA use
//   one domain for both; local and localPreprod are QA and staging with the local checking
//   label; testing(name) is QA with the checking label "<name>.<dynamic label>". The values
//   are those of the configuration table (BackendConfiguration.h).
// - The local set-ups (local, localPreprod) carry a local services address: every service
//   URL formed from them points at that host and port over plain http (ws for WebSockets),
//   with the service's path and query unchanged. Only loopback hosts are accepted.
// - Selecting never fails: no stored name, or one that does not parse, gives production
//   (the latter with a warning in the log).
//
//   auto domains = selectBackendDomains(std::string("local"), std::string("127.0.0.1:9000"));
//   domains.serviceURL("https", backendconfig::gatewayLabel, BackendDomainKind::com, "/uhub");
//       // "http://127.0.0.1:9000/uhub"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXServices/BackendEnvironmentName.h"

namespace lx::foundation {
class UserDefaultsProtocol;
}

namespace lx::services {

// A host and port on this machine that every service of a local set-up points at.
struct LocalServicesAddress {
  std::string host;
  std::uint16_t port = 0;

  // The address the configuration table names.
  [[nodiscard]] static LocalServicesAddress defaultAddress();
  // "host:port" with a loopback host ("127.0.0.1" or another 127.x.y.z, "localhost") and a
  // port 1...65535; none for any other text.
  [[nodiscard]] static std::optional<LocalServicesAddress> fromSetting(std::string_view text);
  // "host:port".
  [[nodiscard]] std::string authority() const;

  friend bool operator==(const LocalServicesAddress&, const LocalServicesAddress&) = default;
};

// Which of the two domains a host lives under.
enum class BackendDomainKind { com, io };

struct BackendDomains {
  // The domain of the web site, the account site and most web APIs.
  std::string comDomain;
  // The second domain, used by the log collection and metrics endpoints.
  std::string ioDomain;
  // When present, the checking service's WebSocket host label in place of the standard one.
  std::optional<std::string> capiSubdomain;
  // When present, where every service points instead of its host (local set-ups only).
  std::optional<LocalServicesAddress> localServices;

  [[nodiscard]] static BackendDomains production();
  [[nodiscard]] static BackendDomains staging();
  [[nodiscard]] static BackendDomains testing();
  [[nodiscard]] static BackendDomains local();
  [[nodiscard]] static BackendDomains localPreprod();
  [[nodiscard]] static BackendDomains mock();
  // QA with a dynamic checking host named after the environment.
  [[nodiscard]] static BackendDomains testing(std::string_view dynamicEnvironment);

  // The URL "<scheme>://<label>.<domain><rest>", or "<scheme>://<domain><rest>" for an
  // empty label; `rest` is empty or begins with "/" or "?". The texts are joined as given,
  // without escaping. With a local services address the scheme becomes "http" ("ws" for
  // "wss") and the host and port those of the address. Fails with
  // OptionalError<URL>::unexpectedNilError when the text does not parse.
  [[nodiscard]] foundation::Result<platform::foundation::URL> serviceURL(std::string_view scheme,
                                                                         std::string_view label,
                                                                         BackendDomainKind domain,
                                                                         std::string_view rest = {}) const;

  friend bool operator==(const BackendDomains&, const BackendDomains&) = default;
};

// The user-defaults keys read at start: the stored backend name, and the "host:port" that
// the local set-ups point at.
inline constexpr std::string_view backendEnvironmentKey = "backendEnvironment";
inline constexpr std::string_view backendLocalServicesKey = "backendLocalServices";

// The domains of a backend name; production for none.
[[nodiscard]] BackendDomains backendDomains(const std::optional<BackendEnvironmentName>& name);

// The selection rule at start: the domains of the stored name, production when nothing is
// stored or the text does not parse (logged as a warning). For the local set-ups, the
// address comes from `localServicesSetting` when it is a valid loopback "host:port", else
// from the configuration table (an invalid setting is logged).
[[nodiscard]] BackendDomains selectBackendDomains(const std::optional<std::string>& storedName,
                                                  const std::optional<std::string>& localServicesSetting = std::nullopt);
// The same, reading both keys from the application's user defaults.
[[nodiscard]] BackendDomains selectBackendDomains(const foundation::UserDefaultsProtocol& defaults);

}  // namespace lx::services
