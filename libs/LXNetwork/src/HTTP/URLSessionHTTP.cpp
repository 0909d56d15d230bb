#include "LXNetwork/HTTP/URLSessionHTTP.h"

#include <map>

namespace lx::network {

using platform::network::URLRequest;
using platform::network::URLSession;

std::shared_ptr<platform::network::URLSessionDataTask> startDataTask(URLSession& session, const URLRequest& request,
                                                                     URLSession::CompletionHandler completionHandler) {
  auto task = completionHandler ? session.dataTask(request, std::move(completionHandler)) : session.dataTask(request);
  task->resume();
  return task;
}

std::shared_ptr<platform::network::URLSessionDataTask> startDataTask(URLSession& session,
                                                                     const platform::foundation::URL& url,
                                                                     URLSession::CompletionHandler completionHandler) {
  return startDataTask(session, URLRequest(url), std::move(completionHandler));
}

std::shared_ptr<platform::network::URLSessionUploadTask> startUploadTask(URLSession& session,
                                                                         const platform::foundation::URL& fromFile,
                                                                         const URLRequest& request) {
  auto task = session.uploadTask(request, fromFile);
  task->resume();
  return task;
}

std::shared_ptr<platform::network::URLSessionUploadTask> startUploadTask(URLSession& session,
                                                                         const platform::foundation::Data& fromData,
                                                                         const URLRequest& request) {
  auto task = session.uploadTask(request, fromData);
  task->resume();
  return task;
}

std::optional<platform::network::HTTPCookie> httpCookie(const platform::network::HTTPURLResponse& response,
                                                        const HTTPCookieName& name) {
  if (!response.url()) return std::nullopt;
  // Each Set-Cookie field on its own, so that commas inside one cannot merge two cookies.
  for (const auto& [field, value] : response.headerLines()) {
    std::map<std::string, std::string> single{{field, value}};
    for (auto& cookie : platform::network::HTTPCookie::cookiesWithResponseHeaderFields(single, *response.url())) {
      if (cookie.name() == name.rawValue) return cookie;
    }
  }
  return std::nullopt;
}

}  // namespace lx::network
