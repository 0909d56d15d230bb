#include "support/SettingsTestSupport.h"

#include "Network/URLSession.h"

namespace lx::services::testing {

void MarkingAuthorizer::authorize(const network::URLRequest& request, const Callback& callback) {
  auto authorized = request;
  (void)authorized.setValueForHTTPHeaderField("yes", "X-Test-Authorized");
  callback(authorized);
}

std::shared_ptr<network::NetworkServiceImpl> makeMarkingNetworkService() {
  auto session = platform::network::URLSession::make(
      platform::network::URLSessionConfiguration::ephemeralSessionConfiguration());
  return std::make_shared<network::NetworkServiceImpl>(std::move(session), std::make_shared<MarkingAuthorizer>(),
                                                       platform::foundation::DispatchQueue::main(),
                                                       foundation::Logger(foundation::Logger::Name::network()));
}

}  // namespace lx::services::testing
