#include "Network/WebSocketTask.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <charconv>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "WebSocketCloseFrameTap.h"

namespace platform::network {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using foundation::Data;
using foundation::OperationQueue;

// Default delegate answers.

void WebSocketSessionDelegate::didOpen(WebSocketSession&, WebSocketTask&, const std::optional<std::string>&) {}
void WebSocketSessionDelegate::didClose(WebSocketSession&, WebSocketTask&, std::int64_t, const std::optional<Data>&) {}
void WebSocketSessionDelegate::didComplete(WebSocketSession&, WebSocketTask&, const std::optional<URLError>&) {}
void WebSocketSessionDelegate::didReceiveChallenge(WebSocketSession&, const WebSocketAuthChallenge&,
                                                   ChallengeCompletion completion) {
  completion(WebSocketChallengeDisposition::performDefaultHandling);
}
void WebSocketSessionDelegate::didReceiveTaskChallenge(WebSocketSession& session, WebSocketTask&,
                                                       const WebSocketAuthChallenge& challenge,
                                                       ChallengeCompletion completion) {
  didReceiveChallenge(session, challenge, std::move(completion));
}

std::string_view rawName(WebSocketTaskState state) {
  switch (state) {
    case WebSocketTaskState::running: return "running";
    case WebSocketTaskState::suspended: return "suspended";
    case WebSocketTaskState::canceling: return "canceling";
    case WebSocketTaskState::completed: return "completed";
  }
  return "<unknown>";
}

namespace {

// One thread runs the I/O of every task; each task's state is touched only there.
net::io_context& ioContext() {
  struct Runtime {
    net::io_context io{1};
    net::executor_work_guard<net::io_context::executor_type> guard{io.get_executor()};
  };
  // Never destroyed: tasks may still be finishing while the process exits.
  static Runtime* runtime = [] {
    auto* made = new Runtime();
    std::thread([made] { made->io.run(); }).detach();
    return made;
  }();
  return runtime->io;
}

URLError posixError(std::int64_t code, std::string_view text) {
  return URLError{std::string(kNWErrorDomainPOSIX), code, {{std::string(URLError::localizedDescriptionKey), std::string(text)}}};
}

// Where a URL leads: scheme, host, port and the request target.
struct Endpoint {
  bool secure = false;
  std::string host;
  int port = 0;
  std::string target;
};

std::string lowercased(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::optional<Endpoint> endpointOf(const foundation::URL& url, std::int64_t& failure) {
  const std::string scheme = lowercased(url.scheme().value_or(""));
  Endpoint endpoint;
  if (scheme == "wss" || scheme == "https") {
    endpoint.secure = true;
  } else if (scheme != "ws" && scheme != "http") {
    failure = URLErrorCode::unsupportedURL;
    return std::nullopt;
  }
  const auto host = url.host();
  if (!host || host->empty()) {
    failure = URLErrorCode::badURL;
    return std::nullopt;
  }
  endpoint.host = *host;
  endpoint.port = url.port().value_or(endpoint.secure ? 443 : 80);
  // The target as written: from the first "/" or "?" after the authority, without fragment.
  const std::string& text = url.absoluteString();
  std::string_view rest = text;
  rest.remove_prefix(std::min(rest.size(), rest.find("//") + 2));
  const auto start = rest.find_first_of("/?#");
  std::string_view target = start == std::string_view::npos ? std::string_view() : rest.substr(start);
  target = target.substr(0, target.find('#'));
  endpoint.target = target.empty() || target.front() == '?' ? "/" + std::string(target) : std::string(target);
  return endpoint;
}

std::string hostHeader(const Endpoint& endpoint) {
  const bool bracketed = endpoint.host.find(':') != std::string::npos;
  std::string host = bracketed ? "[" + endpoint.host + "]" : endpoint.host;
  const bool defaultPort = endpoint.port == (endpoint.secure ? 443 : 80);
  return defaultPort ? host : host + ":" + std::to_string(endpoint.port);
}

class SessionImpl;

std::size_t sizeOf(const URLSessionWebSocketMessage& message) {
  if (const auto* text = std::get_if<std::string>(&message.value)) return text->size();
  return std::get<foundation::Data>(message.value).size();
}

// The connection state machine of one task. Every member runs on the I/O thread.
class ConnectionBase {
 public:
  virtual ~ConnectionBase() = default;
  virtual void start() = 0;
  virtual void read() = 0;
  virtual void write() = 0;
  virtual void close(std::int64_t code, std::string reason) = 0;
  virtual void abort() = 0;
};

class TaskImpl final : public WebSocketTask, public std::enable_shared_from_this<TaskImpl> {
 public:
  TaskImpl(std::shared_ptr<SessionImpl> session, URLRequest request, std::uint64_t identifier)
      : session_(std::move(session)), original_(request), current_(std::move(request)), identifier_(identifier) {}

  std::uint64_t taskIdentifier() const override { return identifier_; }
  WebSocketTaskState state() const override { return state_.load(); }
  const std::optional<URLRequest>& originalRequest() const override { return original_; }
  const std::optional<URLRequest>& currentRequest() const override { return current_; }
  std::int64_t maximumMessageSize() const override { return maximumMessageSize_.load(); }
  void setMaximumMessageSize(std::int64_t bytes) override { maximumMessageSize_.store(std::max<std::int64_t>(bytes, 1)); }

  void resume() override;
  void cancel() override;
  void cancel(std::int64_t closeCode, const std::optional<Data>& reason) override;
  void send(URLSessionWebSocketMessage message, SendCompletion completion) override;
  void receive(ReceiveCompletion completion) override;

  // I/O thread side, used by the connection.
  void connectionOpened(std::optional<std::string> protocol);
  void peerClosed(std::int64_t code, std::optional<Data> reason);
  void finish(std::optional<URLError> error);
  void askServerTrust(const Endpoint& endpoint, std::function<void(bool proceed)> next);
  [[nodiscard]] URLError urlError(std::int64_t code) const { return URLError::url(code, current_->url().absoluteString()); }
  [[nodiscard]] bool isFinished() const { return finished_; }
  [[nodiscard]] bool isCancelled() const { return cancelled_; }
  [[nodiscard]] bool isOpen() const { return open_ && !finished_; }
  [[nodiscard]] bool hasPendingReceive() const { return !receives_.empty(); }
  // Whether to read on: a receive waits, or fewer than a few messages are read ahead.
  [[nodiscard]] bool wantsMessages() const {
    return !receives_.empty() || (ready_.size() < kReadAheadMessages && readyBytes_ < kReadAheadBytes);
  }
  [[nodiscard]] bool hasPendingSend() const { return !sends_.empty(); }
  URLSessionWebSocketMessage& frontSend() { return sends_.front().first; }
  void deliverMessage(URLSessionWebSocketMessage message);
  void sendCompleted(std::optional<URLError> error);
  // Ends a task whose cancellation has stopped every operation.
  void cancellationDone() { finish(urlError(URLErrorCode::cancelled)); }
  void markCancelled() { cancelled_ = true; }

  std::shared_ptr<SessionImpl> session_;

 private:
  void deliver(std::function<void(WebSocketSessionDelegate&, WebSocketSession&, TaskImpl&)> event);
  void deliverBlock(foundation::Block block);
  void failPending(const URLError& error);

  std::optional<URLRequest> original_;
  std::optional<URLRequest> current_;
  const std::uint64_t identifier_;
  std::atomic<WebSocketTaskState> state_{WebSocketTaskState::suspended};
  std::atomic<std::int64_t> maximumMessageSize_{1 << 20};

  // I/O thread only.
  std::unique_ptr<ConnectionBase> connection_;
  bool resumed_ = false;
  bool open_ = false;
  bool cancelled_ = false;
  bool closeReported_ = false;
  bool finished_ = false;
  std::deque<ReceiveCompletion> receives_;
  // Messages read before a receive asked for them.
  static constexpr std::size_t kReadAheadMessages = 16;
  static constexpr std::size_t kReadAheadBytes = 4 * 1024 * 1024;
  std::deque<URLSessionWebSocketMessage> ready_;
  std::size_t readyBytes_ = 0;
  std::deque<std::pair<URLSessionWebSocketMessage, SendCompletion>> sends_;
};

class SessionImpl final : public WebSocketSession, public std::enable_shared_from_this<SessionImpl> {
 public:
  SessionImpl(WebSocketSessionConfiguration configuration, std::shared_ptr<WebSocketSessionDelegate> delegate,
              OperationQueue queue)
      : configuration_(std::move(configuration)), delegate_(std::move(delegate)), queue_(std::move(queue)) {}

  const WebSocketSessionConfiguration& configuration() const override { return configuration_; }

  std::shared_ptr<WebSocketTask> webSocketTask(const URLRequest& request) override {
    static std::atomic<std::uint64_t> nextIdentifier{1};
    auto task = std::make_shared<TaskImpl>(shared_from_this(), request, nextIdentifier.fetch_add(1));
    std::lock_guard lock(mutex_);
    tasks_.insert(task);
    return task;
  }

  void invalidateAndCancel() override {
    std::vector<std::shared_ptr<TaskImpl>> tasks;
    {
      std::lock_guard lock(mutex_);
      if (invalidated_) return;
      invalidated_ = true;
      tasks.assign(tasks_.begin(), tasks_.end());
    }
    for (const auto& task : tasks) task->cancel();
    releaseDelegateIfDone();
  }

  [[nodiscard]] bool isInvalidated() const {
    std::lock_guard lock(mutex_);
    return invalidated_;
  }

  [[nodiscard]] std::shared_ptr<WebSocketSessionDelegate> delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
  }

  [[nodiscard]] const OperationQueue& queue() const { return queue_; }

  // Called on the delegate queue after the task's didComplete.
  void taskCompleted(const std::shared_ptr<TaskImpl>& task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.erase(task);
    }
    releaseDelegateIfDone();
  }

