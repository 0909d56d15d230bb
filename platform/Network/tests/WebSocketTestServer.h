#pragma once

// Local WebSocket servers for tests: plain or TLS on 127.0.0.1 with an ephemeral port, a
// scripted handler per connection, a certificate made at test time, and a CONNECT proxy.
// Each connection runs its script on a thread of its own with blocking calls; the server
// shuts every socket down when it goes away, which ends scripts that are waiting.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace lx_test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

// A self-signed certificate and its key, as PEM texts.
struct TestCertificate {
  std::string certificatePEM;
  std::string keyPEM;
};

// A certificate for the given subject alternative names ("IP:127.0.0.1,DNS:localhost").
inline TestCertificate makeTestCertificate(const std::string& subjectAltNames) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), static_cast<long>(std::hash<std::string>()(subjectAltNames) & 0x7fffffff));
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("lexivolta test"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, subjectAltNames},
                                   std::pair<int, std::string>{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
  }
  X509_sign(certificate, key, EVP_sha256());
  const auto toText = [](auto write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
  };
  TestCertificate result{toText([&](BIO* bio) { PEM_write_bio_X509(bio, certificate); }),
                         toText([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); })};
  X509_free(certificate);
  EVP_PKEY_free(key);
  return result;
}

// The certificates every TLS test server of this process uses: one for 127.0.0.1 and
// localhost (trusted), one for another host (trusted, but the wrong name). Made once; the
// trusted file is installed as SSL_CERT_FILE, the client's trust anchors.
struct TestCertificates {
  TestCertificate local = makeTestCertificate("IP:127.0.0.1,DNS:localhost");
  TestCertificate otherHost = makeTestCertificate("DNS:other.example");

  static const TestCertificates& shared() {
    static const TestCertificates* certificates = [] {
      auto* made = new TestCertificates();
      const auto path = std::filesystem::temp_directory_path() /
                        ("lx-websocket-test-ca-" + std::to_string(::getpid()) + ".pem");
      if (FILE* file = std::fopen(path.c_str(), "w")) {
        const std::string both = made->local.certificatePEM + made->otherHost.certificatePEM;
        std::fwrite(both.data(), 1, both.size(), file);
        std::fclose(file);
      }
      ::setenv("SSL_CERT_FILE", path.c_str(), 1);
      return made;
    }();
    return *certificates;
  }
};

// One accepted connection, as a script sees it. Every call blocks; failures end quietly
// (the result is empty or false).
class ServerConnection {
 public:
  virtual ~ServerConnection() = default;

  // Reads the handshake request and accepts it, answering `protocol` when given.
  virtual bool accept(std::optional<std::string> protocol = std::nullopt) = 0;
  // Reads the handshake request and answers with `status` and no upgrade.
  virtual void refuse(int status) = 0;
  // The handshake request's fields (after accept or refuse).
  [[nodiscard]] const http::request<http::empty_body>& request() const { return request_; }
  // The next text or binary message; none once the connection ended (lastClose() tells how).
  virtual std::optional<std::string> read() = 0;
  virtual bool sendText(const std::string& text) = 0;
  virtual bool sendBinary(const std::string& bytes) = 0;
  // Sends a close frame and waits for the answer.
  virtual void close(std::uint16_t code, const std::string& reason) = 0;
  // Writes bytes as they are below the WebSocket layer (frames made by hand).
  virtual bool sendRaw(const std::string& bytes) = 0;
  // Reads messages until the connection ends, answering a close.
  virtual void drain() = 0;
  // Reads bytes below the WebSocket layer until the client sent a close frame or the
  // connection ended; the socket closes when the script returns.
  virtual void rawDrain() = 0;
  // The close frame the client sent, when read() or close() saw one.
  [[nodiscard]] std::optional<websocket::close_reason> lastClose() const { return lastClose_; }

 protected:
  http::request<http::empty_body> request_;
  std::optional<websocket::close_reason> lastClose_;
};

template <class Next>
class ServerConnectionImpl final : public ServerConnection {
 public:
  template <class... Args>
  explicit ServerConnectionImpl(Args&&... args) : ws_(std::forward<Args>(args)...) {
    ws_.read_message_max(64 * 1024 * 1024);
  }

  websocket::stream<Next>& stream() { return ws_; }

  bool readRequest() {
    beast::error_code ec;
    http::read(ws_.next_layer(), buffer_, request_, ec);
    return !ec;
  }

  bool accept(std::optional<std::string> protocol) override {
    if (!readRequest()) return false;
    if (protocol) {
      ws_.set_option(websocket::stream_base::decorator([protocol](websocket::response_type& response) {
        response.set(http::field::sec_websocket_protocol, *protocol);
      }));
    }
    beast::error_code ec;
    ws_.accept(request_, ec);
    return !ec;
  }

