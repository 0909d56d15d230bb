#pragma once

// URL sessions and their data and upload tasks, loading over HTTP and HTTPS with libcurl.
//
// Guarantees:
// - Loading never blocks the caller: every transfer runs on one shared worker thread, and
//   every completion handler and delegate call runs on the session's delegate queue (a serial
//   operation queue of its own unless one is given). A task's events arrive in order; its
//   completion comes last, exactly once.
// - Errors carry the platform's codes: timed out -1001 (no data for the request's
//   timeoutInterval, on the installed clock), cannot connect -1004, connection lost -1005,
//   not connected to the internet -1009, cancelled -999, TLS failures -1200 and -1202.
// - Only http and https are loaded, also after redirects (or fewer: allowedProtocols).
// - With cookie handling on (the request's httpShouldHandleCookies and the configuration's
//   httpShouldSetCookies), a request without a Cookie field gets the storage's cookies for
//   its URL, and the Set-Cookie fields of every response are stored.
// - The proxy is the system's (http_proxy, https_proxy, no_proxy), as libcurl reads it.
// - Sessions and tasks are shared objects; every member may be called from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/URL.h"
#include "Network/HTTPCookie.h"
#include "Network/TLSOptions.h"
#include "Network/URLError.h"
#include "Network/URLRequest.h"
#include "Network/URLResponse.h"

namespace platform::network {

class URLSession;
class URLSessionTask;
class URLSessionDataTask;

namespace detail {
struct Transfer;
class LoadingEngine;
}  // namespace detail

struct URLSessionConfiguration {
  // Fields added to every request that does not set them itself.
  HTTPHeaderFields httpAdditionalHeaders;
  bool httpShouldSetCookies = true;
  // None: no cookies are sent or kept.
  std::shared_ptr<HTTPCookieStorage> httpCookieStorage;
  // Extra TLS checks of every HTTPS connection; none: the standard verification alone.
  std::shared_ptr<const TLSOptions> tlsOptions;
  // The schemes loaded, also after redirects (libcurl's protocol list): "http,https", or
  // "https" for a session that must never load anything in the clear.
  std::string allowedProtocols = "http,https";

  // The shared cookie storage.
  [[nodiscard]] static URLSessionConfiguration defaultSessionConfiguration();
  // A cookie storage of the session's own.
  [[nodiscard]] static URLSessionConfiguration ephemeralSessionConfiguration();
};

// What a session tells its delegate, on its delegate queue. Every call has an empty default.
class URLSessionDelegate {
 public:
  virtual ~URLSessionDelegate() = default;
  // The session was invalidated and its last task completed.
  virtual void didBecomeInvalid(URLSession& session, const std::optional<URLError>& error);
};

class URLSessionTaskDelegate : public URLSessionDelegate {
 public:
  // Upload progress of a task with a body.
  virtual void didSendBodyData(URLSession& session, URLSessionTask& task, std::int64_t bytesSent,
                               std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend);
  // The task ended, with an error or without.
  virtual void didComplete(URLSession& session, URLSessionTask& task, const std::optional<URLError>& error);
};

class URLSessionDataDelegate : public URLSessionTaskDelegate {
 public:
  virtual void didReceiveResponse(URLSession& session, URLSessionDataTask& task,
                                  const std::shared_ptr<const URLResponse>& response);
  virtual void didReceiveData(URLSession& session, URLSessionDataTask& task, const foundation::Data& data);
};

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
 public:
  enum class State : int { running = 0, suspended = 1, canceling = 2, completed = 3 };

  virtual ~URLSessionTask();
  URLSessionTask(const URLSessionTask&) = delete;
  URLSessionTask& operator=(const URLSessionTask&) = delete;

  [[nodiscard]] std::uint64_t taskIdentifier() const { return identifier_; }
  [[nodiscard]] const URLRequest& originalRequest() const { return request_; }
  [[nodiscard]] State state() const { return state_.load(); }
  // The response, once its header arrived.
  [[nodiscard]] std::shared_ptr<const URLResponse> response() const;
  // The error the task ended with.
  [[nodiscard]] std::optional<URLError> error() const;
  [[nodiscard]] std::int64_t countOfBytesSent() const { return bytesSent_.load(); }
  [[nodiscard]] std::int64_t countOfBytesReceived() const { return bytesReceived_.load(); }

  // A delegate of this task's own; it gets the task's events in place of the session's
  // delegate. Set it before resume().
  [[nodiscard]] std::shared_ptr<URLSessionTaskDelegate> delegate() const;
  void setDelegate(std::shared_ptr<URLSessionTaskDelegate> delegate);

