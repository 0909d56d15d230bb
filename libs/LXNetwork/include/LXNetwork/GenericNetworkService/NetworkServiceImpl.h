#pragma once

// The network service over a URL session: loads, authorization, the retry hook, uploads and a
// DEBUG log of every request and response.
//
// Guarantees:
// - Loads never block. Every completion of a load and every retrier call runs on the
//   delegate queue; the session's handler only hops there. A failed authorization completes
//   on the authorizer's thread.
// - A load keeps the retrier installed when it started; the completion path never touches the
//   service, so a load completes even when the service is released meanwhile.
// - Nothing is logged, and no command line or body text is built, without a logger or below
//   DEBUG. Logged command lines mask credentials (curlDescription); logged bodies are cut to
//   102400 bytes and hidden when they mention credentials.

#include <cstdint>
#include <memory>
#include <optional>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/BackgroundUploadService.h"
#include "LXNetwork/GenericNetworkService/NetworkService.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "LXNetwork/GenericNetworkService/RequestRetrier.h"
#include "Network/URLSession.h"

namespace lx::network {

// What the service needs of a URL session: tasks that start at once. The platform session
// serves through makeURLSessionProtocol; tests give their own.
class URLSessionProtocol {
 public:
  using CompletionHandler = platform::network::URLSession::CompletionHandler;
  virtual ~URLSessionProtocol() = default;
  // A data task with `delegate` as the task's own delegate (none: the session's).
  virtual void startDataTask(const URLRequest& request, std::shared_ptr<platform::network::URLSessionTaskDelegate> delegate,
                             CompletionHandler completionHandler) = 0;
  virtual void startUploadTask(const platform::foundation::URL& fromFile, const URLRequest& request) = 0;
  virtual void startUploadTask(const platform::foundation::Data& fromData, const URLRequest& request) = 0;
};

[[nodiscard]] std::shared_ptr<URLSessionProtocol> makeURLSessionProtocol(std::shared_ptr<platform::network::URLSession> session);

class NetworkServiceImpl final : public NetworkService, public BackgroundUploadService {
 public:
  // The body bytes a response log shows at most.
  static constexpr std::size_t loggedBodyLimit = 102400;

  NetworkServiceImpl(std::shared_ptr<URLSessionProtocol> session, std::shared_ptr<RequestAuthorizer> requestAuthorizer,
                     platform::foundation::DispatchQueue delegateQueue, std::optional<foundation::Logger> logger);
  NetworkServiceImpl(std::shared_ptr<platform::network::URLSession> session,
                     std::shared_ptr<RequestAuthorizer> requestAuthorizer, platform::foundation::DispatchQueue delegateQueue,
                     std::optional<foundation::Logger> logger);

  // Replaces the retrier; loads already started keep theirs. Install it before handing the
  // service out: it is a plain assignment.
  void setRequestRetrier(std::shared_ptr<RequestRetrier> requestRetrier);

  using NetworkService::authorizeAndLoad;
  using NetworkService::load;
  void load(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion) override;
  void authorizeAndLoad(const URLRequest& request, TaskDelegate delegate, AuthorizeAndLoadCompletion completion) override;

  using BackgroundUploadService::authorizeAndUpload;
  void upload(const platform::foundation::URL& file, const URLRequest& request) override;
  void authorizeAndUpload(const platform::foundation::URL& file, const URLRequest& request, Completion completion) override;
  void upload(const platform::foundation::Data& data, const URLRequest& request) override;
  void authorizeAndUpload(const platform::foundation::Data& data, const URLRequest& request, Completion completion) override;

  // The text a response log shows for a body: "Data: nil", the first 102400 bytes as UTF-8,
  // or the body's length ("N bytes") when those bytes are not UTF-8.
  [[nodiscard]] static std::string loggedBodyText(const std::optional<platform::foundation::Data>& body);
  // How many command lines and body texts the services of this process have built for their
  // logs: a check that nothing is built when DEBUG is off.
  [[nodiscard]] static std::uint64_t logTextsBuilt();

 private:
  std::shared_ptr<URLSessionProtocol> session_;
  platform::foundation::DispatchQueue delegateQueue_;
  std::shared_ptr<RequestAuthorizer> requestAuthorizer_;
  std::shared_ptr<RequestRetrier> requestRetrier_;
  std::optional<foundation::Logger> logger_;
};

}  // namespace lx::network