 private:
  void releaseDelegateIfDone() {
    std::shared_ptr<WebSocketSessionDelegate> released;
    {
      std::lock_guard lock(mutex_);
      if (!invalidated_ || !tasks_.empty() || !delegate_) return;
      released = std::move(delegate_);
    }
    // Dropped on the delegate queue, after whatever delegate call is running now.
    queue_.addOperation([released = std::move(released)]() mutable { released.reset(); });
  }

  const WebSocketSessionConfiguration configuration_;
  mutable std::mutex mutex_;
  std::shared_ptr<WebSocketSessionDelegate> delegate_;
  OperationQueue queue_;
  std::unordered_set<std::shared_ptr<TaskImpl>> tasks_;
  bool invalidated_ = false;
};

// Maps a transport failure to the error the platform reports.
URLError errorFor(const TaskImpl& task, const beast::error_code& ec, bool opening) {
  if (task.isCancelled() || ec == net::error::operation_aborted) return task.urlError(URLErrorCode::cancelled);
  if (ec == beast::error::timeout) return task.urlError(URLErrorCode::timedOut);
  if (ec == websocket::error::message_too_big) {
    return posixError(NWPOSIXErrorCode::messageTooLong, "Message too long");
  }
  if (ec == net::error::host_not_found || ec == net::error::host_not_found_try_again || ec == net::error::no_data) {
    return task.urlError(URLErrorCode::cannotFindHost);
  }
  if (ec == net::error::network_unreachable) return task.urlError(URLErrorCode::notConnectedToInternet);
  if (ec == net::error::connection_refused || ec == net::error::host_unreachable) {
    return task.urlError(URLErrorCode::cannotConnectToHost);
  }
  if (ec.category() == beast::error_code(websocket::error::closed).category() ||
      ec.category() == beast::error_code(http::error::end_of_stream).category()) {
    if (opening) return task.urlError(URLErrorCode::badServerResponse);
    if (ec == websocket::error::closed) return posixError(NWPOSIXErrorCode::notConnected, "Socket is not connected");
    return posixError(NWPOSIXErrorCode::protocolError, "Protocol error");
  }
  return task.urlError(opening ? URLErrorCode::cannotConnectToHost : URLErrorCode::networkConnectionLost);
}

template <bool Secure>
struct StreamTypes;
template <>
struct StreamTypes<false> {
  using Next = CloseFrameTap<beast::tcp_stream>;
};
template <>
struct StreamTypes<true> {
  using Next = CloseFrameTap<beast::ssl_stream<beast::tcp_stream>>;
};

template <bool Secure>
class Connection final : public ConnectionBase {
 public:
  using Stream = websocket::stream<typename StreamTypes<Secure>::Next>;

