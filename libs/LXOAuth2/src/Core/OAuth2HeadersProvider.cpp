#include "LXOAuth2/Core/OAuth2HeadersProvider.h"

#include <utility>

namespace lx::oauth2 {

using network::HTTPHeaderName;
using network::HTTPHeaders;

OAuth2HeadersProviderImpl::OAuth2HeadersProviderImpl(std::shared_ptr<const OAuth2ClientEnvironment> clientEnvironment,
                                                     std::optional<std::string> lexivoltaEnrollmentToken)
    : clientEnvironment_(std::move(clientEnvironment)), lexivoltaEnrollmentToken_(std::move(lexivoltaEnrollmentToken)) {}

const HTTPHeaders& OAuth2HeadersProviderImpl::staticHeaders() {
  std::call_once(staticHeadersOnce_, [this] {
    staticHeaders_.set(HTTPHeaderName::clientType(), clientEnvironment_->clientType());
    staticHeaders_.set(HTTPHeaderName::clientVersion(), clientEnvironment_->currentBundleVersion());
    staticHeaders_.set(HTTPHeaderName::containerID(), clientEnvironment_->containerID());
    if (auto origin = clientEnvironment_->origin()) staticHeaders_.set(HTTPHeaderName::origin(), *origin);
  });
  return staticHeaders_;
}

HTTPHeaders OAuth2HeadersProviderImpl::getHTTPHeaders() {
  HTTPHeaders headers = staticHeaders();
  if (lexivoltaEnrollmentToken_) {
    headers.set(HTTPHeaderName::lexivoltaAuthPolicy(),
                network::HTTPHeaderKnownValues::enrollmentToken(*lexivoltaEnrollmentToken_));
  }
  return headers;
}

HTTPHeaders OAuth2HeadersProviderImpl::getCommonHTTPHeaders() { return getHTTPHeaders(); }

HTTPHeaders OAuth2HeadersProviderImpl::getCommonWSSHeaders() { return getHTTPHeaders(); }

}  // namespace lx::oauth2
