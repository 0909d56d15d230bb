#include "Network/URLSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <thread>
#include <unordered_map>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchTime.h"
#include "Foundation/Thread.h"

namespace platform::network {

using foundation::Data;
using foundation::OperationQueue;
using foundation::URL;

namespace detail {

namespace {

std::atomic<std::uint64_t> nextTaskIdentifier{1};

std::int64_t monotonicNanos() { return foundation::Clock::current().monotonicNow().count(); }

std::string loweredScheme(const URL& url) {
  std::string scheme = url.scheme().value_or("");
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

// One load: what the task asked for, and the engine's state of it.
struct Transfer {
  std::shared_ptr<URLSessionTask> task;  // held while the load runs
  std::shared_ptr<URLSession> session;
  URLSession::CompletionHandler handler;
  std::optional<Data> uploadData;
  std::optional<URL> uploadFile;
  double timeoutInterval = URLRequest::defaultTimeoutInterval;

  std::atomic<bool> finished{false};
  std::atomic<std::int64_t> lastActivity{0};

  // Engine thread only.
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Data body;
  std::size_t bodyOffset = 0;
  std::FILE* file = nullptr;
  std::int64_t bodySize = -1;
  std::int64_t reportedSent = 0;
  std::vector<std::pair<std::string, std::string>> headerLines;
  int status = 0;
  std::string httpVersion = "HTTP/1.1";
  std::shared_ptr<const HTTPURLResponse> response;
  Data received;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  [[nodiscard]] bool deliversToDelegate() const { return !handler; }
  void touch() { lastActivity.store(monotonicNanos(), std::memory_order_relaxed); }

  // The delegate that gets this task's events.
  [[nodiscard]] std::shared_ptr<URLSessionTaskDelegate> taskDelegate() const {
    if (auto own = task->delegate()) return own;
    return std::dynamic_pointer_cast<URLSessionTaskDelegate>(session->delegate());
  }
};

class LoadingEngine {
 public:
  static LoadingEngine& shared() {
    // Never destroyed: transfers may still run while the process exits.
    static LoadingEngine* engine = new LoadingEngine();
    return *engine;
  }

  void start(std::shared_ptr<Transfer> transfer) {
    post([this, transfer = std::move(transfer)]() mutable { begin(std::move(transfer)); });
  }
  void abort(std::shared_ptr<Transfer> transfer, URLError error) {
    post([this, transfer = std::move(transfer), error = std::move(error)]() mutable {
      if (transfer->easy != nullptr) {
        end(transfer, std::move(error));
      } else {
        complete(transfer, std::move(error));
      }
    });
  }

  // Ends a transfer that never reached the engine.
  static void complete(const std::shared_ptr<Transfer>& transfer, std::optional<URLError> error);

 private:
  LoadingEngine() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    thread_ = std::thread([this] { run(); });
    thread_.detach();
  }

  void post(std::function<void()> command) {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
  }

  void run() {
    foundation::setCurrentThreadName("com.lexivolta.url-loading");
    std::vector<std::function<void()>> commands;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        commands.swap(commands_);
      }
      for (auto& command : commands) command();
      commands.clear();
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        auto found = active_.find(raw);
        if (found == active_.end()) continue;
        auto transfer = found->second;
        const CURLcode code = message->data.result;
        end(transfer, code == CURLE_OK ? std::nullopt : std::optional<URLError>(errorFor(*transfer, code)));
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  void begin(std::shared_ptr<Transfer> transfer);
  void end(const std::shared_ptr<Transfer>& transfer, std::optional<URLError> error);
  void scheduleTimeoutCheck(const std::shared_ptr<Transfer>& transfer, std::int64_t fromNanos);
  static URLError errorFor(const Transfer& transfer, CURLcode code);

  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* context);
  static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* context);
  static std::size_t onRead(char* data, std::size_t size, std::size_t count, void* context);
  static int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
  static CURLcode onSSLContext(CURL* easy, void* sslContext, void* context);