  void refuse(int status) override {
    if (!readRequest()) return;
    http::response<http::string_body> response(static_cast<http::status>(status), 11);
    response.set(http::field::content_type, "text/plain");
    response.body() = "refused";
    response.prepare_payload();
    beast::error_code ec;
    http::write(ws_.next_layer(), response, ec);
  }

  std::optional<std::string> read() override {
    beast::flat_buffer message;
    beast::error_code ec;
    ws_.read(message, ec);
    if (ec) {
      if (ec == websocket::error::closed) lastClose_ = ws_.reason();
      return std::nullopt;
    }
    return beast::buffers_to_string(message.data());
  }

  bool sendText(const std::string& text) override {
    beast::error_code ec;
    ws_.text(true);
    ws_.write(net::buffer(text), ec);
    return !ec;
  }

  bool sendBinary(const std::string& bytes) override {
    beast::error_code ec;
    ws_.binary(true);
    ws_.write(net::buffer(bytes), ec);
    return !ec;
  }

  void close(std::uint16_t code, const std::string& reason) override {
    websocket::close_reason closeReason(code);
    closeReason.reason.assign(reason.data(), std::min<std::size_t>(reason.size(), 123));
    beast::error_code ec;
    ws_.close(closeReason, ec);
    if (!ec) {
      // Wait for the client's answer.
      beast::flat_buffer rest;
      ws_.read(rest, ec);
      if (ec == websocket::error::closed) lastClose_ = ws_.reason();
    }
  }

  bool sendRaw(const std::string& bytes) override {
    beast::error_code ec;
    net::write(ws_.next_layer(), net::buffer(bytes), ec);
    return !ec;
  }

  void drain() override {
    while (read()) {
    }
  }

  void rawDrain() override {
    unsigned char chunk[4096];
    beast::error_code ec;
    for (;;) {
      const std::size_t count = ws_.next_layer().read_some(net::buffer(chunk), ec);
      if (ec || (count > 0 && chunk[0] == 0x88)) return;
    }
  }

 private:
  websocket::stream<Next> ws_;
  beast::flat_buffer buffer_;
};

// Runs a function when it goes out of scope.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
  ~ScopeExit() { action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> action_;
};

// Forgets `fd` under `mutex` (before its socket closes, so that no shutdown reaches a
// descriptor number that was given out again).
inline void forgetSocket(std::mutex& mutex, std::vector<int>& sockets, int fd) {
  std::lock_guard lock(mutex);
  std::erase(sockets, fd);
}

// A frame as a server writes it (unmasked): FIN set, the given opcode and payload.
inline std::string serverFrame(std::uint8_t opcode, const std::string& payload) {
  std::string frame;
  frame += static_cast<char>(0x80 | opcode);
  if (payload.size() < 126) {
    frame += static_cast<char>(payload.size());
  } else if (payload.size() < 65536) {
    frame += static_cast<char>(126);
    frame += static_cast<char>((payload.size() >> 8) & 0xff);
    frame += static_cast<char>(payload.size() & 0xff);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((payload.size() >> shift) & 0xff);
  }
  return frame + payload;
}

// A close frame with `code` and reason bytes as given (valid UTF-8 or not).
inline std::string serverCloseFrame(std::uint16_t code, const std::string& reason) {
  std::string payload;
  payload += static_cast<char>(code >> 8);
  payload += static_cast<char>(code & 0xff);
  return serverFrame(0x8, payload + reason);
}

class WebSocketTestServer {
 public:
  using Script = std::function<void(ServerConnection&)>;

  // `secure`: TLS with `certificate` (the trusted local one by default).
  explicit WebSocketTestServer(Script script, bool secure = false,
                               std::optional<TestCertificate> certificate = std::nullopt)
      : script_(std::move(script)), secure_(secure), tls_(net::ssl::context::tls_server) {
    if (secure_) {
      const auto& chosen = certificate ? *certificate : TestCertificates::shared().local;
      tls_.use_certificate_chain(net::buffer(chosen.certificatePEM));
      tls_.use_private_key(net::buffer(chosen.keyPEM), net::ssl::context::pem);
    }
    acceptor_.open(tcp::v4());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    acceptThread_ = std::thread([this] { acceptLoop(); });
  }