  Connection(std::shared_ptr<TaskImpl> task, Endpoint endpoint, std::optional<WebSocketSessionConfiguration::Proxy> proxy,
             const WebSocketSessionConfiguration& configuration)
      : task_(task.get()),
        endpoint_(std::move(endpoint)),
        proxy_(std::move(proxy)),
        tls_(makeTLSContext(configuration)),
        resolver_(ioContext()),
        stream_(makeStream()) {}

  void start() override {
    auto& tcpStream = beast::get_lowest_layer(stream_);
    const double timeout = task_->currentRequest()->timeoutInterval();
    if (timeout > 0) {
      tcpStream.expires_after(std::chrono::milliseconds(static_cast<std::int64_t>(timeout * 1000.0)));
    }
    const std::string host = proxy_ ? proxy_->host : endpoint_.host;
    const int port = proxy_ ? proxy_->port : endpoint_.port;
    busy_ = true;
    resolver_.async_resolve(host, std::to_string(port), [this, self = task_->shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
      busy_ = false;
      if (ec || task_->isFinished() || task_->isCancelled()) return fail(ec);
      busy_ = true;
      beast::get_lowest_layer(stream_).async_connect(results, [this, self](beast::error_code ec2, const tcp::endpoint&) {
        busy_ = false;
        if (ec2 || task_->isCancelled()) return fail(ec2);
        if (proxy_) return tunnel();
        secure();
      });
    });
  }

