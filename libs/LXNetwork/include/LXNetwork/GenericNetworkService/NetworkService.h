#pragma once

// NetworkService: the HTTP interface of every backend client.
//
// Guarantees:
// - An implementation calls each completion exactly once.
// - The provided forms are built only on the two abstract operations: the future forms
//   finish their task with the completion's result; the JSON, text and no-value forms add the
//   status analysis of NetworkResponseAnalysis.h, so a status outside 200 to 299 never
//   reaches a decoder.
//
//   service->loadJSON<Profile>(request)->success(OperationQueue::main(), [](const Profile& p) { show(p); });

#include <functional>
#include <memory>

#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/LXTaskJSON.h"
#include "LXFoundation/Tasks/Result.h"
#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"
#include "Network/URLRequest.h"
#include "Network/URLSession.h"

namespace lx::network {

using platform::network::URLRequest;

class NetworkServiceTracker;

class NetworkService : public std::enable_shared_from_this<NetworkService> {
 public:
  using TaskDelegate = std::shared_ptr<platform::network::URLSessionTaskDelegate>;
  using LoadCompletion = std::function<void(foundation::Result<NetworkResponse>)>;
  // The request sent (the authorized one, or the caller's when authorization failed) and the
  // result.
  using AuthorizeAndLoadCompletion = std::function<void(const URLRequest&, foundation::Result<NetworkResponse>)>;

  virtual ~NetworkService() = default;

  // Sends `request` unchanged; `delegate` is the task's own delegate, if any.
  virtual void load(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion) = 0;
  // Authorizes `request` with the service's request authorizer, then loads it.
  virtual void authorizeAndLoad(const URLRequest& request, TaskDelegate delegate,
                                AuthorizeAndLoadCompletion completion) = 0;

  // ---- Provided forms.
  void load(const URLRequest& request, LoadCompletion completion);
  // authorizeAndLoad, passing on only the result.
  void authorizeAndLoad(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion);
  void authorizeAndLoad(const URLRequest& request, LoadCompletion completion);

  [[nodiscard]] std::shared_ptr<foundation::LXTask<NetworkResponse>> load(const URLRequest& request);
  [[nodiscard]] std::shared_ptr<foundation::LXTask<NetworkResponse>> authorizeAndLoad(const URLRequest& request);

  // Load, status analysis, body, then T read with its from_json on the background queue.
  template <class T>
  [[nodiscard]] std::shared_ptr<foundation::LXTask<T>> loadJSON(const URLRequest& request) {
    return decodeData(analyzeNetworkResponse(load(request)))->template decodeJSON<T>();
  }
  template <class T>
  [[nodiscard]] std::shared_ptr<foundation::LXTask<T>> authorizeAndLoadJSON(const URLRequest& request) {
    return decodeData(analyzeNetworkResponse(authorizeAndLoad(request)))->template decodeJSON<T>();
  }

  // Load and status analysis; the result is delivered on the main operation queue.
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> loadVoid(const URLRequest& request);
  [[nodiscard]] std::shared_ptr<foundation::LXTask<void>> authorizeAndLoadVoid(const URLRequest& request);

  // The service wrapped so that `tracker` sees every finished request.
  [[nodiscard]] std::shared_ptr<NetworkService> trackable(std::shared_ptr<NetworkServiceTracker> tracker);
};

}  // namespace lx::network
