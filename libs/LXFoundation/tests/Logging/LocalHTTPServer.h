#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests: it records every
// request, answers with the statuses it was given (200 when it runs out), keeps connections
// open, and can hold its answers back until told to release them.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace lx::foundation::testing {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return boost::beast::iequals(boost::beast::string_view(a.data(), a.size()),
                               boost::beast::string_view(b.data(), b.size()));
}

class LocalHTTPServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const {
      for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
      }
      return std::nullopt;
    }
  };

  LocalHTTPServer()
      : acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LocalHTTPServer() {
    io_.stop();
    thread_.join();
  }
  LocalHTTPServer(const LocalHTTPServer&) = delete;
  LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `path`.
  [[nodiscard]] std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
  }

  // The statuses of the next answers, in order.
  void respondWith(std::vector<unsigned> statuses) {
    std::lock_guard lock(mutex_);
    statuses_.assign(statuses.begin(), statuses.end());
  }

  // While holding, requests are recorded but not answered.
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release() {
    std::vector<std::function<void()>> answers;
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
      answers.swap(held_);
    }
    for (auto& answer : answers) boost::asio::post(io_, std::move(answer));
  }

  // Waits until `count` requests have arrived (or a generous real-time limit passed, so a
  // broken build fails instead of hanging). Whether they have.
  bool waitForRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(30), [&] { return requests_.size() >= count; });
  }

  [[nodiscard]] std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  class Session : public std::enable_shared_from_this<Session> {
   public:
    Session(LocalHTTPServer& server, boost::asio::ip::tcp::socket socket)
        : server_(server), stream_(std::move(socket)) {}
    void read() {
      request_ = {};
      boost::beast::http::async_read(stream_, buffer_, request_,
                                     [self = shared_from_this()](boost::beast::error_code error, std::size_t) {
                                       if (!error) self->received();
                                     });
    }

   private:
    void received() {
      Request recorded{std::string(request_.method_string()), std::string(request_.target()), {}, request_.body()};
      for (const auto& field : request_) {
        recorded.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
      }
      unsigned status = 200;
      bool holding = false;
      {
        std::lock_guard lock(server_.mutex_);
        server_.requests_.push_back(std::move(recorded));
        if (!server_.statuses_.empty()) {
          status = server_.statuses_.front();
          server_.statuses_.pop_front();
        }
        holding = server_.holding_;
        if (holding) server_.held_.push_back([self = shared_from_this(), status] { self->answer(status); });
      }
      server_.arrived_.notify_all();
      if (!holding) answer(status);
    }

    void answer(unsigned status) {
      response_ = {};
      response_.version(request_.version());
      response_.result(status);
      response_.keep_alive(request_.keep_alive());
      response_.body() = "{}";
      response_.prepare_payload();
      boost::beast::http::async_write(stream_, response_,
                                      [self = shared_from_this()](boost::beast::error_code error, std::size_t) {
                                        if (!error) self->read();
                                      });
    }

    LocalHTTPServer& server_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
  };

  void accept() {
    acceptor_.async_accept([this](boost::beast::error_code error, boost::asio::ip::tcp::socket socket) {
      if (error) return;
      std::make_shared<Session>(*this, std::move(socket))->read();
      accept();
    });
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Request> requests_;
  std::deque<unsigned> statuses_;
  bool holding_ = false;
  std::vector<std::function<void()>> held_;
};

}  // namespace lx::foundation::testing
