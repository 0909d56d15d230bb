#include "LXServices/Services/Authorship/AuthorshipReportService.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXServices/BackendEnvironment.h"
#include "LXServices/Services/Authorship/AuthorshipRemoteSettings.h"
#include "Services/JSONObjectReader.h"
#include "Services/URLPathText.h"

namespace lx::services {

using foundation::LXTask;
using foundation::Result;
using platform::foundation::URL;

void from_json(const nlohmann::json& json, AuthorshipReportServiceImpl::UploadResponse& response) {
  const detail::JSONObjectReader reader(json, {});
  response.reportID = reader.string("reportId");
  response.documentID = reader.string("documentId");
}

AuthorshipReportServiceImpl::AuthorshipReportServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                                         const BackendEnvironment& backendEnvironment)
    : networkService_(std::move(networkService)),
      requestFactory_{backendEnvironment.gatewayServiceBaseURL()},
      baseURL_(backendEnvironment.authorshipServiceBaseURL()) {}

platform::network::URLRequest AuthorshipReportServiceImpl::RequestFactory::upload(
    const AuthorshipReportUploadPayload& payload) const {
  const URL url = oauth2::appendingPathComponent(oauth2::appendingPathComponent(baseURL, "/authorship/v1"), "/upload");
  auto request = network::makeURLRequest(network::HTTPMethod::post, url, std::nullopt, std::nullopt);
  network::setHTTPContentType(request, network::HTTPContentType::jsonWithUTF8());
  // A payload that cannot be encoded goes without a body; the server's answer decides.
  if (auto body = encodeUploadBody(payload)) request.setHTTPBody(std::move(body).get());
  return request;
}

std::shared_ptr<LXTask<URL>> AuthorshipReportServiceImpl::generateReport(const AuthorshipReportUploadPayload& payload) {
  return networkService_->authorizeAndLoadJSON<UploadResponse>(requestFactory_.upload(payload))
      ->template map<URL>(platform::foundation::OperationQueue::main(),
                          [baseURL = baseURL_](const UploadResponse& response) -> Result<URL> {
                            const auto segment = detail::pathSegment(response.reportID);
                            if (!segment) return foundation::OptionalError<URL>::empty("Invalid report identifier");
                            return oauth2::appendingPathComponent(baseURL, "report-generate/" + *segment);
                          });
}

}  // namespace lx::services

lx::services::AuthorshipRemoteSettings nlohmann::adl_serializer<lx::services::AuthorshipRemoteSettings>::from_json(
    const nlohmann::json& json) {
  const lx::services::detail::JSONObjectReader reader(json, {});
  return {reader.boolean("isAvailable")};
}
