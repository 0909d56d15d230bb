#include "LXCoreApi/CapiSettings.h"

namespace lx::coreapi {

std::optional<CapiAuthData> CapiAuthData::make(std::string authToken, std::optional<std::string> csrfToken,
                                               std::optional<std::string> trustedDeviceID,
                                               std::optional<network::HTTPCookies> additionalCookies) {
  if (authToken.empty()) return std::nullopt;
  return CapiAuthData(std::move(authToken), std::move(csrfToken), std::move(trustedDeviceID),
                      std::move(additionalCookies));
}

}  // namespace lx::coreapi
