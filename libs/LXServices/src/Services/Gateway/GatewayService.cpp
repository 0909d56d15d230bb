#include "LXServices/Services/Gateway/GatewayService.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXServices/Services/GetSecuritySettings.h"
#include "Services/URLPathText.h"

namespace lx::services {

using foundation::LXTask;
using foundation::Result;
using platform::foundation::Data;
using platform::foundation::URL;
using platform::network::URLRequest;

namespace {

constexpr std::string_view kSnippetsPath = "snippets/v1/snippets/institution/";

Result<URL> appending(const URL& base, std::string_view pathText) {
  auto url = detail::appendingPathText(base, pathText);
  if (!url) return foundation::OptionalError<URL>::unexpectedNilError();
  return *url;
}

// Fails the task at once when its request could not be built.
template <class T, class Load>
std::shared_ptr<LXTask<T>> send(Result<URLRequest> request, Load&& load) {
  if (!request) return LXTask<T>::failure(*request.error());
  return load(request.get());
}

}  // namespace

GatewayService::GatewayService(std::shared_ptr<network::NetworkService> networkService, URL baseURL)
    : networkService_(std::move(networkService)), requestFactory_{std::move(baseURL)} {}

// ---- Requests.

Result<URLRequest> GatewayService::RequestFactory::saveSnippet(const SnippetToSave& snippet,
                                                               std::int64_t institutionID) const {
  const URL url = LX_TRY(appending(baseURL, std::string(kSnippetsPath) + std::to_string(institutionID)));
  auto request = network::makeURLRequest(network::HTTPMethod::post, url, network::HTTPContentType::jsonWithUTF8(),
                                         std::nullopt);
  try {
    nlohmann::json body = {{"name", snippet.name}, {"content", snippet.content}};
    body["hierarchy"] = snippet.hierarchy;
    const std::string text = body.dump();
    request.setHTTPBody(Data(text.begin(), text.end()));
  } catch (const nlohmann::json::exception&) {
    // Text that is not UTF-8 cannot be written as JSON: the request goes without a body.
  }
  return request;
}

Result<URLRequest> GatewayService::RequestFactory::getSnippets(std::int64_t institutionID) const {
  const URL institution = LX_TRY(appending(baseURL, std::string(kSnippetsPath) + std::to_string(institutionID)));
  const URL url = LX_TRY(appending(institution, "with-settings"));
  return network::makeURLRequest(network::HTTPMethod::get, url, std::nullopt, std::nullopt);
}

Result<URLRequest> GatewayService::RequestFactory::getAuthorshipRemoteSettings(const std::string& userID) const {
  const auto segment = detail::pathSegment(userID);
  if (!segment) return foundation::OptionalError<URL>::empty("Invalid user identifier");
  return get("/authorship/v1/user/" + *segment + "/settings");
}

Result<URLRequest> GatewayService::RequestFactory::get(std::string_view path) const {
  const URL url = LX_TRY(appending(baseURL, path));
  return network::makeURLRequest(network::HTTPMethod::get, url, std::nullopt, std::nullopt);
}

// ---- Operations.

std::shared_ptr<LXTask<SecuritySettings>> GatewayService::getSettings() {
  return networkService_
      ->authorizeAndLoadJSON<GetSecuritySettingsResponse>(
          GetSecuritySettingsRequest::all().urlRequest(requestFactory_.baseURL))
      ->template map<SecuritySettings>(platform::foundation::OperationQueue::main(),
                                       [](const GetSecuritySettingsResponse& response) { return SecuritySettings(response); });
}

std::shared_ptr<LXTask<void>> GatewayService::saveSnippet(const std::string& name, const std::string& content,
                                                          std::int64_t institutionID,
                                                          coremodel::Snippet::SnippetHierarchy hierarchy) {
  return send<void>(requestFactory_.saveSnippet({name, content, hierarchy}, institutionID),
                    [this](const URLRequest& request) { return networkService_->authorizeAndLoadVoid(request); });
}

std::shared_ptr<LXTask<coremodel::SnippetsList>> GatewayService::getSnippets(std::int64_t institutionID) {
  return send<coremodel::SnippetsList>(requestFactory_.getSnippets(institutionID), [this](const URLRequest& request) {
    return network::decodeData(network::analyzeNetworkResponse(networkService_->authorizeAndLoad(request)))
        ->decode([](const Data& data) -> Result<coremodel::SnippetsList> {
          nlohmann::json json;
          try {
            json = nlohmann::json::parse(data.begin(), data.end());
          } catch (const nlohmann::json::exception& error) {
            return foundation::DecodingError::dataCorrupted(foundation::CodingContext{{}, error.what()});
          }
          return coremodel::SnippetsList::decode(json);
        });
  });
}

std::shared_ptr<LXTask<AuthorshipRemoteSettings>> GatewayService::getAuthorshipRemoteSettings(const std::string& userID) {
  return send<AuthorshipRemoteSettings>(requestFactory_.getAuthorshipRemoteSettings(userID), [this](const URLRequest& request) {
    return networkService_->authorizeAndLoadJSON<AuthorshipRemoteSettings>(request);
  });
}

std::shared_ptr<LXTask<UserDataSharingSettings>> GatewayService::getUserDataSharingSettings() {
  return send<UserDataSharingSettings>(requestFactory_.get("/privacy/v1/api/data-sharing/user"),
                                       [this](const URLRequest& request) {
                                         return networkService_->authorizeAndLoadJSON<UserDataSharingSettings>(request);
                                       });
}

std::shared_ptr<LXTask<IterableAuthentication>> GatewayService::getUserAuthenticationToken() {
  return send<IterableAuthentication>(requestFactory_.get("/quarn/api/v1/iterable/mobile/access/token"),
                                      [this](const URLRequest& request) {
                                        return networkService_->authorizeAndLoadJSON<IterableAuthentication>(request);
                                      });
}

}  // namespace lx::services