  std::mutex mutex_;
  std::vector<std::function<void()>> commands_;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::unordered_map<Transfer*, std::shared_ptr<Transfer>> active_;
  std::vector<CURL*> idle_;
};

namespace {

void postToDelegateQueue(const Transfer& transfer, std::function<void()> block) {
  transfer.session->delegateQueue().addOperation(std::move(block));
}

// Builds the response of the header block just ended.
std::shared_ptr<const HTTPURLResponse> responseOf(Transfer& transfer) {
  char* effective = nullptr;
  curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
  std::optional<URL> url = effective != nullptr ? URL::fromString(effective) : std::nullopt;
  return std::make_shared<HTTPURLResponse>(url.value_or(transfer.task->originalRequest().url()), transfer.status,
                                           transfer.httpVersion, transfer.headerLines);
}

bool cookiesHandled(const Transfer& transfer) {
  const auto& configuration = transfer.session->configuration();
  return configuration.httpCookieStorage && configuration.httpShouldSetCookies &&
         transfer.task->originalRequest().httpShouldHandleCookies();
}

}  // namespace

std::size_t LoadingEngine::onHeader(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  transfer.touch();
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    transfer.headerLines.clear();
    transfer.status = 0;
    const auto space = line.find(' ');
    transfer.httpVersion = std::string(line.substr(0, space));
    if (space != std::string_view::npos) {
      int status = 0;
      for (std::size_t i = space + 1; i < line.size() && i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') break;
        status = status * 10 + (line[i] - '0');
      }
      transfer.status = status;
    }
    return size * count;
  }
  if (!line.empty()) {
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      const std::string_view name = line.substr(0, colon);
      if (isValidHTTPHeaderName(name) && isValidHTTPHeaderValue(value)) transfer.headerLines.emplace_back(name, value);
    }
    return size * count;
  }
  // The end of a header block.
  if (transfer.status >= 100 && transfer.status < 200) return size * count;
  auto response = responseOf(transfer);
  if (cookiesHandled(transfer) && response->url()) {
    std::vector<HTTPCookie> cookies;
    for (const auto& [name, value] : response->headerLines()) {
      if (name.size() != 10 || (name[0] != 'S' && name[0] != 's')) continue;
      std::string lower(name);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower != "set-cookie") continue;
      if (auto cookie = HTTPCookie::parseSetCookie(value, *response->url())) cookies.push_back(std::move(*cookie));
    }
    if (!cookies.empty()) transfer.session->configuration().httpCookieStorage->setCookies(cookies);
  }
  const bool redirect = transfer.status == 301 || transfer.status == 302 || transfer.status == 303 ||
                        transfer.status == 307 || transfer.status == 308;
  if (redirect && response->valueForHTTPHeaderField("Location")) return size * count;  // followed
  transfer.response = response;
  {
    std::lock_guard lock(transfer.task->mutex_);
    transfer.task->response_ = response;
  }
  if (transfer.deliversToDelegate()) {
    postToDelegateQueue(transfer, [session = transfer.session, task = transfer.task, response,
                                   delegate = transfer.taskDelegate()] {
      if (auto data = std::dynamic_pointer_cast<URLSessionDataDelegate>(delegate)) {
        data->didReceiveResponse(*session, static_cast<URLSessionDataTask&>(*task), response);
      }
    });
  }
  return size * count;
}

std::size_t LoadingEngine::onWrite(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  transfer.touch();
  transfer.task->bytesReceived_.fetch_add(static_cast<std::int64_t>(length), std::memory_order_relaxed);
  if (transfer.deliversToDelegate()) {
    postToDelegateQueue(transfer, [session = transfer.session, task = transfer.task, chunk = Data(data, data + length),
                                   delegate = transfer.taskDelegate()] {
      if (auto dataDelegate = std::dynamic_pointer_cast<URLSessionDataDelegate>(delegate)) {
        dataDelegate->didReceiveData(*session, static_cast<URLSessionDataTask&>(*task), chunk);
      }
    });
  } else {
    transfer.received.insert(transfer.received.end(), data, data + length);
  }
  return length;
}

std::size_t LoadingEngine::onRead(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  transfer.touch();
  const std::size_t room = size * count;
  if (transfer.file != nullptr) {
    const std::size_t read = std::fread(data, 1, room, transfer.file);
    if (read == 0 && std::ferror(transfer.file)) return CURL_READFUNC_ABORT;
    return read;
  }
  const std::size_t length = std::min(room, transfer.body.size() - transfer.bodyOffset);
  std::copy_n(transfer.body.data() + transfer.bodyOffset, length, data);
  transfer.bodyOffset += length;
  return length;
}

