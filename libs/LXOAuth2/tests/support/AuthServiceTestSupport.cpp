#include "support/AuthServiceTestSupport.h"

#include "Foundation/Date.h"
#include "LXNetwork/HTTP/HTTPHeaders.h"

namespace lx::oauth2::testing {

void BearerAuthorizer::authorize(const network::URLRequest& request, const Callback& callback) {
  ++calls_;
  network::URLRequest signed_ = request;
  signed_.setValueForHTTPHeaderField(network::HTTPHeaderKnownValues::bearer(token_), "Authorization");
  callback(signed_);
}

void ImmediatePolicyRetrier::retryIfNeeded(const platform::foundation::DispatchQueue&, const network::URLRequest& request,
                                           const foundation::Error& error, Completion completion) {
  apply(request, policy_->resolveRetryAction(request, error), std::move(completion));
}

void ImmediatePolicyRetrier::retryIfNeeded(const platform::foundation::DispatchQueue&, const network::URLRequest& request,
                                           const network::NetworkResponse& networkResponse, Completion completion) {
  apply(request, policy_->resolveRetryAction(request, networkResponse), std::move(completion));
}

void ImmediatePolicyRetrier::apply(const network::URLRequest& request, network::RetryAction action,
                                   Completion completion) {
  using network::RetryAction;
  auto service = service_.lock();
  if (std::holds_alternative<RetryAction::WithTokenRefresh>(action.value) && service) {
    ++refreshes_;
    service->authorizeAndLoad(request, std::move(completion));
  } else if (std::holds_alternative<RetryAction::Plain>(action.value) && service) {
    service->load(request, std::move(completion));
  } else if (const auto* refresh = std::get_if<RetryAction::WithTokenRefresh>(&action.value)) {
    completion(refresh->response);
  } else if (const auto* end = std::get_if<RetryAction::EndRetry>(&action.value)) {
    completion(end->response);
  } else if (const auto* fail = std::get_if<RetryAction::Fail>(&action.value)) {
    completion(fail->error);
  } else {
    completion(foundation::Error(foundation::PlatformError("Test", 1)));
  }
}

OAuth2Credentials credentialsWithAccessToken(const std::string& accessToken) {
  return OAuth2Credentials(accessToken, "refresh-" + accessToken,
                           platform::foundation::Date::now().addingTimeInterval(3600));
}

std::optional<int> serverErrorStatus(const foundation::Error& error) {
  const auto* networkError = error.as<network::NetworkServiceError>();
  if (!networkError) return std::nullopt;
  const auto* server = networkError->as<network::NetworkServiceError::serverError>();
  if (!server || !server->response) return std::nullopt;
  return server->response->statusCode();
}

std::optional<std::string> serverErrorDetails(const foundation::Error& error) {
  const auto* networkError = error.as<network::NetworkServiceError>();
  if (!networkError) return std::nullopt;
  const auto* server = networkError->as<network::NetworkServiceError::serverError>();
  if (!server || !server->errorInfo) return std::nullopt;
  return server->errorInfo->errorDescriptionDetails();
}

}  // namespace lx::oauth2::testing
