#include "LXNetwork/GenericNetworkService/NetworkService.h"

#include "LXNetwork/GenericNetworkService/BackgroundUploadService.h"
#include "LXNetwork/GenericNetworkService/TrackableNetworkService.h"

namespace lx::network {

using foundation::LXTask;
using foundation::Result;

void NetworkService::load(const URLRequest& request, LoadCompletion completion) { load(request, nullptr, std::move(completion)); }

void NetworkService::authorizeAndLoad(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion) {
  authorizeAndLoad(request, std::move(delegate),
                   AuthorizeAndLoadCompletion([completion = std::move(completion)](const URLRequest&, Result<NetworkResponse> result) {
                     completion(std::move(result));
                   }));
}

void NetworkService::authorizeAndLoad(const URLRequest& request, LoadCompletion completion) {
  authorizeAndLoad(request, nullptr, std::move(completion));
}

std::shared_ptr<LXTask<NetworkResponse>> NetworkService::load(const URLRequest& request) {
  return LXTask<NetworkResponse>::startAsync([&](LXTask<NetworkResponse>::Completion finish) {
    load(request, nullptr, LoadCompletion(std::move(finish)));
  });
}

std::shared_ptr<LXTask<NetworkResponse>> NetworkService::authorizeAndLoad(const URLRequest& request) {
  return LXTask<NetworkResponse>::startAsync([&](LXTask<NetworkResponse>::Completion finish) {
    authorizeAndLoad(request, nullptr, LoadCompletion(std::move(finish)));
  });
}

std::shared_ptr<LXTask<void>> NetworkService::loadVoid(const URLRequest& request) {
  return analyzeNetworkResponse(load(request))->map<void>(platform::foundation::OperationQueue::main(), [](const NetworkResponse&) {});
}

std::shared_ptr<LXTask<void>> NetworkService::authorizeAndLoadVoid(const URLRequest& request) {
  return analyzeNetworkResponse(authorizeAndLoad(request))
      ->map<void>(platform::foundation::OperationQueue::main(), [](const NetworkResponse&) {});
}

std::shared_ptr<NetworkService> NetworkService::trackable(std::shared_ptr<NetworkServiceTracker> tracker) {
  return std::make_shared<TrackableNetworkService>(shared_from_this(), std::move(tracker));
}

std::shared_ptr<LXTask<void>> BackgroundUploadService::authorizeAndUpload(const platform::foundation::URL& file,
                                                                          const platform::network::URLRequest& request) {
  return LXTask<void>::startAsync([&](LXTask<void>::Completion finish) { authorizeAndUpload(file, request, Completion(std::move(finish))); });
}

std::shared_ptr<LXTask<void>> BackgroundUploadService::authorizeAndUpload(const platform::foundation::Data& data,
                                                                          const platform::network::URLRequest& request) {
  return LXTask<void>::startAsync([&](LXTask<void>::Completion finish) { authorizeAndUpload(data, request, Completion(std::move(finish))); });
}

TrackableNetworkService::TrackableNetworkService(std::shared_ptr<NetworkService> networkService,
                                                 std::shared_ptr<NetworkServiceTracker> tracker)
    : networkService_(std::move(networkService)), tracker_(std::move(tracker)) {}

void TrackableNetworkService::load(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion) {
  std::weak_ptr<NetworkService> weakSelf = weak_from_this();
  networkService_->load(request, std::move(delegate),
                        [weakSelf, request, completion = std::move(completion)](Result<NetworkResponse> result) {
                          if (auto self = std::static_pointer_cast<TrackableNetworkService>(weakSelf.lock())) {
                            self->tracker_->track(request, result);
                          }
                          completion(std::move(result));
                        });
}

void TrackableNetworkService::authorizeAndLoad(const URLRequest& request, TaskDelegate delegate,
                                               AuthorizeAndLoadCompletion completion) {
  std::weak_ptr<NetworkService> weakSelf = weak_from_this();
  networkService_->authorizeAndLoad(
      request, std::move(delegate),
      AuthorizeAndLoadCompletion([weakSelf, completion = std::move(completion)](const URLRequest& sent, Result<NetworkResponse> result) {
        if (auto self = std::static_pointer_cast<TrackableNetworkService>(weakSelf.lock())) self->tracker_->track(sent, result);
        completion(sent, std::move(result));
      }));
}

}  // namespace lx::network