int LoadingEngine::onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto& transfer = *static_cast<Transfer*>(context);
  if (transfer.bodySize < 0 || uploaded <= transfer.reportedSent) return 0;
  const std::int64_t sent = uploaded - transfer.reportedSent;
  transfer.reportedSent = uploaded;
  transfer.task->bytesSent_.store(uploaded, std::memory_order_relaxed);
  postToDelegateQueue(transfer, [session = transfer.session, task = transfer.task, delegate = transfer.taskDelegate(),
                                 sent, total = static_cast<std::int64_t>(uploaded), expected = transfer.bodySize] {
    if (delegate) delegate->didSendBodyData(*session, *task, sent, total, expected);
  });
  return 0;
}

CURLcode LoadingEngine::onSSLContext(CURL* easy, void* sslContext, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  char* effective = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
  std::optional<URL> url = effective != nullptr ? URL::fromString(effective) : std::nullopt;
  const std::string host = url.value_or(transfer.task->originalRequest().url()).host().value_or("");
  const bool applied =
      TLSOptions::applyTo(transfer.session->configuration().tlsOptions, static_cast<ssl_ctx_st*>(sslContext), host);
  return applied ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

URLError LoadingEngine::errorFor(const Transfer& transfer, CURLcode code) {
  const std::string& url = transfer.task->originalRequest().url().absoluteString();
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return URLError::url(URLErrorCode::timedOut, url);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return URLError::url(URLErrorCode::cannotFindHost, url);
    case CURLE_COULDNT_CONNECT: {
      long osError = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osError);
      const bool offline = osError == ENETUNREACH || osError == ENETDOWN;
      return URLError::url(offline ? URLErrorCode::notConnectedToInternet : URLErrorCode::cannotConnectToHost, url);
    }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return URLError::url(URLErrorCode::networkConnectionLost, url);
    case CURLE_UNSUPPORTED_PROTOCOL: return URLError::url(URLErrorCode::unsupportedURL, url);
    case CURLE_URL_MALFORMAT: return URLError::url(URLErrorCode::badURL, url);
    case CURLE_TOO_MANY_REDIRECTS: return URLError::url(URLErrorCode::httpTooManyRedirects, url);
    case CURLE_WEIRD_SERVER_REPLY: return URLError::url(URLErrorCode::cannotParseResponse, url);
    case CURLE_BAD_CONTENT_ENCODING: return URLError::url(URLErrorCode::cannotDecodeRawData, url);
    case CURLE_FILESIZE_EXCEEDED: return URLError::url(URLErrorCode::dataLengthExceedsMaximum, url);
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK: return URLError::url(URLErrorCode::noPermissionsToReadFile, url);
    case CURLE_PEER_FAILED_VERIFICATION: return URLError::url(URLErrorCode::serverCertificateUntrusted, url);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return URLError::url(URLErrorCode::secureConnectionFailed, url);
    default: return URLError::url(URLErrorCode::unknown, url);
  }
}