  // Starts the transfer (once; later calls do nothing).
  void resume();
  // Ends the task with the cancellation error (-999), unless it already completed.
  void cancel();

 protected:
  URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request);

 private:
  friend class URLSession;
  friend struct detail::Transfer;
  friend class detail::LoadingEngine;

  const std::uint64_t identifier_;
  const URLRequest request_;
  std::shared_ptr<URLSession> session_;
  std::atomic<State> state_{State::suspended};
  std::atomic<std::int64_t> bytesSent_{0};
  std::atomic<std::int64_t> bytesReceived_{0};
  mutable std::mutex mutex_;
  std::shared_ptr<const URLResponse> response_;
  std::optional<URLError> error_;
  std::shared_ptr<URLSessionTaskDelegate> delegate_;
  std::shared_ptr<detail::Transfer> transfer_;
};

class URLSessionDataTask : public URLSessionTask {
 protected:
  using URLSessionTask::URLSessionTask;
  friend class URLSession;
};

class URLSessionUploadTask final : public URLSessionDataTask {
  using URLSessionDataTask::URLSessionDataTask;
  friend class URLSession;
};

class URLSession : public std::enable_shared_from_this<URLSession> {
 public:
  // Body, response and error; the body is none when the platform gives none (after an
  // error), and the response none when no header arrived.
  using CompletionHandler = std::function<void(std::optional<foundation::Data>, std::shared_ptr<const URLResponse>,
                                               std::optional<URLError>)>;

  // The process's session: default configuration, no delegate.
  [[nodiscard]] static std::shared_ptr<URLSession> sharedSession();
  // sessionWithConfiguration:delegate:delegateQueue:. Without a queue the session makes a
  // serial operation queue of its own. The session holds its delegate until invalidated.
  [[nodiscard]] static std::shared_ptr<URLSession> make(
      URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate = nullptr,
      std::optional<foundation::OperationQueue> delegateQueue = std::nullopt);

  ~URLSession();
  URLSession(const URLSession&) = delete;
  URLSession& operator=(const URLSession&) = delete;

  [[nodiscard]] const URLSessionConfiguration& configuration() const { return configuration_; }
  [[nodiscard]] std::shared_ptr<URLSessionDelegate> delegate() const;
  [[nodiscard]] const foundation::OperationQueue& delegateQueue() const { return delegateQueue_; }

  // New, suspended tasks. Without a completion handler the results go to the delegates.
  [[nodiscard]] std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest& request);
  [[nodiscard]] std::shared_ptr<URLSessionDataTask> dataTask(const URLRequest& request, CompletionHandler handler);
  [[nodiscard]] std::shared_ptr<URLSessionDataTask> dataTask(const foundation::URL& url, CompletionHandler handler);
  // Uploads send the file's contents or the bytes as the request's body.
  [[nodiscard]] std::shared_ptr<URLSessionUploadTask> uploadTask(const URLRequest& request,
                                                                 const foundation::URL& fromFile,
                                                                 CompletionHandler handler = nullptr);
  [[nodiscard]] std::shared_ptr<URLSessionUploadTask> uploadTask(const URLRequest& request, foundation::Data fromData,
                                                                 CompletionHandler handler = nullptr);

  // Lets running tasks finish, refuses new ones (they complete with -999 when resumed), and
  // releases the delegate after telling it didBecomeInvalid.
  void finishTasksAndInvalidate();
  // The same, cancelling the running tasks.
  void invalidateAndCancel();

 private:
  URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
             foundation::OperationQueue delegateQueue);

  friend struct detail::Transfer;
  friend class detail::LoadingEngine;
  friend class URLSessionTask;

  template <class Task>
  std::shared_ptr<Task> makeTask(URLRequest request, CompletionHandler handler,
                                 std::optional<foundation::Data> uploadData, std::optional<foundation::URL> uploadFile);
  void taskStarted(const std::shared_ptr<URLSessionTask>& task);
  void taskEnded(const std::shared_ptr<URLSessionTask>& task);
  void invalidate(bool cancelTasks);

  const URLSessionConfiguration configuration_;
  const foundation::OperationQueue delegateQueue_;
  mutable std::mutex mutex_;
  std::shared_ptr<URLSessionDelegate> delegate_;
  std::vector<std::weak_ptr<URLSessionTask>> running_;
  bool invalidated_ = false;
  bool invalidationAnnounced_ = false;
};

}  // namespace platform::network