  void read() override {
    if (reading_ || closing_ || !task_->isOpen() || !task_->wantsMessages()) return;
    reading_ = true;
    stream_.async_read(buffer_, [this, self = task_->shared_from_this()](beast::error_code ec, std::size_t) {
      reading_ = false;
      if (ec) return readFailed(ec);
      if (task_->isFinished()) return;
      const auto bytes = buffer_.data();
      const auto* begin = static_cast<const std::uint8_t*>(bytes.data());
      if (stream_.got_text()) {
        task_->deliverMessage(URLSessionWebSocketMessage::string(std::string(begin, begin + bytes.size())));
      } else {
        task_->deliverMessage(URLSessionWebSocketMessage::data(Data(begin, begin + bytes.size())));
      }
      buffer_.consume(buffer_.size());
      buffer_.shrink_to_fit();
      read();
    });
  }

  void write() override {
    if (writing_ || closing_ || !task_->isOpen() || !task_->hasPendingSend()) return;
    writing_ = true;
    auto& message = task_->frontSend();
    stream_.text(message.isString());
    net::const_buffer payload;
    if (const auto* text = std::get_if<std::string>(&message.value)) {
      payload = net::buffer(*text);
    } else {
      payload = net::buffer(std::get<Data>(message.value));
    }
    stream_.async_write(payload, [this, self = task_->shared_from_this()](beast::error_code ec, std::size_t) {
      writing_ = false;
      if (task_->isFinished()) return;
      task_->sendCompleted(ec ? std::optional<URLError>(errorFor(*task_, ec, false)) : std::nullopt);
      if (task_->isCancelled()) return cancellationStep();
      write();
    });
  }

  void close(std::int64_t code, std::string reason) override;

  void abort() override {
    beast::error_code ignored;
    resolver_.cancel();
    beast::get_lowest_layer(stream_).socket().close(ignored);
    cancellationStep();
  }