void LoadingEngine::begin(std::shared_ptr<Transfer> transfer) {
  if (transfer->finished.load()) return;
  const URLRequest& request = transfer->task->originalRequest();
  const std::string scheme = loweredScheme(request.url());
  if (scheme != "http" && scheme != "https") {
    complete(transfer, URLError::url(URLErrorCode::unsupportedURL, request.url().absoluteString()));
    return;
  }
  // The body: bytes of the request or the upload, or a file.
  if (transfer->uploadFile) {
    const auto path = transfer->uploadFile->fileSystemRepresentation();
    transfer->file = path ? std::fopen(path->c_str(), "rb") : nullptr;
    if (transfer->file == nullptr) {
      const bool missing = !path || errno == ENOENT || errno == ENOTDIR;
      complete(transfer, URLError::url(missing ? URLErrorCode::fileDoesNotExist : URLErrorCode::noPermissionsToReadFile,
                                       request.url().absoluteString()));
      return;
    }
    std::fseek(transfer->file, 0, SEEK_END);
    transfer->bodySize = std::ftell(transfer->file);
    std::fseek(transfer->file, 0, SEEK_SET);
  } else if (transfer->uploadData) {
    transfer->body = std::move(*transfer->uploadData);
    transfer->uploadData.reset();
    transfer->bodySize = static_cast<std::int64_t>(transfer->body.size());
  } else if (request.httpBody()) {
    transfer->body = *request.httpBody();
    transfer->bodySize = static_cast<std::int64_t>(transfer->body.size());
  }

  CURL* easy = nullptr;
  if (!idle_.empty()) {
    easy = idle_.back();
    idle_.pop_back();
  } else {
    easy = curl_easy_init();
  }
  transfer->easy = easy;
  Transfer* raw = transfer.get();
  curl_easy_setopt(easy, CURLOPT_PRIVATE, raw);
  curl_easy_setopt(easy, CURLOPT_URL, request.url().absoluteString().c_str());
  const std::string& protocols = transfer->session->configuration().allowedProtocols;
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols.c_str());
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols.c_str());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, raw->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &LoadingEngine::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, raw);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &LoadingEngine::onWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);

  const std::string& method = request.httpMethod();
  if (transfer->bodySize >= 0) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->bodySize));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &LoadingEngine::onRead);
    curl_easy_setopt(easy, CURLOPT_READDATA, raw);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &LoadingEngine::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, raw);
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // Header fields: the request's, then the session's for names the request does not set,
  // then the cookies of the storage.
  auto append = [&](const std::string& line) { transfer->headers = curl_slist_append(transfer->headers, line.c_str()); };
  for (const auto& [name, value] : request.headerFields().fields()) append(value.empty() ? name + ";" : name + ": " + value);
  for (const auto& [name, value] : transfer->session->configuration().httpAdditionalHeaders.fields()) {
    if (!request.headerFields().contains(name)) append(value.empty() ? name + ";" : name + ": " + value);
  }
  if (cookiesHandled(*transfer) && !request.headerFields().contains("Cookie")) {
    const auto cookies = transfer->session->configuration().httpCookieStorage->cookiesForURL(request.url());
    if (!cookies.empty()) append("Cookie: " + cookieHeaderValue(cookies));
  }
  if (!request.headerFields().contains("Expect")) append("Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  if (transfer->session->configuration().tlsOptions) {
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &LoadingEngine::onSSLContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, raw);
  }

  transfer->touch();
  active_.emplace(raw, transfer);
  curl_multi_add_handle(multi_, easy);
  scheduleTimeoutCheck(transfer, transfer->lastActivity.load());
}

void LoadingEngine::scheduleTimeoutCheck(const std::shared_ptr<Transfer>& transfer, std::int64_t fromNanos) {
  const double timeout = transfer->timeoutInterval;
  if (!(timeout > 0)) return;
  const auto deadline = foundation::addSaturating(foundation::MonotonicTime(std::chrono::nanoseconds(fromNanos)),
                                                  foundation::durationFromSeconds(timeout));
  std::weak_ptr<Transfer> weak = transfer;
  foundation::DispatchQueue::global(foundation::QualityOfService::utility)
      .asyncAfter(foundation::DispatchTime{deadline}, [this, weak] {
        auto transfer = weak.lock();
        if (!transfer || transfer->finished.load()) return;
        const std::int64_t last = transfer->lastActivity.load();
        const auto idle = std::chrono::nanoseconds(monotonicNanos() - last);
        if (idle >= foundation::durationFromSeconds(transfer->timeoutInterval)) {
          abort(transfer, URLError::url(URLErrorCode::timedOut, transfer->task->originalRequest().url().absoluteString()));
        } else {
          scheduleTimeoutCheck(transfer, last);
        }
      });
}

void LoadingEngine::end(const std::shared_ptr<Transfer>& transfer, std::optional<URLError> error) {
  CURL* easy = transfer->easy;
  curl_multi_remove_handle(multi_, easy);
  curl_slist_free_all(transfer->headers);
  transfer->headers = nullptr;
  if (transfer->file != nullptr) {
    std::fclose(transfer->file);
    transfer->file = nullptr;
  }
  active_.erase(transfer.get());
  if (!error && !transfer->response) {
    // A load without a header block (a closed connection, say) is no response.
    error = URLError::url(URLErrorCode::badServerResponse, transfer->task->originalRequest().url().absoluteString());
  }
  transfer->easy = nullptr;
  curl_easy_reset(easy);
  if (idle_.size() < 64) {
    idle_.push_back(easy);
  } else {
    curl_easy_cleanup(easy);
  }
  complete(transfer, std::move(error));
}

