#pragma once

// The registry of per-user properties on the backend: named text values that the client
// reads and writes for the signed-in user, one at a time or all at once.
//
// Guarantees of PropertiesServiceImpl:
// - Immutable after construction; callable from any thread. One request per call, no cache,
//   no retry. Every request carries the bundle's preferred "User-Agent".
// - A property name goes into the URL as exactly one path segment: every character other
//   than ASCII letters, digits, "-", ".", "_" and "~" is percent-encoded ("a/b" is sent as
//   "a%2Fb"). The names "", "." and ".." are refused before any request (they would name
//   another resource): getProperty fails with OptionalError<URL>::empty.
// - Failures are the network layer's errors unchanged; a body of getAllProperties() that is
//   not JSON fails with DecodingError::dataCorrupted, JSON that is not an object with
//   OptionalError<PropertiesDictionary>::unexpectedNilError.
//
//   properties->getBoolProperty("tiravelOnboarded")->success(OperationQueue::main(), [](bool done) { ... });

#include <map>
#include <memory>
#include <string>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/HTTP/HTTPMethod.h"

namespace lx::services {

class AppService;
class BackendEnvironment;

// Every property as the server sent it: names to JSON values of any kind.
using PropertiesDictionary = std::map<std::string, nlohmann::json>;

class PropertiesService {
 public:
  virtual ~PropertiesService() = default;

  // The property's value: the whole answer body as UTF-8 text, unchanged (no JSON decoding).
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<std::string>> getProperty(const std::string& name) = 0;
  // Stores the property's value; the answer's body is not read.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setProperty(const std::string& name,
                                                                             const std::string& value) = 0;
  // Every property of the user.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<PropertiesDictionary>> getAllProperties() = 0;

  // getProperty, then on the main operation queue: true exactly for the text "true" (any
  // other text, "True" and "" included, gives false). A failed read passes on.
  [[nodiscard]] std::shared_ptr<foundation::LXTask<bool>> getBoolProperty(const std::string& name);
  // setProperty with "true" or "false".
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setBoolProperty(const std::string& name, bool value);
};

class PropertiesServiceImpl final : public PropertiesService {
 public:
  // Requests go to the environment's propertiesServiceBaseURL: GET <base>/<name>, POST
  // <base>/ with {"<name>": "<value>"}, GET <base>/.
  PropertiesServiceImpl(std::shared_ptr<network::NetworkService> networkService, std::shared_ptr<AppService> appService,
                        std::shared_ptr<const BackendEnvironment> backendEnvironment);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<std::string>> getProperty(const std::string& name) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setProperty(const std::string& name,
                                                                     const std::string& value) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<PropertiesDictionary>> getAllProperties() override;

 private:
  // Builds the requests, fixed at construction.
  struct RequestFactory {
    std::shared_ptr<const BackendEnvironment> backendEnvironment;
    std::shared_ptr<AppService> appService;

    [[nodiscard]] platform::network::URLRequest make(network::HTTPMethod method,
                                                     const platform::foundation::URL& url) const;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::services
