#pragma once

// A network service that reports every finished request, with its result, to a tracker.
//
// Guarantees:
// - track() runs on the thread of the wrapped service's completion, immediately before the
//   caller's completion, with the request as sent (the authorized one after authorization).
// - Completions hold the wrapper weakly: a released wrapper stops tracking, never completing.

#include <memory>

#include "LXNetwork/GenericNetworkService/NetworkService.h"

namespace lx::network {

class NetworkServiceTracker {
 public:
  virtual ~NetworkServiceTracker() = default;
  // Must not block.
  virtual void track(const URLRequest& request, const foundation::Result<NetworkResponse>& response) = 0;
};

// Records nothing.
class NoopNetworkServiceTracker final : public NetworkServiceTracker {
 public:
  void track(const URLRequest&, const foundation::Result<NetworkResponse>&) override {}
};

class TrackableNetworkService final : public NetworkService {
 public:
  TrackableNetworkService(std::shared_ptr<NetworkService> networkService, std::shared_ptr<NetworkServiceTracker> tracker);

  using NetworkService::authorizeAndLoad;
  using NetworkService::load;
  void load(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion) override;
  void authorizeAndLoad(const URLRequest& request, TaskDelegate delegate, AuthorizeAndLoadCompletion completion) override;

 private:
  std::shared_ptr<NetworkService> networkService_;
  std::shared_ptr<NetworkServiceTracker> tracker_;
};

}  // namespace lx::network
