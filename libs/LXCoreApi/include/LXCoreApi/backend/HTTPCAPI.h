#pragma once

// The REST client of the user's personal dictionary: GET, POST and DELETE on "api/dict" under
// the service's HTTP base URL.
//
// Guarantees:
// - getDictionary() calls its callback exactly once per call: with the words when the body is
//   a JSON array of texts (whatever the status but 401), and with an empty list otherwise and on
//   every failure.
// - addToDictionary() and deleteFromDictionary() are fire and forget. An empty word is never
//   sent. A deleted word travels as one percent-encoded path segment ("a/b" is "a%2Fb"), so it
//   can never name the collection, another path or a query; "." and ".." are refused.
// - A 401 answer reports invalid authentication through onInvalidAuthCallback, unless its
//   body says the token is only untrusted ({"error": "token_is_not_trusted"}, any case).
// - Completions hold the client weakly; once it is gone nothing more happens, except that a
//   pending getDictionary() callback still gets its empty list.
// - No locks around the requests: completions and the getDictionary() callback run on the URL
//   session's delegate queue. The invalid-auth callback may be set from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"
#include "Network/URLSession.h"

namespace lx::coreapi {

class HTTPCAPI : public std::enable_shared_from_this<HTTPCAPI> {
 public:
  using DictionaryCallback = std::function<void(std::vector<std::string>)>;
  using InvalidAuthCallback = std::function<void()>;

  // `session` performs the requests; the facade passes one with an ephemeral configuration.
  [[nodiscard]] static std::shared_ptr<HTTPCAPI> make(platform::foundation::URL url,
                                                      std::shared_ptr<network::RequestAuthorizer> requestAuthorizer,
                                                      std::shared_ptr<platform::network::URLSession> session);
  // A URL session with an ephemeral configuration (cookies of its own, no shared cache).
  [[nodiscard]] static std::shared_ptr<platform::network::URLSession> makeEphemeralSession();

  HTTPCAPI(const HTTPCAPI&) = delete;
  HTTPCAPI& operator=(const HTTPCAPI&) = delete;

  void getDictionary(DictionaryCallback callback);
  // Does nothing for an empty word.
  void addToDictionary(const std::string& word);
  // Does nothing for a word that is no path segment: "", "." or "..".
  void deleteFromDictionary(const std::string& word);

  [[nodiscard]] InvalidAuthCallback onInvalidAuthCallback() const;
  void setOnInvalidAuthCallback(InvalidAuthCallback callback);

  [[nodiscard]] const platform::foundation::URL& url() const { return url_; }

 private:
  HTTPCAPI(platform::foundation::URL url, std::shared_ptr<network::RequestAuthorizer> requestAuthorizer,
           std::shared_ptr<platform::network::URLSession> session);

  // Authorizes `request` and starts it with `completion`; when authorization fails (or the
  // client is gone by then) calls `onAuthorizationFailure` in its place, if given.
  void authorizeAndSend(const platform::network::URLRequest& request,
                        platform::network::URLSession::CompletionHandler completion,
                        const std::function<void()>& onAuthorizationFailure);
  void sendFireAndForget(const platform::network::URLRequest& request, std::string_view operation);
  // `json` is the parsed body of a 401 answer, none when there was none or it was no JSON.
  void handleInvalidAuthResponse(const nlohmann::json* json);

  const platform::foundation::URL url_;
  const std::shared_ptr<network::RequestAuthorizer> requestAuthorizer_;
  const std::shared_ptr<platform::network::URLSession> session_;
  const foundation::Logger logger_;
  mutable std::mutex callbackMutex_;
  InvalidAuthCallback onInvalidAuthCallback_;
};

// `word` as one path segment: every byte but the unreserved ASCII letters, digits, "-", ".",
// "_" and "~" percent-encoded ("a/b?c" gives "a%2Fb%3Fc").
[[nodiscard]] std::string percentEncodedPathSegment(std::string_view word);

}  // namespace lx::coreapi
