#include "NetworkTesting/LocalServer.h"

#include <map>
#include <mutex>

#include "../../tests/LocalHTTPServer.h"

namespace platform::network::testing {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

std::string RecordedRequest::path() const { return target.substr(0, target.find('?')); }

std::string RecordedRequest::query() const {
  const auto mark = target.find('?');
  return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

ServerReply ServerReply::json(unsigned status, std::string body) {
  return {status, {{"Content-Type", "application/json"}}, std::move(body), Action::respond};
}

ServerReply ServerReply::text(unsigned status, std::string body) {
  return {status, {{"Content-Type", "text/plain"}}, std::move(body), Action::respond};
}

ServerReply ServerReply::drop() { return {200, {}, {}, Action::close}; }

ServerReply ServerReply::silence() { return {200, {}, {}, Action::never}; }

struct LocalServer::Impl {
  mutable std::mutex mutex;
  std::map<std::pair<std::string, std::string>, Handler> routes;
  Handler fallback;
  std::size_t cleared = 0;  // requests recorded before the last clearRequests()
  std::unique_ptr<LocalHTTPServer> server;

  LocalHTTPServer::Reply answer(const LocalHTTPServer::Request& raw) {
    RecordedRequest request{raw.method, raw.target, raw.headers, raw.body};
    Handler handler;
    {
      std::lock_guard lock(mutex);
      auto found = routes.find({request.method, request.path()});
      handler = found != routes.end() ? found->second : fallback;
    }
    ServerReply reply = handler ? handler(request) : ServerReply::text(404, "not found");
    LocalHTTPServer::Reply out;
    out.status = reply.status;
    out.headers = std::move(reply.headers);
    out.body = std::move(reply.body);
    switch (reply.action) {
      case ServerReply::Action::respond: out.action = LocalHTTPServer::Reply::Action::respond; break;
      case ServerReply::Action::never: out.action = LocalHTTPServer::Reply::Action::never; break;
      case ServerReply::Action::close: out.action = LocalHTTPServer::Reply::Action::close; break;
      case ServerReply::Action::headerThenClose:
        out.action = LocalHTTPServer::Reply::Action::headerThenClose;
        break;
    }
    return out;
  }
};

LocalServer::LocalServer(std::optional<std::pair<std::string, std::string>> tls) : impl_(std::make_unique<Impl>()) {
  impl_->server = std::make_unique<LocalHTTPServer>(
      [impl = impl_.get()](const LocalHTTPServer::Request& request) { return impl->answer(request); }, std::move(tls));
}

LocalServer::~LocalServer() { impl_->server.reset(); }

unsigned short LocalServer::port() const { return impl_->server->port(); }

std::string LocalServer::url(const std::string& path) const {
  return impl_->server->url(path.empty() ? std::string() : path);
}

void LocalServer::route(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

void LocalServer::setFallback(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

std::vector<RecordedRequest> LocalServer::requests() const {
  auto raw = impl_->server->requests();
  std::size_t skip;
  {
    std::lock_guard lock(impl_->mutex);
    skip = impl_->cleared;
  }
  std::vector<RecordedRequest> out;
  for (std::size_t i = skip; i < raw.size(); ++i) {
    out.push_back({raw[i].method, raw[i].target, raw[i].headers, raw[i].body});
  }
  return out;
}

std::size_t LocalServer::count(std::string_view method, std::string_view path) const {
  std::size_t n = 0;
  for (const auto& request : requests()) {
    if (request.method == method && request.path() == path) ++n;
  }
  return n;
}

void LocalServer::clearRequests() {
  const auto total = impl_->server->requests().size();
  std::lock_guard lock(impl_->mutex);
  impl_->cleared = total;
}

bool LocalServer::waitForRequests(std::size_t count) const {
  std::size_t skip;
  {
    std::lock_guard lock(impl_->mutex);
    skip = impl_->cleared;
  }
  return impl_->server->waitForRequests(skip + count);
}

}  // namespace platform::network::testing