 private:
  // The verification settings go on the context before the stream's TLS object is made.
  static net::ssl::context makeTLSContext(const WebSocketSessionConfiguration& configuration) {
    net::ssl::context context(net::ssl::context::tls_client);
    if constexpr (Secure) {
      context.set_default_verify_paths();
      context.set_verify_mode(net::ssl::verify_peer | net::ssl::verify_fail_if_no_peer_cert);
      SSL_CTX_set_min_proto_version(context.native_handle(), configuration.tlsMinimumSupportedProtocolVersion);
      SSL_CTX_set_max_proto_version(context.native_handle(), configuration.tlsMaximumSupportedProtocolVersion);
    } else {
      (void)configuration;
    }
    return context;
  }

  Stream makeStream() {
    if constexpr (Secure) {
      return Stream(ioContext(), tls_);
    } else {
      return Stream(ioContext());
    }
  }

  [[nodiscard]] bool idle() const { return !busy_ && !reading_ && !writing_ && !closing_; }

  // After cancel(): the task completes once no operation is outstanding.
  void cancellationStep() {
    if (idle() && !task_->isFinished()) task_->cancellationDone();
  }

  void fail(beast::error_code ec) {
    if (task_->isCancelled()) return cancellationStep();
    if (task_->isFinished()) return;
    task_->finish(errorFor(*task_, ec, !task_->isOpen()));
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().close(ignored);
  }

  // CONNECT host:port through the proxy, then go on as if connected directly.
  void tunnel() {
    const bool bracketed = endpoint_.host.find(':') != std::string::npos;
    const std::string authority =
        (bracketed ? "[" + endpoint_.host + "]" : endpoint_.host) + ":" + std::to_string(endpoint_.port);
    auto request = std::make_shared<http::request<http::empty_body>>(http::verb::connect, authority, 11);
    request->set(http::field::host, authority);
    busy_ = true;
    http::async_write(beast::get_lowest_layer(stream_), *request, [this, self = task_->shared_from_this(), request](beast::error_code ec, std::size_t) {
      busy_ = false;
      if (ec || task_->isCancelled()) return fail(ec);
      proxyResponse_.skip(true);
      busy_ = true;
      http::async_read(beast::get_lowest_layer(stream_), proxyBuffer_, proxyResponse_,
                       [this, self](beast::error_code ec2, std::size_t) {
                         busy_ = false;
                         if (task_->isCancelled()) return cancellationStep();
                         if (ec2 || proxyResponse_.get().result_int() != 200 || proxyBuffer_.size() != 0) {
                           if (ec2 == beast::error::timeout) return fail(ec2);
                           return failWith(task_->urlError(URLErrorCode::cannotConnectToHost));
                         }
                         secure();
                       });
    });
  }

  void failWith(URLError error) {
    if (task_->isCancelled()) return cancellationStep();
    if (task_->isFinished()) return;
    task_->finish(std::move(error));
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().close(ignored);
  }

  void secure();
  void handshake();
  void reportClose();
  void readFailed(beast::error_code ec);

