#include "Workspace/RedirectListener.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>  // before Asio, which uses std::exchange without it

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "Foundation/FoundationLog.h"
#include "Foundation/URL.h"

namespace platform::workspace {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

struct ParsedRequest {
  std::string method;
  std::string target;
};

// The request line of a request head; none when it is not "METHOD target HTTP/1.x".
std::optional<ParsedRequest> parseRequestLine(std::string_view head) {
  const auto lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  const auto firstSpace = line.find(' ');
  if (firstSpace == std::string_view::npos || firstSpace == 0) return std::nullopt;
  const auto secondSpace = line.find(' ', firstSpace + 1);
  if (secondSpace == std::string_view::npos || secondSpace == firstSpace + 1) return std::nullopt;
  if (!line.substr(secondSpace + 1).starts_with("HTTP/1.")) return std::nullopt;
  return ParsedRequest{std::string(line.substr(0, firstSpace)),
                       std::string(line.substr(firstSpace + 1, secondSpace - firstSpace - 1))};
}

std::string response(unsigned status, std::string_view reason, std::string_view text) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  out += "Content-Type: text/plain; charset=utf-8\r\n";
  out += "Content-Length: " + std::to_string(text.size()) + "\r\n";
  out += "Cache-Control: no-store\r\n";
  out += "Connection: close\r\n\r\n";
  out += text;
  return out;
}

}  // namespace

struct RedirectListener::Impl {
  RedirectListenerConfiguration configuration;
  URLEventCenter& center;
  // Before io: connections still queued in io count themselves down when io goes.
  std::atomic<std::size_t> connections{0};
  std::atomic<std::size_t> delivered{0};
  unsigned short port = 0;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;

  Impl(RedirectListenerConfiguration configuration, URLEventCenter& center)
      : configuration(std::move(configuration)), center(center) {}

  struct Connection : std::enable_shared_from_this<Connection> {
    Connection(Impl& owner, tcp::socket socket) : owner(owner), socket(std::move(socket)), timer(owner.io) {}
    ~Connection() { owner.connections.fetch_sub(1); }

    Impl& owner;
    tcp::socket socket;
    asio::steady_timer timer;
    std::string buffer;
    std::string reply;

    void start() {
      boost::system::error_code ignored;
      const auto peer = socket.remote_endpoint(ignored);
      if (ignored || !peer.address().is_loopback()) return;  // dropped: closes the socket
      timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(owner.configuration.requestTimeout)));
      timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error) self->answer(408, "Request Timeout", "Request timed out.");
      });
      read();
    }

    void read() {
      const std::size_t cap = owner.configuration.maxRequestBytes;
      const std::size_t room = cap > buffer.size() ? cap - buffer.size() : 0;
      if (room == 0) return answer(431, "Request Header Fields Too Large", "Request too large.");
      auto chunk = std::make_shared<std::array<char, 2048>>();
      socket.async_read_some(asio::buffer(*chunk, std::min(room, chunk->size())),
                             [self = shared_from_this(), chunk](const boost::system::error_code& error, std::size_t n) {
                               if (error) {
                                 self->timer.cancel();
                                 return;
                               }
                               self->buffer.append(chunk->data(), n);
                               self->received();
                             });
    }

    void received() {
      const auto headEnd = buffer.find("\r\n\r\n");
      if (headEnd == std::string::npos) return read();
      const auto request = parseRequestLine(std::string_view(buffer).substr(0, headEnd));
      if (!request) return answer(400, "Bad Request", "Bad request.");
      if (request->method != "GET") return answer(405, "Method Not Allowed", "Only GET is served.");
      const std::string& target = request->target;
      if (!target.starts_with('/')) return answer(400, "Bad Request", "Bad request.");
      const auto queryStart = target.find('?');
      std::string path = target.substr(0, queryStart);
      const auto fragment = path.find('#');
      if (fragment != std::string::npos) path.resize(fragment);
      if (path == "/favicon.ico") return answer(404, "Not Found", "Not found.");
      if (path == "/") path.clear();
      std::string text = owner.configuration.scheme + "://" + owner.configuration.host + path;
      if (queryStart != std::string::npos) {
        std::string query = target.substr(queryStart + 1);
        const auto hash = query.find('#');
        if (hash != std::string::npos) query.resize(hash);
        text += "?" + query;
      }
      const auto url = platform::foundation::URL::fromString(text);
      if (!url) {
        foundation::logMessage(foundation::LogLevel::warning,
                               "RedirectListener: refused a malformed redirect to path " + path);
        return answer(400, "Bad Request", "Bad request.");
      }
      if (!owner.center.post(*url)) {
        foundation::logMessage(foundation::LogLevel::warning, "RedirectListener: no handler for path " + path);
        return answer(503, "Service Unavailable", "The application is not ready.");
      }
      owner.delivered.fetch_add(1);
      answer(200, "OK", owner.configuration.pageText);
    }

    void answer(unsigned status, std::string_view reason, std::string_view text) {
      timer.cancel();
      reply = response(status, reason, text);
      asio::async_write(socket, asio::buffer(reply),
                        [self = shared_from_this()](const boost::system::error_code&, std::size_t) {
                          boost::system::error_code ignored;
                          self->socket.shutdown(tcp::socket::shutdown_both, ignored);
                          self->socket.close(ignored);
                        });
    }
  };

  void accept() {
    acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
      if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!error) {
        if (connections.fetch_add(1) >= configuration.maxConnections) {
          connections.fetch_sub(1);
          boost::system::error_code ignored;
          socket.close(ignored);
        } else {
          std::make_shared<Connection>(*this, std::move(socket))->start();
        }
      }
      accept();
    });
  }
};

std::unique_ptr<RedirectListener> RedirectListener::start(RedirectListenerConfiguration configuration,
                                                          URLEventCenter& center, std::error_code& error) {
  auto impl = std::make_unique<Impl>(std::move(configuration), center);
  boost::system::error_code failure;
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), impl->configuration.port);
  impl->acceptor.open(endpoint.protocol(), failure);
  if (!failure) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
  if (!failure) impl->acceptor.bind(endpoint, failure);
  if (!failure) impl->acceptor.listen(asio::socket_base::max_listen_connections, failure);
  if (failure) {
    error = std::error_code(failure.value(), std::system_category());
    return nullptr;
  }
  impl->port = impl->acceptor.local_endpoint().port();
  impl->accept();
  impl->thread = std::thread([raw = impl.get()] { raw->io.run(); });
  error.clear();
  return std::unique_ptr<RedirectListener>(new RedirectListener(std::move(impl)));
}

RedirectListener::RedirectListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RedirectListener::~RedirectListener() { stop(); }

unsigned short RedirectListener::port() const { return impl_->port; }

std::string RedirectListener::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::size_t RedirectListener::deliveredCount() const { return impl_->delivered.load(); }

void RedirectListener::stop() {
  if (!impl_->thread.joinable()) return;
  impl_->io.stop();
  impl_->thread.join();
  boost::system::error_code ignored;
  impl_->acceptor.close(ignored);
}

}  // namespace platform::workspace
