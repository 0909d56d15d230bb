#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests, plain or over TLS. It
// records every request and answers with what its handler returns: a reply, no reply at all,
// a dropped connection, or a header followed by a dropped connection.

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace platform::network::testing {

class LocalHTTPServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
      for (const auto& [key, value] : headers) {
        if (boost::beast::iequals(key, boost::beast::string_view(name.data(), name.size()))) return value;
      }
      return std::nullopt;
    }
  };

  struct Reply {
    enum class Action { respond, never, close, headerThenClose };
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body = "{}";
    Action action = Action::respond;
  };

  using Handler = std::function<Reply(const Request&)>;

  // A plain server, or a TLS one with the certificate chain and key (PEM) given.
  explicit LocalHTTPServer(Handler handler = nullptr, std::optional<std::pair<std::string, std::string>> tls = std::nullopt)
      : handler_(std::move(handler)),
        acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
    if (tls) {
      ssl_.emplace(boost::asio::ssl::context::tls_server);
      ssl_->use_certificate_chain(boost::asio::buffer(tls->first));
      ssl_->use_private_key(boost::asio::buffer(tls->second), boost::asio::ssl::context::pem);
    }
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LocalHTTPServer() {
    io_.stop();
    thread_.join();
    unanswered_.clear();
  }
  LocalHTTPServer(const LocalHTTPServer&) = delete;
  LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

  [[nodiscard]] unsigned short port() const { return acceptor_.local_endpoint().port(); }
  // "http://127.0.0.1:<port>" (or https) followed by `path`.
  [[nodiscard]] std::string url(const std::string& path = "/", const std::string& host = "127.0.0.1") const {
    return std::string(ssl_ ? "https" : "http") + "://" + host + ":" + std::to_string(port()) + path;
  }

  void setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }

  // Waits until `count` requests have arrived (or a generous real-time limit passed, so a
  // broken build fails instead of hanging).
  bool waitForRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return requests_.size() >= count; });
  }

  [[nodiscard]] std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  template <class Stream>
  class Session : public std::enable_shared_from_this<Session<Stream>> {
   public:
    template <class... Args>
    explicit Session(LocalHTTPServer& server, Args&&... args) : server_(server), stream_(std::forward<Args>(args)...) {}

    void handshakeThenRead() {
      if constexpr (std::is_same_v<Stream, boost::beast::tcp_stream>) {
        read();
      } else {
        stream_.async_handshake(boost::asio::ssl::stream_base::server,
                                [self = this->shared_from_this()](boost::beast::error_code error) {
                                  if (!error) self->read();
                                });
      }
    }

   private:
    void read() {
      parser_.emplace();
      parser_->body_limit(64 * 1024 * 1024);
      boost::beast::http::async_read(stream_, buffer_, *parser_,
                                     [self = this->shared_from_this()](boost::beast::error_code error, std::size_t) {
                                       if (!error) self->received();
                                     });
    }

    void received() {
      request_ = parser_->release();
      Request recorded{std::string(request_.method_string()), std::string(request_.target()), {}, request_.body()};
      for (const auto& field : request_) {
        recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      }
      Handler handler;
      {
        std::lock_guard lock(server_.mutex_);
        server_.requests_.push_back(recorded);
        handler = server_.handler_;
      }
      server_.arrived_.notify_all();
      Reply reply = handler ? handler(recorded) : Reply{};
      switch (reply.action) {
        case Reply::Action::never: {
          // The connection stays open, unanswered, until the server stops.
          std::lock_guard lock(server_.mutex_);
          server_.unanswered_.push_back(this->shared_from_this());
          return;
        }
        case Reply::Action::close: closeNow(); return;
        case Reply::Action::headerThenClose: {
          auto text = std::make_shared<std::string>("HTTP/1.1 " + std::to_string(reply.status) +
                                                    " OK\r\nContent-Length: 1000\r\n\r\npartial");
          boost::asio::async_write(stream_, boost::asio::buffer(*text),
                                   [self = this->shared_from_this(), text](boost::beast::error_code, std::size_t) {
                                     self->closeNow();
                                   });
          return;
        }
        case Reply::Action::respond: break;
      }
      response_ = {};
      response_.version(request_.version());
      response_.result(reply.status);
      response_.keep_alive(request_.keep_alive());
      for (const auto& [name, value] : reply.headers) response_.insert(name, value);
      response_.body() = reply.body;
      if (request_.method() == boost::beast::http::verb::head) {
        response_.content_length(reply.body.size());
        response_.body().clear();
      } else {
        response_.prepare_payload();
      }
      boost::beast::http::async_write(stream_, response_,
                                      [self = this->shared_from_this()](boost::beast::error_code error, std::size_t) {
                                        if (!error) self->read();
                                      });
    }

    void closeNow() {
      boost::beast::error_code ignored;
      boost::beast::get_lowest_layer(stream_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
      boost::beast::get_lowest_layer(stream_).socket().close(ignored);
    }

    LocalHTTPServer& server_;
    Stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
  };

  void accept() {
    acceptor_.async_accept([this](boost::beast::error_code error, boost::asio::ip::tcp::socket socket) {
      if (error) return;
      if (ssl_) {
        std::make_shared<Session<boost::beast::ssl_stream<boost::beast::tcp_stream>>>(*this, std::move(socket), *ssl_)
            ->handshakeThenRead();
      } else {
        std::make_shared<Session<boost::beast::tcp_stream>>(*this, std::move(socket))->handshakeThenRead();
      }
      accept();
    });
  }

  Handler handler_;
  boost::asio::io_context io_;
  std::optional<boost::asio::ssl::context> ssl_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Request> requests_;
  std::vector<std::shared_ptr<void>> unanswered_;
};

}  // namespace platform::network::testing