  // The task owns this connection; pending operations hold the task.
  TaskImpl* task_;
  Endpoint endpoint_;
  std::optional<WebSocketSessionConfiguration::Proxy> proxy_;
  net::ssl::context tls_;
  tcp::resolver resolver_;
  Stream stream_;
  beast::flat_buffer buffer_;
  beast::flat_buffer proxyBuffer_;
  http::response_parser<http::empty_body> proxyResponse_;
  websocket::response_type handshakeResponse_;
  bool busy_ = false;
  bool reading_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
};

template <bool Secure>
void Connection<Secure>::secure() {
  if constexpr (!Secure) {
    handshake();
  } else {
    busy_ = true;
    task_->askServerTrust(endpoint_, [this, self = task_->shared_from_this()](bool proceed) {
      busy_ = false;
      if (!proceed) task_->markCancelled();
      if (task_->isCancelled()) return cancellationStep();
      SSL* ssl = stream_.next_layer().next_layer().native_handle();
      X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
      X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      beast::error_code addressError;
      net::ip::make_address(endpoint_.host, addressError);
      if (!addressError) {
        X509_VERIFY_PARAM_set1_ip_asc(param, endpoint_.host.c_str());
      } else {
        SSL_set_tlsext_host_name(ssl, endpoint_.host.c_str());
        X509_VERIFY_PARAM_set1_host(param, endpoint_.host.c_str(), endpoint_.host.size());
      }
      busy_ = true;
      stream_.next_layer().next_layer().async_handshake(net::ssl::stream_base::client, [this, self](beast::error_code ec) {
        busy_ = false;
        if (task_->isCancelled()) return cancellationStep();
        SSL* handshaken = stream_.next_layer().next_layer().native_handle();
        const bool untrusted = SSL_get_verify_result(handshaken) != X509_V_OK;
        if (ec || untrusted) {
          if (ec == beast::error::timeout) return fail(ec);
          return failWith(task_->urlError(untrusted ? URLErrorCode::serverCertificateUntrusted
                                                    : URLErrorCode::secureConnectionFailed));
        }
        handshake();
      });
    });
  }
}

template <bool Secure>
void Connection<Secure>::handshake() {
  // Fields the handshake sets itself are left to it.
  static constexpr std::string_view reserved[] = {"host", "upgrade", "connection", "sec-websocket-key",
                                                  "sec-websocket-version", "sec-websocket-extensions"};
  std::vector<std::pair<std::string, std::string>> fields;
  for (const auto& [name, value] : task_->currentRequest()->headerFields().fields()) {
    const std::string lower = lowercased(name);
    if (std::find(std::begin(reserved), std::end(reserved), lower) == std::end(reserved)) fields.emplace_back(name, value);
  }
  stream_.set_option(websocket::stream_base::decorator([fields = std::move(fields)](websocket::request_type& request) {
    for (const auto& [name, value] : fields) request.set(name, value);
  }));
  stream_.read_message_max(static_cast<std::size_t>(task_->maximumMessageSize()));
  busy_ = true;
  stream_.async_handshake(handshakeResponse_, hostHeader(endpoint_), endpoint_.target,
                          [this, self = task_->shared_from_this()](beast::error_code ec) {
                            busy_ = false;
                            if (ec || task_->isCancelled()) return fail(ec);
                            beast::get_lowest_layer(stream_).expires_never();
                            std::optional<std::string> protocol;
                            if (const auto it = handshakeResponse_.find(http::field::sec_websocket_protocol);
                                it != handshakeResponse_.end()) {
                              protocol = std::string(it->value());
                            }
                            task_->connectionOpened(std::move(protocol));
                            read();
                            write();
                          });
}

template <bool Secure>
void Connection<Secure>::reportClose() {
  if (task_->isFinished()) return;
  const auto& reason = stream_.reason();
  std::optional<Data> bytes;
  if (!reason.reason.empty()) bytes = Data(reason.reason.begin(), reason.reason.end());
  task_->peerClosed(reason.code == websocket::close_code::none ? 1005 : reason.code, std::move(bytes));
  task_->finish(std::nullopt);
}

template <bool Secure>
void Connection<Secure>::readFailed(beast::error_code ec) {
  if (task_->isFinished()) return;
  if (task_->isCancelled()) return cancellationStep();
  // A read pending while the close this task started runs ends aborted; the close reports.
  if (closeRequested_ && ec == net::error::operation_aborted) return;
  if (ec == websocket::error::closed) return reportClose();
  if (ec == websocket::error::bad_close_payload) {
    // A close frame whose reason is not UTF-8: still the server's close.
    if (const auto& frame = stream_.next_layer().scanner().lastClose()) {
      task_->peerClosed(frame->code, frame->reason);
      task_->finish(std::nullopt);
      return;
    }
  }
  fail(ec);
}

template <bool Secure>
void Connection<Secure>::close(std::int64_t code, std::string reason) {
  if (closing_) return;
  closing_ = true;
  closeRequested_ = true;
  const double timeout = task_->currentRequest()->timeoutInterval();
  if (timeout > 0) {
    beast::get_lowest_layer(stream_).expires_after(std::chrono::milliseconds(static_cast<std::int64_t>(timeout * 1000.0)));
  }
  websocket::close_reason closeReason(static_cast<std::uint16_t>(code));
  const std::string_view reasonText = std::string_view(reason).substr(0, 123);
  closeReason.reason.assign(reasonText.data(), reasonText.size());
  stream_.async_close(closeReason, [this, self = task_->shared_from_this()](beast::error_code ec) {
    closing_ = false;
    if (task_->isFinished()) return;
    if (task_->isCancelled()) return cancellationStep();
    if (ec && ec != websocket::error::closed) return fail(ec);
    reportClose();
  });
}

// TaskImpl

void TaskImpl::resume() {
  auto expected = WebSocketTaskState::suspended;
  state_.compare_exchange_strong(expected, WebSocketTaskState::running);
  net::post(ioContext(), [self = shared_from_this()] {
    if (self->resumed_ || self->finished_) return;
    self->resumed_ = true;
    if (self->cancelled_ || self->session_->isInvalidated()) return self->cancellationDone();
    std::int64_t failure = URLErrorCode::badURL;
    auto endpoint = endpointOf(self->current_->url(), failure);
    if (!endpoint) return self->finish(self->urlError(failure));
    const auto& configuration = self->session_->configuration();
    if (endpoint->secure) {
      self->connection_ = std::make_unique<Connection<true>>(self, std::move(*endpoint), configuration.proxy, configuration);
    } else {
      self->connection_ = std::make_unique<Connection<false>>(self, std::move(*endpoint), configuration.proxy, configuration);
    }
    self->connection_->start();
  });
}

void TaskImpl::cancel() {
  auto state = state_.load();
  while (state != WebSocketTaskState::completed && state != WebSocketTaskState::canceling &&
         !state_.compare_exchange_weak(state, WebSocketTaskState::canceling)) {
  }
  net::post(ioContext(), [self = shared_from_this()] {
    if (self->finished_ || self->cancelled_) return;
    self->cancelled_ = true;
    if (!self->connection_) return self->cancellationDone();
    self->connection_->abort();
  });
}

void TaskImpl::cancel(std::int64_t closeCode, const std::optional<Data>& reason) {
  auto state = state_.load();
  while (state != WebSocketTaskState::completed && state != WebSocketTaskState::canceling &&
         !state_.compare_exchange_weak(state, WebSocketTaskState::canceling)) {
  }
  std::string reasonText = reason ? foundation::stringFromData(*reason) : std::string();
  net::post(ioContext(), [self = shared_from_this(), closeCode, reasonText = std::move(reasonText)]() mutable {
    if (self->finished_ || self->cancelled_) return;
    if (!self->open_ || !self->connection_) {
      self->cancelled_ = true;
      if (!self->connection_) return self->cancellationDone();
      return self->connection_->abort();
    }
    self->connection_->close(closeCode, std::move(reasonText));
  });
}

void TaskImpl::send(URLSessionWebSocketMessage message, SendCompletion completion) {
  net::post(ioContext(), [self = shared_from_this(), message = std::move(message), completion = std::move(completion)]() mutable {
    if (self->finished_) {
      self->deliverBlock([completion = std::move(completion)] {
        if (completion) completion(posixError(NWPOSIXErrorCode::notConnected, "Socket is not connected"));
      });
      return;
    }
    self->sends_.emplace_back(std::move(message), std::move(completion));
    if (self->connection_) self->connection_->write();
  });
}

void TaskImpl::receive(ReceiveCompletion completion) {
  net::post(ioContext(), [self = shared_from_this(), completion = std::move(completion)]() mutable {
    if (!self->ready_.empty()) {
      auto message = std::move(self->ready_.front());
      self->ready_.pop_front();
      self->readyBytes_ -= sizeOf(message);
      self->deliverBlock([completion = std::move(completion), message = std::move(message)]() mutable {
        if (completion) completion(std::move(message));
      });
      if (self->connection_) self->connection_->read();
      return;
    }
    if (self->finished_) {
      self->deliverBlock([completion = std::move(completion)] {
        if (completion) completion(posixError(NWPOSIXErrorCode::notConnected, "Socket is not connected"));
      });
      return;
    }
    self->receives_.push_back(std::move(completion));
    if (self->connection_) self->connection_->read();
  });
}

void TaskImpl::connectionOpened(std::optional<std::string> protocol) {
  open_ = true;
  deliver([protocol = std::move(protocol)](WebSocketSessionDelegate& delegate, WebSocketSession& session, TaskImpl& task) {
    delegate.didOpen(session, task, protocol);
  });
}

void TaskImpl::peerClosed(std::int64_t code, std::optional<Data> reason) {
  if (closeReported_ || finished_) return;
  closeReported_ = true;
  failPending(posixError(NWPOSIXErrorCode::notConnected, "Socket is not connected"));
  deliver([code, reason = std::move(reason)](WebSocketSessionDelegate& delegate, WebSocketSession& session, TaskImpl& task) {
    delegate.didClose(session, task, code, reason);
  });
}

void TaskImpl::finish(std::optional<URLError> error) {
  if (finished_) return;
  finished_ = true;
  open_ = false;
  state_.store(WebSocketTaskState::completed);
  failPending(error ? *error : posixError(NWPOSIXErrorCode::notConnected, "Socket is not connected"));
  deliverBlock([self = shared_from_this(), error = std::move(error)] {
    if (auto delegate = self->session_->delegate()) delegate->didComplete(*self->session_, *self, error);
    self->session_->taskCompleted(self);
  });
}

void TaskImpl::askServerTrust(const Endpoint& endpoint, std::function<void(bool proceed)> next) {
  WebSocketAuthChallenge challenge;
  challenge.protectionSpace.authenticationMethod = std::string(kWebSocketAuthenticationMethodServerTrust);
  challenge.protectionSpace.host = endpoint.host;
  challenge.protectionSpace.port = endpoint.port;
  challenge.protectionSpace.protocol = "https";
  deliverBlock([self = shared_from_this(), challenge = std::move(challenge), next = std::move(next)]() mutable {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto completion = [answered, next](WebSocketChallengeDisposition disposition) {
      if (answered->exchange(true)) return;
      net::post(ioContext(), [next, disposition] { next(disposition != WebSocketChallengeDisposition::cancelAuthenticationChallenge); });
    };
    if (auto delegate = self->session_->delegate()) {
      delegate->didReceiveTaskChallenge(*self->session_, *self, challenge, completion);
    } else {
      completion(WebSocketChallengeDisposition::performDefaultHandling);
    }
  });
}

void TaskImpl::deliverMessage(URLSessionWebSocketMessage message) {
  if (receives_.empty()) {
    readyBytes_ += sizeOf(message);
    ready_.push_back(std::move(message));
    return;
  }
  auto completion = std::move(receives_.front());
  receives_.pop_front();
  deliverBlock([completion = std::move(completion), message = std::move(message)]() mutable {
    if (completion) completion(std::move(message));
  });
}

void TaskImpl::sendCompleted(std::optional<URLError> error) {
  if (sends_.empty()) return;
  auto completion = std::move(sends_.front().second);
  sends_.pop_front();
  deliverBlock([completion = std::move(completion), error = std::move(error)] {
    if (completion) completion(error);
  });
}

void TaskImpl::failPending(const URLError& error) {
  for (auto& completion : receives_) {
    deliverBlock([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
  }
  receives_.clear();
  for (auto& [message, completion] : sends_) {
    deliverBlock([completion = std::move(completion), error] {
      if (completion) completion(error);
    });
  }
  sends_.clear();
}

void TaskImpl::deliver(std::function<void(WebSocketSessionDelegate&, WebSocketSession&, TaskImpl&)> event) {
  deliverBlock([self = shared_from_this(), event = std::move(event)] {
    if (auto delegate = self->session_->delegate()) event(*delegate, *self->session_, *self);
  });
}

void TaskImpl::deliverBlock(foundation::Block block) { session_->queue().addOperation(std::move(block)); }

}  // namespace

std::shared_ptr<WebSocketSession> WebSocketSession::make(WebSocketSessionConfiguration configuration,
                                                         std::shared_ptr<WebSocketSessionDelegate> delegate,
                                                         OperationQueue delegateQueue) {
  return std::make_shared<SessionImpl>(std::move(configuration), std::move(delegate), std::move(delegateQueue));
}

}  // namespace platform::network