void LoadingEngine::complete(const std::shared_ptr<Transfer>& transfer, std::optional<URLError> error) {
  if (transfer->finished.exchange(true)) return;
  auto task = transfer->task;
  auto session = transfer->session;
  {
    std::lock_guard lock(task->mutex_);
    task->error_ = error;
    task->transfer_.reset();
  }
  task->state_.store(URLSessionTask::State::completed);
  std::optional<Data> body;
  if (!error) body = std::move(transfer->received);
  auto handler = std::move(transfer->handler);
  auto delegate = handler ? nullptr : transfer->taskDelegate();
  auto response = transfer->response;
  transfer->task.reset();
  transfer->session.reset();
  session->delegateQueue().addOperation([session, task, handler = std::move(handler), delegate, body = std::move(body),
                                         response, error]() mutable {
    if (handler) {
      handler(std::move(body), response, error);
    } else if (delegate) {
      delegate->didComplete(*session, *task, error);
    }
    session->taskEnded(task);
  });
}

}  // namespace detail

// ---- Delegates.

void URLSessionDelegate::didBecomeInvalid(URLSession&, const std::optional<URLError>&) {}
void URLSessionTaskDelegate::didSendBodyData(URLSession&, URLSessionTask&, std::int64_t, std::int64_t, std::int64_t) {}
void URLSessionTaskDelegate::didComplete(URLSession&, URLSessionTask&, const std::optional<URLError>&) {}
void URLSessionDataDelegate::didReceiveResponse(URLSession&, URLSessionDataTask&, const std::shared_ptr<const URLResponse>&) {}
void URLSessionDataDelegate::didReceiveData(URLSession&, URLSessionDataTask&, const Data&) {}

// ---- Configuration.

URLSessionConfiguration URLSessionConfiguration::defaultSessionConfiguration() {
  URLSessionConfiguration configuration;
  configuration.httpCookieStorage = HTTPCookieStorage::sharedHTTPCookieStorage();
  return configuration;
}

URLSessionConfiguration URLSessionConfiguration::ephemeralSessionConfiguration() {
  URLSessionConfiguration configuration;
  configuration.httpCookieStorage = std::make_shared<HTTPCookieStorage>();
  return configuration;
}

// ---- Tasks.

URLSessionTask::URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request)
    : identifier_(detail::nextTaskIdentifier.fetch_add(1)), request_(std::move(request)), session_(std::move(session)) {}

URLSessionTask::~URLSessionTask() = default;

std::shared_ptr<const URLResponse> URLSessionTask::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

std::optional<URLError> URLSessionTask::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

std::shared_ptr<URLSessionTaskDelegate> URLSessionTask::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

void URLSessionTask::setDelegate(std::shared_ptr<URLSessionTaskDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

void URLSessionTask::resume() {
  auto expected = State::suspended;
  if (!state_.compare_exchange_strong(expected, State::running)) return;
  std::shared_ptr<detail::Transfer> transfer;
  {
    std::lock_guard lock(mutex_);
    transfer = transfer_;
  }
  if (!transfer) return;
  session_->taskStarted(shared_from_this());
  bool invalidated = false;
  {
    std::lock_guard lock(session_->mutex_);
    invalidated = session_->invalidated_;
  }
  if (invalidated) {
    detail::LoadingEngine::complete(transfer, URLError::url(URLErrorCode::cancelled, request_.url().absoluteString()));
    return;
  }
  detail::LoadingEngine::shared().start(std::move(transfer));
}

void URLSessionTask::cancel() {
  std::shared_ptr<detail::Transfer> transfer;
  {
    std::lock_guard lock(mutex_);
    transfer = transfer_;
  }
  if (!transfer || transfer->finished.load()) return;
  const State previous = state_.exchange(State::canceling);
  auto error = URLError::url(URLErrorCode::cancelled, request_.url().absoluteString());
  if (previous == State::suspended) {
    session_->taskStarted(shared_from_this());
    detail::LoadingEngine::complete(transfer, std::move(error));
  } else {
    detail::LoadingEngine::shared().abort(std::move(transfer), std::move(error));
  }
}

// ---- Sessions.

URLSession::URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
                       OperationQueue delegateQueue)
    : configuration_(std::move(configuration)), delegateQueue_(std::move(delegateQueue)), delegate_(std::move(delegate)) {}

