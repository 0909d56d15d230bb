#include "LXServices/Services/DesktopCrossSellService.h"

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXServices/BackendEnvironment.h"

namespace lx::services {

DesktopCrossSellServiceImpl::DesktopCrossSellServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                                         std::shared_ptr<const BackendEnvironment> backendEnvironment)
    : networkService_(std::move(networkService)), backendEnvironment_(std::move(backendEnvironment)) {}

std::shared_ptr<foundation::LXTask<void>> DesktopCrossSellServiceImpl::requestDesktopInstallationInstructions() {
  const auto url = oauth2::appendingPathComponent(backendEnvironment_->gatewayServiceBaseURL(),
                                                  "/quarn/api/v1/email/send/desktop-installation-instructions");
  const auto request = network::makeURLRequest(network::HTTPMethod::post, url,
                                               network::HTTPContentType::jsonWithUTF8(), std::nullopt);
  return networkService_->authorizeAndLoadVoid(request);
}

}  // namespace lx::services
