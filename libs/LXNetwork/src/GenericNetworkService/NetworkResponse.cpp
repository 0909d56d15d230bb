#include "LXNetwork/GenericNetworkService/NetworkResponse.h"

namespace lx::network {

bool isOk(const HTTPURLResponse& response) { return response.statusCode() >= 200 && response.statusCode() <= 299; }
bool isUnauthorized(const HTTPURLResponse& response) { return response.statusCode() == 401; }

NetworkResponse::NetworkResponse(std::shared_ptr<const HTTPURLResponse> response, std::optional<platform::foundation::Data> data)
    : response(std::move(response)), data(std::move(data)) {}

bool operator==(const NetworkResponse& a, const NetworkResponse& b) {
  const bool sameResponse = a.response == b.response || (a.response && b.response && a.response->isEqual(*b.response));
  return sameResponse && a.data == b.data;
}

std::optional<NetworkError> networkError(int statusCode) {
  if (statusCode == 401) return NetworkError::unauthorized;
  if (statusCode == 403) return NetworkError::forbidden;
  if (statusCode == 429) return NetworkError::tooManyRequests;
  if (statusCode >= 500 && statusCode <= 599) return NetworkError::serverError;
  return std::nullopt;
}

}  // namespace lx::network
