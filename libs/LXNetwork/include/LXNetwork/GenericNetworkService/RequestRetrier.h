#pragma once

// The retry hook: after every load the network service hands the outcome to a retrier, which
// owns the load's completion from then on and may send the request again. The retrier and its
// policies come from the sign-in subsystem; this library imposes no limit of its own.

#include <functional>
#include <memory>
#include <variant>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "Network/URLRequest.h"

namespace lx::network {

using platform::network::URLRequest;

class RequestRetrier {
 public:
  using Completion = std::function<void(foundation::Result<NetworkResponse>)>;
  virtual ~RequestRetrier() = default;
  // A transport error. The retrier calls `completion` exactly once, with the final result.
  virtual void retryIfNeeded(const platform::foundation::DispatchQueue& queue, const URLRequest& request,
                             const foundation::Error& error, Completion completion) = 0;
  // A response of any status; the same duty.
  virtual void retryIfNeeded(const platform::foundation::DispatchQueue& queue, const URLRequest& request,
                             const NetworkResponse& networkResponse, Completion completion) = 0;
};

// What a retry policy answers.
class RetryAction {
 public:
  // After the delay, refresh the credentials and send the request again through
  // authorize-and-load; when the refresh fails, deliver the response.
  struct WithTokenRefresh {
    double delay;
    NetworkResponse response;
  };
  // After the delay, send the request again through load.
  struct Plain {
    double delay;
  };
  // Deliver the response as a success.
  struct EndRetry {
    NetworkResponse response;
  };
  // Deliver the error.
  struct Fail {
    foundation::Error error;
  };

  [[nodiscard]] static RetryAction withTokenRefresh(double delay, NetworkResponse response) {
    return RetryAction(WithTokenRefresh{delay, std::move(response)});
  }
  [[nodiscard]] static RetryAction plain(double delay) { return RetryAction(Plain{delay}); }
  [[nodiscard]] static RetryAction endRetry(NetworkResponse response) { return RetryAction(EndRetry{std::move(response)}); }
  [[nodiscard]] static RetryAction fail(foundation::Error error) { return RetryAction(Fail{std::move(error)}); }

  std::variant<WithTokenRefresh, Plain, EndRetry, Fail> value;

 private:
  explicit RetryAction(std::variant<WithTokenRefresh, Plain, EndRetry, Fail> value) : value(std::move(value)) {}
};

class RetryPolicy {
 public:
  virtual ~RetryPolicy() = default;
  [[nodiscard]] virtual RetryAction resolveRetryAction(const URLRequest& request, const NetworkResponse& networkResponse) = 0;
  [[nodiscard]] virtual RetryAction resolveRetryAction(const URLRequest& request, const foundation::Error& error) = 0;
};

}  // namespace lx::network
