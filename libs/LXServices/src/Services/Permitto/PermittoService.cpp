#include "LXServices/Services/Permitto/PermittoService.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "Services/JSONObjectReader.h"

namespace lx::services {

using platform::foundation::URL;
using platform::foundation::URLQueryItem;

PermittoServiceImpl::PermittoServiceImpl(std::shared_ptr<network::NetworkService> networkService, URL baseURL)
    : networkService_(std::move(networkService)), requestFactory_{std::move(baseURL)} {}

platform::network::URLRequest PermittoServiceImpl::RequestFactory::getPermitto(
    const std::vector<Permitto::Feature>& features) const {
  std::vector<URLQueryItem> items;
  std::unordered_set<Permitto::Feature> seen;
  for (const auto& feature : features) {
    if (seen.insert(feature).second) items.push_back({"features", feature.rawValue});
  }
  URL url = oauth2::appendingPathComponent(baseURL, "permitto/api/v1/permitto");
  if (!items.empty()) {
    std::vector<URLQueryItem> query = foundation::queryItems(url).value_or(std::vector<URLQueryItem>());
    query.insert(query.end(), items.begin(), items.end());
    foundation::setQueryItems(url, query);
  }
  auto request = network::makeURLRequest(network::HTTPMethod::get, url, std::nullopt, std::nullopt);
  network::modifyHTTPHeaders(request, [](network::HTTPHeaders& headers) {
    headers.set(network::HTTPHeaderName::accept(), network::HTTPContentType::jsonWithUTF8().rawValue);
  });
  return request;
}

std::shared_ptr<foundation::LXTask<Permitto::Permitto>> PermittoServiceImpl::getPermitto(
    const std::vector<Permitto::Feature>& features) {
  return networkService_->authorizeAndLoadJSON<GetPermittoResponse>(requestFactory_.getPermitto(features))
      ->template map<Permitto::Permitto>(platform::foundation::OperationQueue::main(),
                                         [](const GetPermittoResponse& response) { return response.permitto; });
}

}  // namespace lx::services

lx::services::GetPermittoResponse nlohmann::adl_serializer<lx::services::GetPermittoResponse>::from_json(
    const nlohmann::json& json) {
  const lx::services::detail::JSONObjectReader reader(json, {});
  const nlohmann::json& record = reader.required("permitto", "Permitto");
  if (!record.is_object()) lx::services::detail::throwTypeMismatch("Dictionary", record, reader.pathFor("permitto"));
  return {adl_serializer<lx::services::Permitto::Permitto>::from_json(record)};
}
