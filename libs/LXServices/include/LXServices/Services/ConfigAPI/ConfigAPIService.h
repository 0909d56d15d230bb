#pragma once

// The client of the configuration service, seen by each consumer through its own narrow
// interface: the dialect storage, the generative-assistant settings and the suggestion-bundle
// settings.
//
// Guarantees of ConfigAPIServiceImpl:
// - Immutable after construction; callable from any thread. One request per call: no cache,
//   no retry, no sharing of concurrent calls.
// - Every failure is the failure of the returned task, with the network layer's error
//   unchanged (a status outside 200 to 299, a missing body, a transport error) or the
//   records' decoding error. Nothing is logged.
// - The writes complete on the main operation queue (the network service's no-value form).
//
//   configAPI->getTiravelSettings()->success(OperationQueue::main(), [](const TiravelSettings& s) { show(s); });

#include <memory>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXServices/Services/ConfigAPI/ConfigAPISettings.h"

namespace lx::services {

class BackendEnvironment;

class DialectConfigAPIService {
 public:
  virtual ~DialectConfigAPIService() = default;
  // GET "/api/configuration/language/v1/settings".
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<DialectSettings>> getDialectSettings() = 0;
};

class TiravelConfigAPIService {
 public:
  virtual ~TiravelConfigAPIService() = default;
  // GET "/api/configuration/tiravel/v1/settings".
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<TiravelSettings>> getTiravelSettings() = 0;
  // POST of the update to the same path; the answer's body is not read.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setTiravelSettings(
      const TiravelSettingsUpdate& update) = 0;
};

class SuggestionBundlesConfigAPIService {
 public:
  virtual ~SuggestionBundlesConfigAPIService() = default;
  // GET "/api/configuration/suggestion-bundles/v1/settings".
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<SuggestionBundlesSettings>>
  getSuggestionBundlesSettings() = 0;
  // POST of the update to the same path; the answer's body is not read.
  [[nodiscard]] virtual std::shared_ptr<foundation::LXTask<void>> setSuggestionBundlesSettings(
      const SuggestionBundlesSettingsUpdate& update) = 0;
};

class ConfigAPIServiceImpl final : public DialectConfigAPIService,
                                   public TiravelConfigAPIService,
                                   public SuggestionBundlesConfigAPIService {
 public:
  // Requests go to the environment's capiHTTPsURL with the paths above, authorized by
  // `networkService`.
  ConfigAPIServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                       std::shared_ptr<const BackendEnvironment> backendEnvironment);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<DialectSettings>> getDialectSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<TiravelSettings>> getTiravelSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setTiravelSettings(
      const TiravelSettingsUpdate& update) override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<SuggestionBundlesSettings>> getSuggestionBundlesSettings() override;
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> setSuggestionBundlesSettings(
      const SuggestionBundlesSettingsUpdate& update) override;

 private:
  // Builds the requests from the environment, fixed at construction.
  struct RequestFactory {
    std::shared_ptr<const BackendEnvironment> backendEnvironment;

    [[nodiscard]] platform::network::URLRequest makeGet(const char* path) const;
    [[nodiscard]] platform::network::URLRequest makePost(const char* path, const nlohmann::json& body) const;
  };

  std::shared_ptr<network::NetworkService> networkService_;
  RequestFactory requestFactory_;
};

}  // namespace lx::services
