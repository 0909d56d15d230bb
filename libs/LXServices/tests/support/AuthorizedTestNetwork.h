#pragma once

// For tests of clients that send authorised requests: a network service whose authorizer adds
// "Authorization: Bearer <kTestBearerToken>" (so a request that skipped authorisation shows),
// and a short text of how a request failed, to compare in tables.

#include <memory>
#include <string>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"
#include "Network/URLSession.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services::testing {

inline const std::string kTestBearerToken = "test-bearer-7f3a";

class TestBearerHeaders final : public network::RequestAuthorizerHeadersProvider {
 public:
  network::HTTPHeaders getHTTPHeaders() override {
    network::HTTPHeaders headers;
    headers.set(network::HTTPHeaderName::authorization(), "Bearer " + kTestBearerToken);
    return headers;
  }
  bool hasTrustedDeviceID() override { return true; }
  bool hasAuthHeaders() override { return true; }
};

inline std::shared_ptr<network::NetworkServiceImpl> makeAuthorizedTestNetworkService() {
  auto authorizer = std::make_shared<network::LooseRequestAuthorizer>(
      std::make_shared<TestBearerHeaders>(), false, foundation::Logger(foundation::Logger::Name::network()));
  return std::make_shared<network::NetworkServiceImpl>(
      platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration()),
      authorizer, platform::foundation::DispatchQueue::main(), foundation::Logger(foundation::Logger::Name::network()));
}

// "serverError 500" (with " info" when the error body decoded), "networkError",
// "emptyResponse", the decodingFailure text of a DecodingError, or the sanitized description.
inline std::string failureOf(const foundation::Error& error) {
  if (const auto* network = error.as<network::NetworkServiceError>()) {
    if (const auto* server = network->as<network::NetworkServiceError::serverError>()) {
      return "serverError " + std::to_string(server->response->statusCode()) + (server->errorInfo ? " info" : "");
    }
    if (network->as<network::NetworkServiceError::networkError>()) return "networkError";
    if (network->as<network::NetworkServiceError::emptyResponse>()) return "emptyResponse";
    return error.sanitizedDescription();
  }
  if (error.is<foundation::DecodingError>()) return decodingFailure(error);
  return error.sanitizedDescription();
}

}  // namespace lx::services::testing
