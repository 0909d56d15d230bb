#include "LXOAuth2/Core/OAuth2RetryPolicy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Network/URLError.h"
#include "RequestIdentity.h"

namespace lx::oauth2 {

using network::NetworkResponse;
using network::RetryAction;
using network::URLRequest;

namespace {

RetryProgression standardProgression(bool addJitter) { return RetryProgression::makeStandardProgression(addJitter); }

}  // namespace

// ---- LooseRetryPolicy

LooseRetryPolicy::LooseRetryPolicy(std::shared_ptr<RetryProgressionManager> progressionManager, bool addJitter)
    : progressionManager_(std::move(progressionManager)), addJitter_(addJitter) {}

bool LooseRetryPolicy::isTokenEndpointPost(const URLRequest& request) {
  return request.httpMethod() == "POST" && request.url().path().ends_with("/oauth2/token");
}

bool LooseRetryPolicy::happenedBeforeSending(const foundation::Error& error) {
  namespace codes = platform::network::URLErrorCode;
  if (error->errorDomain() != platform::network::URLError::urlDomain) return false;
  static constexpr std::array<std::int64_t, 16> beforeSending{
      codes::badURL,
      codes::unsupportedURL,
      codes::cannotFindHost,
      codes::cannotConnectToHost,
      -1006,  // DNS lookup failed
      codes::notConnectedToInternet,
      -1018,  // international roaming off
      -1020,  // data not allowed
      -1022,  // app transport security
      codes::secureConnectionFailed,
      -1201,  // server certificate has bad date
      codes::serverCertificateUntrusted,
      -1203,  // server certificate has unknown root
      -1204,  // server certificate not yet valid
      -1205,  // client certificate rejected
      -1206,  // client certificate required
  };
  const std::int64_t code = error->errorCode();
  return std::find(beforeSending.begin(), beforeSending.end(), code) != beforeSending.end();
}

RetryAction LooseRetryPolicy::resolveRetryAction(const URLRequest& request, const NetworkResponse& networkResponse) {
  const auto status = network::networkError(networkResponse.response->statusCode());
  if (status == network::NetworkError::tooManyRequests || status == network::NetworkError::serverError) {
    const bool jitter = addJitter_;
    if (auto descriptor = progressionManager_->nextRetryDescription(request, [jitter] { return standardProgression(jitter); })) {
      return RetryAction::plain(descriptor->delay);
    }
  }
  progressionManager_->resetRetryProgression(request);
  return RetryAction::endRetry(networkResponse);
}

RetryAction LooseRetryPolicy::resolveRetryAction(const URLRequest& request, const foundation::Error& error) {
  // A token request whose answer was lost may already have spent its refresh token or code.
  const bool mayResend = !isTokenEndpointPost(request) || happenedBeforeSending(error);
  if (mayResend) {
    const bool jitter = addJitter_;
    if (auto descriptor = progressionManager_->nextRetryDescription(request, [jitter] { return standardProgression(jitter); })) {
      return RetryAction::plain(descriptor->delay);
    }
  }
  progressionManager_->resetRetryProgression(request);
  return RetryAction::fail(error);
}

// ---- OAuth2RetryPolicy

struct OAuth2RetryPolicy::RetriedSet {
  // By refresh-key hash: the request that asked for the refresh (its own progression is keyed
  // by it).
  std::unordered_map<std::size_t, std::vector<URLRequest>> requests;
  std::size_t count = 0;

  // The request stored under the refresh key of `request`, taken out.
  std::optional<URLRequest> take(std::size_t hash, const URLRequest& request) {
    auto bucket = requests.find(hash);
    if (bucket == requests.end()) return std::nullopt;
    for (auto it = bucket->second.begin(); it != bucket->second.end(); ++it) {
      if (detail::sameRequest(*it, request, true)) {
        URLRequest stored = std::move(*it);
        bucket->second.erase(it);
        if (bucket->second.empty()) requests.erase(bucket);
        --count;
        return stored;
      }
    }
    return std::nullopt;
  }

