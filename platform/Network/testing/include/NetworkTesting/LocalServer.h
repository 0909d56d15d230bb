#pragma once

// An HTTP/1.1 server on 127.0.0.1 (ephemeral port) for tests of backend clients. Requests are
// answered by the route registered for their method and path (query ignored), else by the
// fallback handler, else 404. Every request is recorded. Kept free of Asio/Beast so that test
// sources including it compile quickly; the server itself lives in one source file.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::network::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // First header of that name (case-insensitive).
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
  [[nodiscard]] std::string path() const;   // target before '?'
  [[nodiscard]] std::string query() const;  // target after '?', or ""
};

struct ServerReply {
  enum class Action { respond, never, close, headerThenClose };
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Action action = Action::respond;

  // A reply with "Content-Type: application/json".
  static ServerReply json(unsigned status, std::string body);
  static ServerReply text(unsigned status, std::string body);
  // The connection is closed without an answer.
  static ServerReply drop();
  // No answer is ever sent (the client times out).
  static ServerReply silence();
};

class LocalServer {
 public:
  using Handler = std::function<ServerReply(const RecordedRequest&)>;

  // A plain server, or a TLS one with the certificate chain and key (PEM) given.
  explicit LocalServer(std::optional<std::pair<std::string, std::string>> tls = std::nullopt);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  [[nodiscard]] unsigned short port() const;
  // "http://127.0.0.1:<port>" (or https) followed by `path`.
  [[nodiscard]] std::string url(const std::string& path = "") const;

  // Handlers run on the server's thread; replace freely while running.
  void route(std::string method, std::string path, Handler handler);
  void setFallback(Handler handler);

  [[nodiscard]] std::vector<RecordedRequest> requests() const;
  [[nodiscard]] std::size_t count(std::string_view method, std::string_view path) const;
  void clearRequests();
  // Waits (real time, at most 30 s so that a broken build fails instead of hanging) until
  // `count` requests have arrived since the start or the last clearRequests().
  bool waitForRequests(std::size_t count) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::network::testing
