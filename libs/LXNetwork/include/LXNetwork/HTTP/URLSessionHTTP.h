#pragma once

// Tasks that start at once, and the named cookie of a response.

#include <memory>
#include <optional>

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "Network/HTTPCookie.h"
#include "Network/URLResponse.h"
#include "Network/URLSession.h"

namespace lx::network {

// Each creates the task on `session`, resumes it and returns it. Without a completion
// handler the task's results go to the session's delegate.
std::shared_ptr<platform::network::URLSessionDataTask> startDataTask(
    platform::network::URLSession& session, const platform::network::URLRequest& request,
    platform::network::URLSession::CompletionHandler completionHandler = nullptr);
std::shared_ptr<platform::network::URLSessionDataTask> startDataTask(
    platform::network::URLSession& session, const platform::foundation::URL& url,
    platform::network::URLSession::CompletionHandler completionHandler = nullptr);
// Uploads that send a file's contents or bytes with the request; their results go to the
// session's delegate.
std::shared_ptr<platform::network::URLSessionUploadTask> startUploadTask(platform::network::URLSession& session,
                                                                         const platform::foundation::URL& fromFile,
                                                                         const platform::network::URLRequest& request);
std::shared_ptr<platform::network::URLSessionUploadTask> startUploadTask(platform::network::URLSession& session,
                                                                         const platform::foundation::Data& fromData,
                                                                         const platform::network::URLRequest& request);

// The first cookie named exactly `name` among the response's Set-Cookie fields; none when the
// response has no URL or no such cookie (a malformed Set-Cookie field gives no cookie).
[[nodiscard]] std::optional<platform::network::HTTPCookie> httpCookie(const platform::network::HTTPURLResponse& response,
                                                                      const HTTPCookieName& name);

}  // namespace lx::network