URLSession::~URLSession() = default;

std::shared_ptr<URLSession> URLSession::sharedSession() {
  static const std::shared_ptr<URLSession> shared = make(URLSessionConfiguration::defaultSessionConfiguration());
  return shared;
}

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration,
                                             std::shared_ptr<URLSessionDelegate> delegate,
                                             std::optional<OperationQueue> delegateQueue) {
  OperationQueue queue =
      delegateQueue ? *delegateQueue : OperationQueue("URLSession", foundation::QualityOfService::default_, 1);
  return std::shared_ptr<URLSession>(new URLSession(std::move(configuration), std::move(delegate), std::move(queue)));
}

std::shared_ptr<URLSessionDelegate> URLSession::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

template <class Task>
std::shared_ptr<Task> URLSession::makeTask(URLRequest request, CompletionHandler handler,
                                           std::optional<Data> uploadData, std::optional<URL> uploadFile) {
  const double timeout = request.timeoutInterval();
  std::shared_ptr<Task> task(new Task(shared_from_this(), std::move(request)));
  auto transfer = std::make_shared<detail::Transfer>();
  transfer->task = task;
  transfer->session = shared_from_this();
  transfer->handler = std::move(handler);
  transfer->uploadData = std::move(uploadData);
  transfer->uploadFile = std::move(uploadFile);
  transfer->timeoutInterval = timeout;
  task->transfer_ = std::move(transfer);
  return task;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URLRequest& request) {
  return makeTask<URLSessionDataTask>(request, nullptr, std::nullopt, std::nullopt);
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URLRequest& request, CompletionHandler handler) {
  return makeTask<URLSessionDataTask>(request, std::move(handler), std::nullopt, std::nullopt);
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const URL& url, CompletionHandler handler) {
  return dataTask(URLRequest(url), std::move(handler));
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTask(const URLRequest& request, const URL& fromFile,
                                                             CompletionHandler handler) {
  return makeTask<URLSessionUploadTask>(request, std::move(handler), std::nullopt, fromFile);
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTask(const URLRequest& request, Data fromData,
                                                             CompletionHandler handler) {
  return makeTask<URLSessionUploadTask>(request, std::move(handler), std::move(fromData), std::nullopt);
}

void URLSession::taskStarted(const std::shared_ptr<URLSessionTask>& task) {
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [](const std::weak_ptr<URLSessionTask>& weak) { return weak.expired(); });
  running_.push_back(task);
}

void URLSession::taskEnded(const std::shared_ptr<URLSessionTask>& task) {
  std::shared_ptr<URLSessionDelegate> announce;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(running_, [&](const std::weak_ptr<URLSessionTask>& weak) {
      auto strong = weak.lock();
      return !strong || strong == task;
    });
    if (invalidated_ && running_.empty() && !invalidationAnnounced_) {
      invalidationAnnounced_ = true;
      announce = std::move(delegate_);
    }
  }
  if (announce) announce->didBecomeInvalid(*this, std::nullopt);
}

void URLSession::invalidate(bool cancelTasks) {
  std::vector<std::shared_ptr<URLSessionTask>> tasks;
  bool idle = false;
  {
    std::lock_guard lock(mutex_);
    if (invalidated_) return;
    invalidated_ = true;
    for (const auto& weak : running_) {
      if (auto task = weak.lock()) tasks.push_back(std::move(task));
    }
    idle = tasks.empty();
  }
  if (cancelTasks) {
    for (const auto& task : tasks) task->cancel();
  }
  if (idle) {
    delegateQueue_.addOperation([self = shared_from_this()] {
      std::shared_ptr<URLSessionDelegate> announce;
      {
        std::lock_guard lock(self->mutex_);
        if (self->invalidationAnnounced_ || !self->running_.empty()) return;
        self->invalidationAnnounced_ = true;
        announce = std::move(self->delegate_);
      }
      if (announce) announce->didBecomeInvalid(*self, std::nullopt);
    });
  }
}

void URLSession::finishTasksAndInvalidate() { invalidate(false); }
void URLSession::invalidateAndCancel() { invalidate(true); }

}  // namespace platform::network
