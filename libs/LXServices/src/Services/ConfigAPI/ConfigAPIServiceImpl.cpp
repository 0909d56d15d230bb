#include <nlohmann/json.hpp>

#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXServices/BackendEnvironment.h"
#include "LXServices/Services/ConfigAPI/ConfigAPIService.h"

namespace lx::services {

namespace {
constexpr const char* kLanguagePath = "/api/configuration/language/v1/settings";
constexpr const char* kTiravelPath = "/api/configuration/tiravel/v1/settings";
constexpr const char* kSuggestionBundlesPath = "/api/configuration/suggestion-bundles/v1/settings";
}  // namespace

ConfigAPIServiceImpl::ConfigAPIServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                           std::shared_ptr<const BackendEnvironment> backendEnvironment)
    : networkService_(std::move(networkService)), requestFactory_{std::move(backendEnvironment)} {}

platform::network::URLRequest ConfigAPIServiceImpl::RequestFactory::makeGet(const char* path) const {
  return network::makeURLRequest(network::HTTPMethod::get,
                                 oauth2::appendingPathComponent(backendEnvironment->capiHTTPsURL(), path), std::nullopt,
                                 std::nullopt);
}

platform::network::URLRequest ConfigAPIServiceImpl::RequestFactory::makePost(const char* path,
                                                                             const nlohmann::json& body) const {
  auto request = network::makeURLRequest(network::HTTPMethod::post,
                                         oauth2::appendingPathComponent(backendEnvironment->capiHTTPsURL(), path),
                                         std::nullopt, std::nullopt);
  try {
    request.setHTTPBody(platform::foundation::dataFromString(body.dump()));
  } catch (const nlohmann::json::exception&) {
    // A body that cannot be written is left out; the server answers the empty request.
  }
  network::setHTTPContentType(request, network::HTTPContentType::jsonWithUTF8());
  return request;
}

std::shared_ptr<foundation::LXTask<DialectSettings>> ConfigAPIServiceImpl::getDialectSettings() {
  return networkService_->authorizeAndLoadJSON<DialectSettings>(requestFactory_.makeGet(kLanguagePath));
}

std::shared_ptr<foundation::LXTask<TiravelSettings>> ConfigAPIServiceImpl::getTiravelSettings() {
  return networkService_->authorizeAndLoadJSON<TiravelSettings>(requestFactory_.makeGet(kTiravelPath));
}

std::shared_ptr<foundation::LXTask<void>> ConfigAPIServiceImpl::setTiravelSettings(
    const TiravelSettingsUpdate& update) {
  return networkService_->authorizeAndLoadVoid(requestFactory_.makePost(kTiravelPath, update));
}

std::shared_ptr<foundation::LXTask<SuggestionBundlesSettings>> ConfigAPIServiceImpl::getSuggestionBundlesSettings() {
  return networkService_->authorizeAndLoadJSON<SuggestionBundlesSettings>(
      requestFactory_.makeGet(kSuggestionBundlesPath));
}

std::shared_ptr<foundation::LXTask<void>> ConfigAPIServiceImpl::setSuggestionBundlesSettings(
    const SuggestionBundlesSettingsUpdate& update) {
  return networkService_->authorizeAndLoadVoid(requestFactory_.makePost(kSuggestionBundlesPath, update));
}

}  // namespace lx::services