  [[nodiscard]] bool contains(std::size_t hash, const URLRequest& request) const {
    auto bucket = requests.find(hash);
    if (bucket == requests.end()) return false;
    return std::any_of(bucket->second.begin(), bucket->second.end(),
                       [&](const URLRequest& stored) { return detail::sameRequest(stored, request, true); });
  }
};

OAuth2RetryPolicy::OAuth2RetryPolicy(LooseRetryPolicy looseRetryPolicy,
                                     std::shared_ptr<RetryProgressionManager> progressionManager, bool addJitter)
    : looseRetryPolicy_(std::move(looseRetryPolicy)),
      progressionManager_(std::move(progressionManager)),
      addJitter_(addJitter),
      retriedAfterRefresh_(std::make_unique<RetriedSet>()) {}

OAuth2RetryPolicy::~OAuth2RetryPolicy() = default;

void OAuth2RetryPolicy::setAuthorizedRequestCheck(AuthorizedRequestCheck check) {
  lock_.sync([&] { isAuthorizedRequest_ = std::move(check); });
}

std::size_t OAuth2RetryPolicy::retriedAfterRefreshCount() const {
  return lock_.sync([&] { return retriedAfterRefresh_->count; });
}

void OAuth2RetryPolicy::forgetRefresh(const URLRequest& request) {
  const bool empty = lock_.sync([&] { return retriedAfterRefresh_->count == 0; });
  if (empty) return;
  const std::size_t hash = detail::requestHash(request, true);
  auto stored = lock_.sync([&] { return retriedAfterRefresh_->take(hash, request); });
  // The progression of the 401 that asked for the refresh; the resent request was signed anew
  // and so has progressions of its own.
  if (stored) progressionManager_->resetRetryProgression(*stored);
}

RetryAction OAuth2RetryPolicy::resolveRetryAction(const URLRequest& request, const NetworkResponse& networkResponse) {
  if (!networkResponse.isUnauthorized()) {
    forgetRefresh(request);
    return looseRetryPolicy_.resolveRetryAction(request, networkResponse);
  }

  auto check = lock_.sync([&] { return isAuthorizedRequest_; });
  if (check && !check(request)) {
    // Sent with the caller's own credentials: a refresh of ours would not change them.
    return looseRetryPolicy_.resolveRetryAction(request, networkResponse);
  }

  const std::size_t hash = detail::requestHash(request, true);
  const bool alreadyRetried = lock_.sync([&] { return retriedAfterRefresh_->contains(hash, request); });
  const bool jitter = addJitter_;
  auto descriptor = progressionManager_->nextRetryDescription(request, [jitter] { return standardProgression(jitter); });
  if (!descriptor || alreadyRetried) {
    progressionManager_->resetRetryProgression(request);
    auto stored = lock_.sync([&] { return retriedAfterRefresh_->take(hash, request); });
    if (stored) progressionManager_->resetRetryProgression(*stored);
    return RetryAction::endRetry(networkResponse);
  }
  lock_.sync([&] {
    retriedAfterRefresh_->requests[hash].push_back(request);
    ++retriedAfterRefresh_->count;
  });
  return RetryAction::withTokenRefresh(descriptor->delay, networkResponse);
}

RetryAction OAuth2RetryPolicy::resolveRetryAction(const URLRequest& request, const foundation::Error& error) {
  RetryAction action = looseRetryPolicy_.resolveRetryAction(request, error);
  if (std::holds_alternative<RetryAction::Fail>(action.value)) forgetRefresh(request);
  return action;
}

void OAuth2RetryPolicy::tokenRefreshDidFail(const URLRequest& request) {
  progressionManager_->resetRetryProgression(request);
  forgetRefresh(request);
}

}  // namespace lx::oauth2
