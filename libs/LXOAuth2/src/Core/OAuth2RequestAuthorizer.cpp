#include "LXOAuth2/Core/OAuth2RequestAuthorizer.h"

#include <algorithm>
#include <utility>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/FoundationExtensions/DataDigests.h"
#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/FoundationExtensions/URLQueryParameters.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"

namespace lx::oauth2 {

using network::URLRequest;
using platform::foundation::Data;

namespace {

constexpr std::size_t rememberedTokens = 4;

Data tokenDigest(std::string_view token) { return foundation::sha256(platform::foundation::dataFromString(token)); }

}  // namespace

OAuth2RequestAuthorizer::OAuth2RequestAuthorizer(std::shared_ptr<OAuth2CredentialsProvider> oauth2CredentialsProvider,
                                                 std::shared_ptr<OAuth2URLRequestSigner> requestSigner)
    : requestSigner_(std::move(requestSigner)), oauth2CredentialsProvider_(std::move(oauth2CredentialsProvider)) {}

void OAuth2RequestAuthorizer::authorize(const URLRequest& request, const Callback& callback) {
  std::weak_ptr<OAuth2RequestAuthorizer> weakSelf = weak_from_this();
  oauth2CredentialsProvider_->getOAuth2Credentials(
      [weakSelf, request, callback](foundation::Result<OAuth2Credentials> credentials) {
        platform::foundation::DispatchQueue::main().async(
            [weakSelf, request, callback, credentials = std::move(credentials)]() {
              auto self = weakSelf.lock();
              if (!self) {
                callback(foundation::Error(network::NetworkServiceError(
                    network::NetworkServiceError::networkServiceDeallocatedWhileAuthorize{request})));
                return;
              }
              if (credentials.isFailure()) {
                callback(*credentials.error());
                return;
              }
              const std::string& accessToken = credentials.get().accessToken;
              URLRequest signedRequest = self->requestSigner_->sign(request, accessToken);
              self->rememberToken(accessToken);
              callback(std::move(signedRequest));
            });
      });
}

void OAuth2RequestAuthorizer::rememberToken(std::string_view accessToken) {
  Data digest = tokenDigest(accessToken);
  std::lock_guard lock(tokensMutex_);
  if (!signedTokenDigests_.empty() && signedTokenDigests_.back() == digest) return;
  std::erase(signedTokenDigests_, digest);
  signedTokenDigests_.push_back(std::move(digest));
  if (signedTokenDigests_.size() > rememberedTokens) signedTokenDigests_.erase(signedTokenDigests_.begin());
}

bool OAuth2RequestAuthorizer::isSignedByThisAuthorizer(const URLRequest& request) const {
  std::optional<std::string> token;
  if (auto authorization = request.valueForHTTPHeaderField(network::HTTPHeaderName::authorization().rawValue)) {
    static constexpr std::string_view bearer = "Bearer ";
    if (authorization->starts_with(bearer)) token = authorization->substr(bearer.size());
  }
  if (!token) {
    if (auto parameters = foundation::tryQueryParameters(request.url()); parameters.isSuccess()) {
      // The signer appends its item last.
      const auto values = parameters.get().allValues(foundation::URLQueryParameters::KnownParameters::accessToken);
      if (!values.empty()) token = values.back();
    }
  }
  if (!token) return false;
  const Data digest = tokenDigest(*token);
  std::lock_guard lock(tokensMutex_);
  return std::find(signedTokenDigests_.begin(), signedTokenDigests_.end(), digest) != signedTokenDigests_.end();
}

}  // namespace lx::oauth2
