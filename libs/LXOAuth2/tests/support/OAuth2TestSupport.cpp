#include "support/OAuth2TestSupport.h"

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Logging/Logger.h"
#include "Network/URLSession.h"

namespace lx::oauth2::testing {

namespace {
platform::foundation::URL urlOf(const std::string& text) {
  auto url = platform::foundation::URL::fromString(text);
  if (!url) foundation::fatalError("Test URL does not parse");
  return *url;
}
}  // namespace

TestURLEnvironment::TestURLEnvironment(const std::string& base)
    : authServiceURLValue(urlOf(base)),
      unifiedSigninURLValue(urlOf(base + "/signin")),
      unifiedSignupURLValue(urlOf(base + "/signup")),
      businessJoinRedirectURLValue(urlOf(base + "/business/join")),
      sessionTransferInitiateURLValue(urlOf(base + "/session-transfer/initiate")) {}

nlohmann::json TokenAnswer::json() const {
  nlohmann::json json = {{"access_token", accessToken}, {"refresh_token", refreshToken}, {"expires_in", expiresIn}};
  if (refreshTokenExpiresIn) json["refresh_token_expires_in"] = *refreshTokenExpiresIn;
  if (deviceID) json["device_id"] = *deviceID;
  if (rti) json["rti"] = *rti;
  return json;
}

std::string nativeSignonAnswerBody(const TokenAnswer& answer, const std::string& action) {
  return nlohmann::json{{"token_response", answer.json()}, {"action", action}}.dump();
}

std::shared_ptr<network::NetworkServiceImpl> makeTestNetworkService(std::shared_ptr<network::RequestAuthorizer> authorizer) {
  if (!authorizer) authorizer = std::make_shared<PassThroughAuthorizer>();
  auto session = platform::network::URLSession::make(
      platform::network::URLSessionConfiguration::ephemeralSessionConfiguration());
  return std::make_shared<network::NetworkServiceImpl>(std::move(session), std::move(authorizer),
                                                       platform::foundation::DispatchQueue::main(),
                                                       foundation::Logger(foundation::Logger::Name::network()));
}

}  // namespace lx::oauth2::testing
