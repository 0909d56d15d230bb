#include "LXOAuth2/Authentication/OAuth2AuthenticationServiceRetryPolicy.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "Authentication/AuthJSONCoding.h"

namespace lx::oauth2 {

namespace {

constexpr const char* kUserNotAuthorized = "user_not_authorized";

}  // namespace

std::string AuthenticationErrorInfo::errorDescriptionDetails() const { return "{ message: " + message + " }"; }

std::shared_ptr<const AuthenticationErrorInfo> AuthenticationErrorInfo::decode(const platform::foundation::Data& body) {
  const nlohmann::json json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (json.is_discarded()) return nullptr;
  try {
    return std::make_shared<const AuthenticationErrorInfo>(json.get<AuthenticationErrorInfo>());
  } catch (...) {
    return nullptr;
  }
}

void to_json(nlohmann::json& json, const AuthenticationErrorInfo& info) { json = nlohmann::json{{"error", info.message}}; }

void from_json(const nlohmann::json& json, AuthenticationErrorInfo& info) {
  info.message = authjson::requireString(json, "error");
}

std::shared_ptr<CallerCredentialedRequests> CallerCredentialedRequests::shared() {
  static const auto registry = std::make_shared<CallerCredentialedRequests>();
  return registry;
}

CallerCredentialedRequests::Registration::Registration(std::shared_ptr<CallerCredentialedRequests> registry,
                                                       platform::network::URLRequest request)
    : registry_(std::move(registry)), request_(std::move(request)) {
  std::lock_guard lock(registry_->mutex_);
  registry_->requests_.push_back(request_);
}

CallerCredentialedRequests::Registration::~Registration() { registry_->remove(request_); }

std::shared_ptr<CallerCredentialedRequests::Registration> CallerCredentialedRequests::registerRequest(
    std::shared_ptr<CallerCredentialedRequests> registry, const platform::network::URLRequest& request) {
  return std::make_shared<Registration>(std::move(registry), request);
}

bool CallerCredentialedRequests::contains(const platform::network::URLRequest& request) const {
  std::lock_guard lock(mutex_);
  return std::find(requests_.begin(), requests_.end(), request) != requests_.end();
}

std::size_t CallerCredentialedRequests::count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void CallerCredentialedRequests::remove(const platform::network::URLRequest& request) {
  std::lock_guard lock(mutex_);
  const auto found = std::find(requests_.begin(), requests_.end(), request);
  if (found != requests_.end()) requests_.erase(found);
}

OAuth2AuthenticationServiceRetryPolicy::OAuth2AuthenticationServiceRetryPolicy(
    std::shared_ptr<network::RetryPolicy> childRetryPolicy, std::shared_ptr<CallerCredentialedRequests> callerCredentialedRequests)
    : childRetryPolicy_(std::move(childRetryPolicy)), callerCredentialedRequests_(std::move(callerCredentialedRequests)) {}

network::RetryAction OAuth2AuthenticationServiceRetryPolicy::resolveRetryAction(
    const network::URLRequest& request, const network::NetworkResponse& networkResponse) {
  if (network::networkError(networkResponse.response->statusCode()) == network::NetworkError::unauthorized) {
    if (networkResponse.data) {
      const auto info = AuthenticationErrorInfo::decode(*networkResponse.data);
      if (info && info->message != kUserNotAuthorized) return network::RetryAction::endRetry(networkResponse);
    }
    // Only our own token can be refreshed; a caller's token that is refused stays refused.
    if (callerCredentialedRequests_ && callerCredentialedRequests_->contains(request)) {
      return network::RetryAction::endRetry(networkResponse);
    }
  }
  return guarded(request, childRetryPolicy_->resolveRetryAction(request, networkResponse));
}

network::RetryAction OAuth2AuthenticationServiceRetryPolicy::resolveRetryAction(const network::URLRequest& request,
                                                                               const foundation::Error& error) {
  return guarded(request, childRetryPolicy_->resolveRetryAction(request, error));
}

void OAuth2AuthenticationServiceRetryPolicy::tokenRefreshDidFail(const network::URLRequest& request) {
  if (auto* aware = dynamic_cast<TokenRefreshAwareRetryPolicy*>(childRetryPolicy_.get())) {
    aware->tokenRefreshDidFail(request);
  }
}

network::RetryAction OAuth2AuthenticationServiceRetryPolicy::guarded(const network::URLRequest& request,
                                                                    network::RetryAction action) const {
  const auto* refresh = std::get_if<network::RetryAction::WithTokenRefresh>(&action.value);
  if (refresh == nullptr || !callerCredentialedRequests_ || !callerCredentialedRequests_->contains(request)) return action;
  return network::RetryAction::endRetry(refresh->response);
}

}  // namespace lx::oauth2
