#include "LXServices/Services/StyleGuideService.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/Optional.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXOAuth2/Core/OAuth2Environments.h"
#include "LXServices/AppService.h"
#include "LXServices/BackendEnvironment.h"
#include "Services/URLPathText.h"

namespace lx::services {

using coremodel::JSONDecoder;
using coremodel::StyleGuideList;
using coremodel::StyleGuideRule;
using foundation::LXTask;
using foundation::Result;
using platform::foundation::Data;
using platform::foundation::URL;

namespace {

std::string_view textOf(const Data& data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

std::string institutionPath(std::int64_t institutionID) {
  return "/vocra/v1/institution/" + std::to_string(institutionID) + "/sg";
}

// The authorised GET's body, read on the background queue.
template <class T, class Decode>
std::shared_ptr<LXTask<T>> loadJSON(network::NetworkService& service, const platform::network::URLRequest& request,
                                    Decode decode) {
  return network::decodeData(network::analyzeNetworkResponse(service.authorizeAndLoad(request)))
      ->template decode<T>(std::move(decode));
}

}  // namespace

StyleGuideServiceImpl::StyleGuideServiceImpl(std::shared_ptr<network::NetworkService> networkService,
                                             std::shared_ptr<AppService> appService,
                                             std::shared_ptr<const BackendEnvironment> backendEnvironment)
    : networkService_(std::move(networkService)),
      requestFactory_{std::move(backendEnvironment), std::move(appService)} {}

platform::network::URLRequest StyleGuideServiceImpl::RequestFactory::getStyleGuides(std::int64_t institutionID) const {
  const URL url =
      oauth2::appendingPathComponent(backendEnvironment->gatewayServiceBaseURL(), institutionPath(institutionID));
  return network::makeURLRequest(network::HTTPMethod::get, url, std::nullopt, std::nullopt);
}

std::optional<platform::network::URLRequest> StyleGuideServiceImpl::RequestFactory::getRules(
    std::int64_t institutionID, const std::string& styleGuideID) const {
  const auto segment = detail::pathSegment(styleGuideID);
  if (!segment) return std::nullopt;
  const URL url = oauth2::appendingPathComponent(backendEnvironment->gatewayServiceBaseURL(),
                                                 institutionPath(institutionID) + "/" + *segment + "/rules");
  return network::makeURLRequest(network::HTTPMethod::get, url, std::nullopt, std::nullopt);
}

std::shared_ptr<LXTask<StyleGuideList>> StyleGuideServiceImpl::getStyleGuides(std::int64_t institutionID) {
  return loadJSON<StyleGuideList>(*networkService_, requestFactory_.getStyleGuides(institutionID),
                                  [decoder = coremodel::StyleGuide::decoder()](const Data& data) -> Result<StyleGuideList> {
                                    const nlohmann::json json = LX_TRY(decoder.parse(textOf(data)));
                                    return StyleGuideList::decode(json, decoder);
                                  });
}

std::shared_ptr<LXTask<std::vector<StyleGuideRule>>> StyleGuideServiceImpl::getRules(std::int64_t institutionID,
                                                                                      const std::string& styleGuideID) {
  const auto request = requestFactory_.getRules(institutionID, styleGuideID);
  if (!request) {
    return LXTask<std::vector<StyleGuideRule>>::failure(
        foundation::OptionalError<URL>::empty("Invalid style guide identifier"));
  }
  return loadJSON<std::vector<StyleGuideRule>>(
      *networkService_, *request, [](const Data& data) -> Result<std::vector<StyleGuideRule>> {
        const nlohmann::json json = LX_TRY(JSONDecoder().parse(textOf(data)));
        return StyleGuideRule::decodeList(json);
      });
}

}  // namespace lx::services
