#pragma once

// The account-rights client: asks which of the given features the signed-in user holds and
// delivers the rights record.
//
// Guarantees:
// - One GET request per call to <base URL>/permitto/api/v1/permitto with one "features" query
//   item per distinct feature (after any query items of the base URL, in the order the
//   features first appear), "Accept: application/json;charset=UTF-8", no Content-Type and no
//   body; the network service adds the account's authorisation.
// - The task completes on the main operation queue with the record under "permitto" of the
//   answer. Errors of the network layer (a status outside 200 to 299, transport errors, a
//   missing body) pass unchanged; a body that is not a JSON object or lacks "permitto" fails
//   with the decoding error; inside the record the lenient rules of Permitto.h apply.
// - Stateless: no cache, no retry, no logging; calls from several threads do not interfere.
//
//   PermittoServiceImpl service(network, environment->gatewayServiceBaseURL());
//   service.getPermitto({Permitto::Feature::brandingSet()})
//       ->success(OperationQueue::main(), [](const Permitto::Permitto& record) { ... });

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXServices/Services/Permitto/Permitto.h"
#include "Network/URLRequest.h"

namespace lx::foundation {
template <class T>
class LXTask;
}

namespace lx::network {
class NetworkService;
}

namespace lx::services {

class PermittoService {
 public:
  virtual ~PermittoService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<Permitto::Permitto>> getPermitto(
      const std::vector<Permitto::Feature>& features) = 0;
};

// The answer's body: {"permitto": {...}}; "permitto" is required.
struct GetPermittoResponse {
  Permitto::Permitto permitto;
};

class PermittoServiceImpl final : public PermittoService {
 public:
  PermittoServiceImpl(std::shared_ptr<network::NetworkService> networkService, platform::foundation::URL baseURL);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<Permitto::Permitto>> getPermitto(
      const std::vector<Permitto::Feature>& features) override;

 private:
  struct RequestFactory {
    platform::foundation::URL baseURL;
    [[nodiscard]] platform::network::URLRequest getPermitto(const std::vector<Permitto::Feature>& features) const;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::services

template <>
struct nlohmann::adl_serializer<lx::services::GetPermittoResponse> {
  static lx::services::GetPermittoResponse from_json(const nlohmann::json& json);
};
