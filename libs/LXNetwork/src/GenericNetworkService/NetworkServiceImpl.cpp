#include "LXNetwork/GenericNetworkService/NetworkServiceImpl.h"

#include <atomic>

#include "../HTTP/TextChecks.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "LXNetwork/HTTP/URLSessionHTTP.h"
#include "ServiceLog.h"

namespace lx::network {

using foundation::Error;
using foundation::Logger;
using foundation::LogLevel;
using foundation::Private;
using foundation::Result;
using platform::foundation::Data;
using platform::foundation::DispatchQueue;

namespace {

constexpr std::string_view file = "LXCommon/LXNetwork/GenericNetworkService/NetworkServiceImpl";

std::atomic<std::uint64_t> textsBuilt{0};

std::string commandLine(const URLRequest& request) {
  textsBuilt.fetch_add(1, std::memory_order_relaxed);
  return curlDescription(request);
}

std::string bodyText(const std::optional<Data>& body) {
  textsBuilt.fetch_add(1, std::memory_order_relaxed);
  return NetworkServiceImpl::loggedBodyText(body);
}

// The platform session as the service uses it.
class PlatformSession final : public URLSessionProtocol {
 public:
  explicit PlatformSession(std::shared_ptr<platform::network::URLSession> session) : session_(std::move(session)) {}

  void startDataTask(const URLRequest& request, std::shared_ptr<platform::network::URLSessionTaskDelegate> delegate,
                     CompletionHandler completionHandler) override {
    auto task = session_->dataTask(request, std::move(completionHandler));
    if (delegate) task->setDelegate(std::move(delegate));
    task->resume();
  }
  void startUploadTask(const platform::foundation::URL& fromFile, const URLRequest& request) override {
    (void)network::startUploadTask(*session_, fromFile, request);
  }
  void startUploadTask(const Data& fromData, const URLRequest& request) override {
    (void)network::startUploadTask(*session_, fromData, request);
  }

