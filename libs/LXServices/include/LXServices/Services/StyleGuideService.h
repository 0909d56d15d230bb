#pragma once

// The style-guide client: an organisation's style guides and the rules of one guide, read
// from the brand-style API behind the gateway.
//
// Guarantees:
// - One authorised GET per call to the environment's gateway base URL followed by
//   "/vocra/v1/institution/<id>/sg" or "/vocra/v1/institution/<id>/sg/<sg>/rules"; the
//   organisation id in decimal, the style-guide id as exactly one path segment (every byte
//   outside ASCII letters, digits, "-", ".", "_", "~" percent-encoded, so "/" and "?" cannot
//   add path or query). An id that is empty, "." or ".." fails the task with
//   OptionalError<URL>::empty("Invalid style guide identifier") before any request.
// - Guides are read with the shared StyleGuide::decoder() as it is when the call is made;
//   rules with the default decoder. Both decode on the background queue; the network
//   layer's failures (status, transport, missing body) and decoding errors pass unchanged.
// - Stateless: no cache, no retry; calls do not interfere.
//
//   StyleGuideServiceImpl service(network, appService, environment);
//   service.getRules(42, "sg-1")->success(OperationQueue::main(), [](const auto& rules) { ... });

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LXCoreModel/Capi/StyleGuide.h"
#include "Network/URLRequest.h"

namespace lx::foundation {
template <class T>
class LXTask;
}
namespace lx::network {
class NetworkService;
}

namespace lx::services {

class AppService;
class BackendEnvironment;

class StyleGuideService {
 public:
  virtual ~StyleGuideService() = default;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<coremodel::StyleGuideList>> getStyleGuides(
      std::int64_t institutionID) = 0;
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<std::vector<coremodel::StyleGuideRule>>> getRules(
      std::int64_t institutionID, const std::string& styleGuideID) = 0;
};

class StyleGuideServiceImpl final : public StyleGuideService {
 public:
  StyleGuideServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                        std::shared_ptr<AppService> appService,
                        std::shared_ptr<const BackendEnvironment> backendEnvironment);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<coremodel::StyleGuideList>> getStyleGuides(
      std::int64_t institutionID) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<std::vector<coremodel::StyleGuideRule>>> getRules(
      std::int64_t institutionID, const std::string& styleGuideID) override;

 private:
  struct RequestFactory {
    std::shared_ptr<const BackendEnvironment> backendEnvironment;
    std::shared_ptr<AppService> appService;

    [[nodiscard]] platform::network::URLRequest getStyleGuides(std::int64_t institutionID) const;
    // None for an id that cannot be one path segment.
    [[nodiscard]] std::optional<platform::network::URLRequest> getRules(std::int64_t institutionID,
                                                                        const std::string& styleGuideID) const;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::services
