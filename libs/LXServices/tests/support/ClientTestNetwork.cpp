#include "support/ClientTestNetwork.h"

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "Network/URLSession.h"

namespace lx::services::testing {

namespace {

class PassThroughAuthorizer final : public network::RequestAuthorizer {
 public:
  void authorize(const network::URLRequest& request, const Callback& callback) override { callback(request); }
};

}  // namespace

std::shared_ptr<network::NetworkServiceImpl> makeClientTestNetworkService() {
  auto session =
      platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration());
  return std::make_shared<network::NetworkServiceImpl>(std::move(session), std::make_shared<PassThroughAuthorizer>(),
                                                       platform::foundation::DispatchQueue::main(),
                                                       foundation::Logger(foundation::Logger::Name::network()));
}

}  // namespace lx::services::testing
