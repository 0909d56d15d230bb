#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXServices/AppService.h"
#include "LXServices/BackendEnvironment.h"
#include "LXServices/Services/Properties/PropertiesService.h"
#include "Services/URLPathText.h"

namespace lx::services {

using foundation::LXTask;
using platform::foundation::URL;

namespace {

// `url` with "/" at the end of its path (once); query and fragment stay after it.
URL withTrailingSlash(const URL& url) {
  const std::string& text = url.absoluteString();
  const auto end = text.find_first_of("?#");
  std::string path = text.substr(0, end);
  if (!path.empty() && path.back() == '/') return url;
  path += '/';
  if (end != std::string::npos) path += text.substr(end);
  return URL::fromString(path).value_or(url);
}

}  // namespace

// ---- The Boolean forms.

std::shared_ptr<LXTask<bool>> PropertiesService::getBoolProperty(const std::string& name) {
  return getProperty(name)->map(platform::foundation::OperationQueue::main(),
                                [](const std::string& text) { return text == "true"; });
}

std::shared_ptr<LXTask<void>> PropertiesService::setBoolProperty(const std::string& name, bool value) {
  return setProperty(name, value ? "true" : "false");
}

// ---- The client.

PropertiesServiceImpl::PropertiesServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                             std::shared_ptr<AppService> appService,
                                             std::shared_ptr<const BackendEnvironment> backendEnvironment)
    : networkService_(std::move(networkService)),
      requestFactory_{std::move(backendEnvironment), std::move(appService)} {}

platform::network::URLRequest PropertiesServiceImpl::RequestFactory::make(network::HTTPMethod method,
                                                                          const URL& url) const {
  auto request = network::makeURLRequest(method, url, std::nullopt, std::nullopt);
  network::addUserAgent(request, appService->bundleSettings()->preferredUserAgent());
  return request;
}

std::shared_ptr<LXTask<std::string>> PropertiesServiceImpl::getProperty(const std::string& name) {
  const auto segment = detail::pathSegment(name);
  if (!segment) return LXTask<std::string>::failure(foundation::OptionalError<URL>::empty("Invalid property name"));
  const URL url =
      oauth2::appendingPathComponent(requestFactory_.backendEnvironment->propertiesServiceBaseURL(), *segment);
  return network::analyzeAndDecodeString(
      networkService_->authorizeAndLoad(requestFactory_.make(network::HTTPMethod::get, url)));
}

std::shared_ptr<LXTask<void>> PropertiesServiceImpl::setProperty(const std::string& name, const std::string& value) {
  auto request = requestFactory_.make(
      network::HTTPMethod::post, withTrailingSlash(requestFactory_.backendEnvironment->propertiesServiceBaseURL()));
  try {
    nlohmann::json body = nlohmann::json::object();
    body[name] = value;
    request.setHTTPBody(platform::foundation::dataFromString(body.dump()));
  } catch (const nlohmann::json::exception&) {
    // Text that is not UTF-8 cannot be written as JSON: the request goes without a body.
  }
  network::setHTTPContentType(request, network::HTTPContentType::jsonWithUTF8());
  return networkService_->authorizeAndLoadVoid(request);
}

std::shared_ptr<LXTask<PropertiesDictionary>> PropertiesServiceImpl::getAllProperties() {
  const auto request = requestFactory_.make(
      network::HTTPMethod::get, withTrailingSlash(requestFactory_.backendEnvironment->propertiesServiceBaseURL()));
  return network::analyzeAndDecodeData(networkService_->authorizeAndLoad(request))
      ->decode([](const platform::foundation::Data& data) -> foundation::Result<PropertiesDictionary> {
        nlohmann::json parsed;
        try {
          parsed = nlohmann::json::parse(data.begin(), data.end());
        } catch (const nlohmann::json::exception& error) {
          return foundation::DecodingError::dataCorrupted(foundation::CodingContext{{}, error.what()});
        }
        if (!parsed.is_object()) return foundation::OptionalError<PropertiesDictionary>::unexpectedNilError();
        PropertiesDictionary properties;
        for (auto& [key, value] : parsed.items()) properties.emplace(key, std::move(value));
        return properties;
      });
}

}  // namespace lx::services
