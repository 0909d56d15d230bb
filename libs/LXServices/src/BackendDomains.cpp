#include "LXServices/BackendDomains.h"

#include <algorithm>
#include <charconv>

#include "LXFoundation/Foundation/UserDefaultsProtocol.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXServices/BackendConfiguration.h"

namespace lx::services {

using foundation::Logger;
using platform::foundation::URL;

namespace {

BackendDomains singleDomain(std::string_view domain, std::optional<std::string> capiSubdomain = std::nullopt) {
  return BackendDomains{std::string(domain), std::string(domain), std::move(capiSubdomain), std::nullopt};
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  if (!host.starts_with("127.")) return false;
  // Four decimal parts of 0...255.
  int parts = 0;
  std::size_t position = 0;
  while (position <= host.size()) {
    const std::size_t dot = std::min(host.find('.', position), host.size());
    const std::string_view part = host.substr(position, dot - position);
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || part.size() > 3 || error != std::errc() || end != part.data() + part.size() || value > 255) {
      return false;
    }
    ++parts;
    position = dot + 1;
  }
  return parts == 4;
}

}  // namespace

LocalServicesAddress LocalServicesAddress::defaultAddress() {
  return LocalServicesAddress{std::string(backendconfig::defaultLocalServicesHost),
                              backendconfig::defaultLocalServicesPort};
}

std::optional<LocalServicesAddress> LocalServicesAddress::fromSetting(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (!isLoopbackHost(host)) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || port.size() > 5 || error != std::errc() || end != port.data() + port.size() || value == 0 ||
      value > 65535) {
    return std::nullopt;
  }
  return LocalServicesAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

std::string LocalServicesAddress::authority() const { return host + ":" + std::to_string(port); }

BackendDomains BackendDomains::production() {
  return BackendDomains{std::string(backendconfig::productionComDomain),
                        std::string(backendconfig::productionIoDomain), std::nullopt, std::nullopt};
}

BackendDomains BackendDomains::staging() { return singleDomain(backendconfig::stagingDomain); }

BackendDomains BackendDomains::testing() { return singleDomain(backendconfig::qaDomain); }

BackendDomains BackendDomains::local() {
  BackendDomains domains = singleDomain(backendconfig::qaDomain, std::string(backendconfig::localCapiLabel));
  domains.localServices = LocalServicesAddress::defaultAddress();
  return domains;
}

BackendDomains BackendDomains::localPreprod() {
  BackendDomains domains = singleDomain(backendconfig::stagingDomain, std::string(backendconfig::localCapiLabel));
  domains.localServices = LocalServicesAddress::defaultAddress();
  return domains;
}

BackendDomains BackendDomains::mock() {
  return BackendDomains{std::string(backendconfig::mockComDomain), std::string(backendconfig::mockIoDomain),
                        std::nullopt, std::nullopt};
}

BackendDomains BackendDomains::testing(std::string_view dynamicEnvironment) {
  return singleDomain(backendconfig::qaDomain,
                      std::string(dynamicEnvironment) + "." + std::string(backendconfig::dynamicCapiLabel));
}

foundation::Result<URL> BackendDomains::serviceURL(std::string_view scheme, std::string_view label,
                                                   BackendDomainKind domain, std::string_view rest) const {
  std::string text;
  if (localServices) {
    text = std::string(scheme == "wss" ? "ws" : scheme == "https" ? "http" : scheme) + "://" +
           localServices->authority();
  } else {
    text = std::string(scheme) + "://";
    if (!label.empty()) text += std::string(label) + ".";
    text += domain == BackendDomainKind::io ? ioDomain : comDomain;
  }
  text += rest;
  if (auto url = URL::fromString(text)) return std::move(*url);
  return foundation::OptionalError<URL>::unexpectedNilError();
}

BackendDomains backendDomains(const std::optional<BackendEnvironmentName>& name) {
  if (!name) return BackendDomains::production();
  switch (name->value()) {
    case BackendEnvironmentName::Case::prod: return BackendDomains::production();
    case BackendEnvironmentName::Case::preprod: return BackendDomains::staging();
    case BackendEnvironmentName::Case::qa:
      return name->dynamicEnvironment() ? BackendDomains::testing(*name->dynamicEnvironment())
                                        : BackendDomains::testing();
    case BackendEnvironmentName::Case::local: return BackendDomains::local();
    case BackendEnvironmentName::Case::localPreprod: return BackendDomains::localPreprod();
  }
  return BackendDomains::production();
}

BackendDomains selectBackendDomains(const std::optional<std::string>& storedName,
                                    const std::optional<std::string>& localServicesSetting) {
  const Logger logger(Logger::Name::network());
  std::optional<BackendEnvironmentName> name;
  if (storedName) {
    name = BackendEnvironmentName::fromRawValue(*storedName);
    if (!name) {
      logger.warn([&] {
        return Logger::Message("Stored backend environment ", foundation::Private(*storedName),
                               " names no backend; using production");
      });
    }
  }
  BackendDomains domains = backendDomains(name);
  if (domains.localServices && localServicesSetting) {
    if (auto address = LocalServicesAddress::fromSetting(*localServicesSetting)) {
      domains.localServices = std::move(*address);
    } else {
      logger.warn([&] {
        return Logger::Message("Local services setting ", foundation::Private(*localServicesSetting),
                               " is no loopback host:port; using ", domains.localServices->authority());
      });
    }
  }
  return domains;
}

BackendDomains selectBackendDomains(const foundation::UserDefaultsProtocol& defaults) {
  return selectBackendDomains(defaults.string(std::string(backendEnvironmentKey)),
                              defaults.string(std::string(backendLocalServicesKey)));
}

}  // namespace lx::services
