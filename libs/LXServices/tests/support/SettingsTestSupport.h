#pragma once

// For tests of the settings and properties clients: a network service over a real URL
// session whose authorizer marks every request it authorized.

#include <memory>

#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"

namespace lx::services::testing {

// Adds "X-Test-Authorized: yes" to every request, so a test sees that it was authorized.
class MarkingAuthorizer final : public network::RequestAuthorizer {
 public:
  void authorize(const network::URLRequest& request, const Callback& callback) override;
};

// Completes on the main queue; requests pass through MarkingAuthorizer.
[[nodiscard]] std::shared_ptr<network::NetworkServiceImpl> makeMarkingNetworkService();

}  // namespace lx::services::testing
