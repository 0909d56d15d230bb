#include "LXServices/ClientIdentity.h"

#include <string_view>

#include "LXServices/BackendDomains.h"

namespace lx::services {

namespace {

// The host labels of the client kinds' web origins (configuration values).
constexpr std::string_view desktopClientOriginLabel = "desktop";
constexpr std::string_view mobileClientOriginLabel = "mobile";

std::string originOf(std::string_view label, const BackendDomains& domains) {
  std::string origin = "https://";
  origin.append(label).append(".").append(domains.comDomain);
  return origin;
}

}  // namespace

ClientIdentity ClientIdentity::macExtension(const BackendDomains& domains) {
  return ClientIdentity{"macExtension", "macExtension", originOf(desktopClientOriginLabel, domains)};
}

ClientIdentity ClientIdentity::iOS(const BackendDomains& domains) {
  return ClientIdentity{"mobile-ios", "iosApp", originOf(mobileClientOriginLabel, domains)};
}

}  // namespace lx::services
