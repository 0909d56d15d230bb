#pragma once

// The desktop cross-sell client: asks the backend to e-mail the signed-in user the
// installation instructions of the desktop application.
//
// Guarantees:
// - One authorised POST per call to the environment's gateway base URL followed by
//   "/quarn/api/v1/email/send/desktop-installation-instructions", Content-Type
//   "application/json;charset=UTF-8", no body. The task completes on the main operation queue;
//   a status outside 200 to 299 and transport errors fail it as the network layer reports
//   them; the answer's body is not read.
//
//   DesktopCrossSellServiceImpl(network, environment).requestDesktopInstallationInstructions();

#include <memory>

#include "Network/URLRequest.h"

namespace lx::foundation {
template <class T>
class LXTask;
}
namespace lx::network {
class NetworkService;
}

namespace lx::services {

class BackendEnvironment;

class DesktopCrossSellService {
 public:
  virtual ~DesktopCrossSellService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> requestDesktopInstallationInstructions() = 0;
};

class DesktopCrossSellServiceImpl final : public DesktopCrossSellService {
 public:
  DesktopCrossSellServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                              std::shared_ptr<const BackendEnvironment> backendEnvironment);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> requestDesktopInstallationInstructions() override;

 private:
  std::shared_ptr<network::NetworkService> networkService_;
  std::shared_ptr<const BackendEnvironment> backendEnvironment_;
};

}  // namespace lx::services
