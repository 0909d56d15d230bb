#include "LXCoreApi/backend/HTTPCAPI.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "Foundation/Data.h"
#include "LXFoundation/Logging/JSONLogExtra.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"
#include "Network/URLResponse.h"

namespace lx::coreapi {
namespace {

using platform::foundation::URL;
using platform::network::HTTPURLResponse;
using platform::network::URLRequest;
using platform::network::URLRequestCachePolicy;

constexpr double kTimeout = 60;
constexpr std::string_view kDictionaryPath = "api/dict";

// `url` with `segment` appended to its path after exactly one "/"; query and fragment stay
// after the new path.
std::optional<URL> appendingPathComponent(const URL& url, std::string_view segment) {
  const std::string& text = url.absoluteString();
  const auto tailStart = text.find_first_of("?#");
  std::string head = text.substr(0, tailStart);
  const std::string tail = tailStart == std::string::npos ? "" : text.substr(tailStart);
  if (head.empty() || head.back() != '/') head.push_back('/');
  head.append(segment);
  return URL::fromString(head + tail);
}

std::optional<nlohmann::json> parseBody(const std::optional<platform::foundation::Data>& body) {
  if (!body || body->empty()) return std::nullopt;
  auto parsed = nlohmann::json::parse(body->begin(), body->end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<int> httpStatus(const std::shared_ptr<const platform::network::URLResponse>& response) {
  const auto* http = dynamic_cast<const HTTPURLResponse*>(response.get());
  if (http == nullptr) return std::nullopt;
  return http->statusCode();
}

std::vector<std::string> wordsOf(const std::optional<nlohmann::json>& json) {
  if (!json || !json->is_array()) return {};
  std::vector<std::string> words;
  words.reserve(json->size());
  for (const auto& element : *json) {
    if (!element.is_string()) return {};
    words.push_back(element.get<std::string>());
  }
  return words;
}

foundation::Logger::Extra errorExtra(const platform::network::URLError& error) {
  return std::make_shared<foundation::JSONLogExtra>(
      nlohmann::json{{"error", network::errorFromURLError(error).sanitizedDescription()}});
}

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string percentEncodedPathSegment(std::string_view word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(word.size() * 3);
  for (unsigned char c : word) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

std::shared_ptr<HTTPCAPI> HTTPCAPI::make(URL url, std::shared_ptr<network::RequestAuthorizer> requestAuthorizer,
                                         std::shared_ptr<platform::network::URLSession> session) {
  return std::shared_ptr<HTTPCAPI>(new HTTPCAPI(std::move(url), std::move(requestAuthorizer), std::move(session)));
}

std::shared_ptr<platform::network::URLSession> HTTPCAPI::makeEphemeralSession() {
  return platform::network::URLSession::make(platform::network::URLSessionConfiguration::ephemeralSessionConfiguration());
}

HTTPCAPI::HTTPCAPI(URL url, std::shared_ptr<network::RequestAuthorizer> requestAuthorizer,
                   std::shared_ptr<platform::network::URLSession> session)
    : url_(std::move(url)),
      requestAuthorizer_(std::move(requestAuthorizer)),
      session_(std::move(session)),
      logger_(foundation::Logger::Name::capi()) {}

HTTPCAPI::InvalidAuthCallback HTTPCAPI::onInvalidAuthCallback() const {
  std::lock_guard lock(callbackMutex_);
  return onInvalidAuthCallback_;
}

void HTTPCAPI::setOnInvalidAuthCallback(InvalidAuthCallback callback) {
  std::lock_guard lock(callbackMutex_);
  onInvalidAuthCallback_ = std::move(callback);
}

void HTTPCAPI::getDictionary(DictionaryCallback callback) {
  auto url = appendingPathComponent(url_, kDictionaryPath);
  if (!url) {
    callback({});
    return;
  }
  URLRequest request(*url, URLRequestCachePolicy::useProtocolCachePolicy, kTimeout);
  request.setHTTPMethod("GET");

  std::weak_ptr<HTTPCAPI> weakSelf = weak_from_this();
  authorizeAndSend(
      request,
      [weakSelf, callback](std::optional<platform::foundation::Data> body,
                           std::shared_ptr<const platform::network::URLResponse> response,
                           std::optional<platform::network::URLError> error) {
        auto self = weakSelf.lock();
        if (!self) {
          callback({});
          return;
        }
        if (error) {
          self->logger_.error("CAPI error: getDictionary", [&] { return errorExtra(*error); });
          callback({});
          return;
        }
        auto json = parseBody(body);
        if (httpStatus(response) == 401) {
          self->handleInvalidAuthResponse(json ? &*json : nullptr);
          callback({});
          return;
        }
        callback(wordsOf(json));
      },
      [callback] { callback({}); });
}

void HTTPCAPI::addToDictionary(const std::string& word) {
  if (word.empty()) return;
  auto url = appendingPathComponent(url_, kDictionaryPath);
  if (!url) return;
  URLRequest request(*url, URLRequestCachePolicy::useProtocolCachePolicy, kTimeout);
  request.setHTTPMethod("POST");
  (void)request.setValueForHTTPHeaderField("application/json", "Content-Type");
  try {
    request.setHTTPBody(platform::foundation::dataFromString(nlohmann::json{{"word", word}}.dump()));
  } catch (const nlohmann::json::exception&) {
    // A word that is no UTF-8 cannot be written; the request goes without a body.
  }
  sendFireAndForget(request, "addToDictionary");
}

void HTTPCAPI::deleteFromDictionary(const std::string& word) {
  // An empty word would delete on the collection itself; "." and ".." would leave it.
  if (word.empty() || word == "." || word == "..") {
    logger_.error("CAPI error: deleteFromDictionary refused a word that is no path segment");
    return;
  }
  auto url = appendingPathComponent(url_, std::string(kDictionaryPath) + "/" + percentEncodedPathSegment(word));
  if (!url) return;
  URLRequest request(*url, URLRequestCachePolicy::useProtocolCachePolicy, kTimeout);
  request.setHTTPMethod("DELETE");
  sendFireAndForget(request, "deleteFromDictionary");
}

void HTTPCAPI::authorizeAndSend(const URLRequest& request, platform::network::URLSession::CompletionHandler completion,
                                const std::function<void()>& onAuthorizationFailure) {
  std::weak_ptr<HTTPCAPI> weakSelf = weak_from_this();
  requestAuthorizer_->authorize(
      request, [weakSelf, completion = std::move(completion), onAuthorizationFailure](foundation::Result<URLRequest> authorized) {
        auto self = weakSelf.lock();
        if (!self || authorized.isFailure()) {
          if (onAuthorizationFailure) onAuthorizationFailure();
          return;
        }
        self->session_->dataTask(authorized.get(), completion)->resume();
      });
}

void HTTPCAPI::sendFireAndForget(const URLRequest& request, std::string_view operation) {
  std::weak_ptr<HTTPCAPI> weakSelf = weak_from_this();
  const std::string failureText = "CAPI error: " + std::string(operation);
  authorizeAndSend(
      request,
      [weakSelf, failureText](std::optional<platform::foundation::Data> body,
                              std::shared_ptr<const platform::network::URLResponse> response,
                              std::optional<platform::network::URLError> error) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (error) {
          self->logger_.error([&] { return foundation::Logger::Message(failureText); },
                              [&] { return errorExtra(*error); });
          return;
        }
        if (httpStatus(response) == 401) {
          auto json = parseBody(body);
          self->handleInvalidAuthResponse(json ? &*json : nullptr);
        }
      },
      nullptr);
}

void HTTPCAPI::handleInvalidAuthResponse(const nlohmann::json* json) {
  if (json != nullptr && json->is_object()) {
    const auto found = json->find("error");
    if (found != json->end() && found->is_string() && lowercased(found->get<std::string>()) == "token_is_not_trusted") {
      return;
    }
  }
  logger_.error("CAPI: getDictionary invalid token");
  if (auto callback = onInvalidAuthCallback()) callback();
}

}  // namespace lx::coreapi