  ~WebSocketTestServer() {
    stopping_ = true;
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    {
      std::lock_guard lock(mutex_);
      for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    acceptThread_.join();
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& thread : threads) thread.join();
  }

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string url(const std::string& path = "/") const {
    return std::string(secure_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  [[nodiscard]] int acceptedCount() const { return accepted_.load(); }
  [[nodiscard]] int finishedCount() const { return finished_.load(); }

 private:
  void acceptLoop() {
    while (!stopping_) {
      beast::error_code ec;
      tcp::socket socket(io_);
      acceptor_.accept(socket, ec);
      if (ec || stopping_) return;
      ++accepted_;
      std::lock_guard lock(mutex_);
      sockets_.push_back(socket.native_handle());
      threads_.emplace_back([this, socket = std::move(socket)]() mutable { serve(std::move(socket)); });
    }
  }

  void serve(tcp::socket socket) {
    const int fd = socket.native_handle();
    try {
      if (secure_) {
        ServerConnectionImpl<beast::ssl_stream<tcp::socket>> connection(std::move(socket), tls_);
        ScopeExit forget([&] { forgetSocket(mutex_, sockets_, fd); });
        beast::error_code ec;
        connection.stream().next_layer().handshake(net::ssl::stream_base::server, ec);
        if (!ec) script_(connection);
      } else {
        ServerConnectionImpl<tcp::socket> connection(std::move(socket));
        ScopeExit forget([&] { forgetSocket(mutex_, sockets_, fd); });
        script_(connection);
      }
    } catch (...) {
      // A script that fails ends its connection; the test sees what the client saw.
    }
    ++finished_;
  }

  Script script_;
  bool secure_;
  net::io_context io_;
  net::ssl::context tls_;
  tcp::acceptor acceptor_{io_};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> finished_{0};
  std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};

// An HTTP proxy that serves CONNECT only and relays bytes both ways.
class ConnectProxy {
 public:
  ConnectProxy() {
    acceptor_.open(tcp::v4());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { acceptLoop(); });
  }

  ~ConnectProxy() {
    stopping_ = true;
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    {
      std::lock_guard lock(mutex_);
      for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    thread_.join();
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& thread : threads) thread.join();
  }

  [[nodiscard]] int port() const { return port_; }
  // The request lines of the CONNECT requests seen so far.
  [[nodiscard]] std::vector<std::string> requestLines() const {
    std::lock_guard lock(mutex_);
    return requestLines_;
  }

 private:
  void acceptLoop() {
    while (!stopping_) {
      beast::error_code ec;
      auto client = std::make_shared<tcp::socket>(io_);
      acceptor_.accept(*client, ec);
      if (ec || stopping_) return;
      std::lock_guard lock(mutex_);
      sockets_.push_back(client->native_handle());
      threads_.emplace_back([this, client] { serve(client); });
    }
  }

  void serve(const std::shared_ptr<tcp::socket>& client) {
    auto upstream = std::make_shared<tcp::socket>(io_);
    ScopeExit forget([&] {
      forgetSocket(mutex_, sockets_, client->native_handle());
      if (upstream->is_open()) forgetSocket(mutex_, sockets_, upstream->native_handle());
      beast::error_code ignored;
      client->close(ignored);
      upstream->close(ignored);
    });
    beast::error_code ec;
    std::string head;
    net::read_until(*client, net::dynamic_buffer(head), "\r\n\r\n", ec);
    if (ec) return;
    const std::string line = head.substr(0, head.find("\r\n"));
    {
      std::lock_guard lock(mutex_);
      requestLines_.push_back(line);
    }
    // "CONNECT host:port HTTP/1.1"
    const auto first = line.find(' ');
    const auto second = line.find(' ', first + 1);
    const std::string authority = line.substr(first + 1, second - first - 1);
    const auto colon = authority.rfind(':');
    if (line.rfind("CONNECT ", 0) != 0 || colon == std::string::npos) {
      net::write(*client, net::buffer(std::string("HTTP/1.1 405 Method Not Allowed\r\n\r\n")), ec);
      return;
    }
    tcp::resolver resolver(io_);
    net::connect(*upstream, resolver.resolve(authority.substr(0, colon), authority.substr(colon + 1), ec), ec);
    if (ec) {
      net::write(*client, net::buffer(std::string("HTTP/1.1 502 Bad Gateway\r\n\r\n")), ec);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      sockets_.push_back(upstream->native_handle());
    }
    net::write(*client, net::buffer(std::string("HTTP/1.1 200 Connection established\r\n\r\n")), ec);
    const auto relay = [](const std::shared_ptr<tcp::socket>& from, const std::shared_ptr<tcp::socket>& to) {
      char chunk[16384];
      beast::error_code relayError;
      for (;;) {
        const std::size_t count = from->read_some(net::buffer(chunk), relayError);
        if (relayError) break;
        net::write(*to, net::buffer(chunk, count), relayError);
        if (relayError) break;
      }
      ::shutdown(to->native_handle(), SHUT_WR);
    };
    std::thread back([&] { relay(upstream, client); });
    relay(client, upstream);
    back.join();
  }

  net::io_context io_;
  tcp::acceptor acceptor_{io_};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<int> sockets_;
  std::vector<std::thread> threads_;
  std::vector<std::string> requestLines_;
  std::thread thread_;
};

}  // namespace lx_test