 private:
  std::shared_ptr<platform::network::URLSession> session_;
};

std::string lastPathComponent(const platform::foundation::URL& url) {
  const std::string path = url.path();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<URLSessionProtocol> makeURLSessionProtocol(std::shared_ptr<platform::network::URLSession> session) {
  return std::make_shared<PlatformSession>(std::move(session));
}

NetworkServiceImpl::NetworkServiceImpl(std::shared_ptr<URLSessionProtocol> session,
                                       std::shared_ptr<RequestAuthorizer> requestAuthorizer, DispatchQueue delegateQueue,
                                       std::optional<Logger> logger)
    : session_(std::move(session)),
      delegateQueue_(std::move(delegateQueue)),
      requestAuthorizer_(std::move(requestAuthorizer)),
      logger_(std::move(logger)) {}

NetworkServiceImpl::NetworkServiceImpl(std::shared_ptr<platform::network::URLSession> session,
                                       std::shared_ptr<RequestAuthorizer> requestAuthorizer, DispatchQueue delegateQueue,
                                       std::optional<Logger> logger)
    : NetworkServiceImpl(makeURLSessionProtocol(std::move(session)), std::move(requestAuthorizer), std::move(delegateQueue),
                         std::move(logger)) {}

void NetworkServiceImpl::setRequestRetrier(std::shared_ptr<RequestRetrier> requestRetrier) {
  requestRetrier_ = std::move(requestRetrier);
}

std::uint64_t NetworkServiceImpl::logTextsBuilt() { return textsBuilt.load(std::memory_order_relaxed); }

std::string NetworkServiceImpl::loggedBodyText(const std::optional<Data>& body) {
  if (!body) return "Data: nil";
  const std::size_t length = std::min(body->size(), loggedBodyLimit);
  std::string_view text(reinterpret_cast<const char*>(body->data()), length);
  if (!detail::isValidUTF8(text)) return std::to_string(body->size()) + " bytes";
  // Token answers and other credentials never reach the log.
  if (mentionsCredentials(text)) return "<redacted " + std::to_string(body->size()) + " bytes>";
  return std::string(text);
}

void NetworkServiceImpl::load(const URLRequest& request, TaskDelegate delegate, LoadCompletion completion) {
  if (logger_) {
    detail::logAt(*logger_, LogLevel::debug, file, __LINE__, "load(request:delegate:completion:)",
                  [&] { return Logger::Message("Load request: ", Private(commandLine(request))); });
  }
  session_->startDataTask(
      request, std::move(delegate),
      [queue = delegateQueue_, logger = logger_, retrier = requestRetrier_, request, completion = std::move(completion)](
          std::optional<Data> data, std::shared_ptr<const platform::network::URLResponse> response,
          std::optional<platform::network::URLError> error) mutable {
        queue.async([queue, logger = std::move(logger), retrier = std::move(retrier), request = std::move(request),
                     completion = std::move(completion), data = std::move(data), response = std::move(response),
                     error = std::move(error)]() mutable {
          if (logger) {
            detail::logAt(*logger, LogLevel::debug, file, __LINE__, "load(request:delegate:completion:)",
                          [&] { return Logger::Message("Response data: ", Private(bodyText(data))); });
          }
          if (error) {
            Error underlying = errorFromURLError(*error);
            if (retrier) {
              retrier->retryIfNeeded(queue, request, underlying, std::move(completion));
            } else {
              completion(Error(NetworkServiceError(NetworkServiceError::networkError{request, underlying})));
            }
            return;
          }
          if (!response) {
            completion(Error(NetworkServiceError(NetworkServiceError::noResponse{request})));
            return;
          }
          auto http = std::dynamic_pointer_cast<const platform::network::HTTPURLResponse>(response);
          if (!http) {
            completion(Error(NetworkServiceError(NetworkServiceError::invalidResponse{request, response})));
            return;
          }
          NetworkResponse networkResponse(std::move(http), std::move(data));
          if (retrier) {
            retrier->retryIfNeeded(queue, request, networkResponse, std::move(completion));
          } else {
            completion(std::move(networkResponse));
          }
        });
      });
}

void NetworkServiceImpl::authorizeAndLoad(const URLRequest& request, TaskDelegate delegate,
                                          AuthorizeAndLoadCompletion completion) {
  std::weak_ptr<NetworkService> weakSelf = weak_from_this();
  requestAuthorizer_->authorize(request, [weakSelf, logger = logger_, request, delegate = std::move(delegate),
                                          completion = std::move(completion)](Result<URLRequest> authorized) {
    if (logger) {
      detail::logAt(*logger, LogLevel::debug, file, __LINE__, "authorizeAndLoad(request:delegate:completion:)",
                    [&] { return Logger::Message("Authorize and load request: ", Private(commandLine(request))); });
    }
    auto self = weakSelf.lock();
    if (!self) {
      completion(request, Error(NetworkServiceError(NetworkServiceError::networkServiceDeallocatedWhileAuthorize{request})));
      return;
    }
    if (authorized.isFailure()) {
      completion(request, *authorized.error());
      return;
    }
    URLRequest sent = std::move(authorized).get();
    self->load(sent, delegate, [sent, completion](Result<NetworkResponse> result) { completion(sent, std::move(result)); });
  });
}

void NetworkServiceImpl::upload(const platform::foundation::URL& fileURL, const URLRequest& request) {
  if (logger_) {
    detail::logAt(*logger_, LogLevel::debug, file, __LINE__, "upload(file:request:)", [&] {
      return Logger::Message("Uploading file: ", lastPathComponent(fileURL), ", request: ", Private(commandLine(request)));
    });
  }
  session_->startUploadTask(fileURL, request);
}

void NetworkServiceImpl::upload(const Data& data, const URLRequest& request) {
  if (logger_) {
    detail::logAt(*logger_, LogLevel::debug, file, __LINE__, "upload(data:request:)",
                  [&] { return Logger::Message("Uploading data, request: ", Private(commandLine(request))); });
  }
  session_->startUploadTask(data, request);
}

void NetworkServiceImpl::authorizeAndUpload(const platform::foundation::URL& fileURL, const URLRequest& request,
                                            Completion completion) {
  std::weak_ptr<NetworkService> weakSelf = weak_from_this();
  requestAuthorizer_->authorize(request, [weakSelf, fileURL, request, completion = std::move(completion)](Result<URLRequest> authorized) {
    auto self = std::static_pointer_cast<NetworkServiceImpl>(weakSelf.lock());
    if (!self) {
      completion(Error(NetworkServiceError(NetworkServiceError::networkServiceDeallocatedWhileAuthorize{request})));
      return;
    }
    if (self->logger_) {
      detail::logAt(*self->logger_, LogLevel::debug, file, __LINE__, "authorizeAndUpload(file:request:completion:)", [&] {
        return Logger::Message("Authorize and Uploading file: ", lastPathComponent(fileURL),
                               ", request: ", Private(commandLine(request)));
      });
    }
    if (authorized.isFailure()) {
      completion(*authorized.error());
      return;
    }
    self->upload(fileURL, authorized.get());
    completion(Result<void>::success());
  });
}

void NetworkServiceImpl::authorizeAndUpload(const Data& data, const URLRequest& request, Completion completion) {
  std::weak_ptr<NetworkService> weakSelf = weak_from_this();
  requestAuthorizer_->authorize(request, [weakSelf, data, request, completion = std::move(completion)](Result<URLRequest> authorized) {
    auto self = std::static_pointer_cast<NetworkServiceImpl>(weakSelf.lock());
    if (!self) {
      completion(Error(NetworkServiceError(NetworkServiceError::networkServiceDeallocatedWhileAuthorize{request})));
      return;
    }
    if (self->logger_) {
      detail::logAt(*self->logger_, LogLevel::debug, file, __LINE__, "authorizeAndUpload(data:request:completion:)",
                    [&] { return Logger::Message("Authorize and Uploading data, request: ", Private(commandLine(request))); });
    }
    if (authorized.isFailure()) {
      completion(*authorized.error());
      return;
    }
    self->upload(data, authorized.get());
    completion(Result<void>::success());
  });
}

}  // namespace lx::network
