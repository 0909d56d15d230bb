#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace lx::network {

namespace {

// A text map as a log entry's extra payload.
class TextMapExtra final : public foundation::LogExtra {
 public:
  TextMapExtra(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}
  void encode(nlohmann::json& out) const override { out = nlohmann::json{{key_, value_}}; }
  [[nodiscard]] std::string typeName() const override { return "Dictionary<String, String>"; }

 private:
  std::string key_;
  std::string value_;
};

constexpr std::string_view prefix = "Network Service: ";

std::string requestText(const platform::network::URLRequest& request) { return request.safeDescription(); }

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::string NetworkServiceError::ErrorInfo::errorDescriptionDetails() const {
  return "{ domain: " + domain + "; code: " + std::to_string(code) + "; message: " + message + " }";
}

void to_json(nlohmann::json& json, const NetworkServiceError::ErrorInfo& info) {
  json = nlohmann::json{{"ErrorDomain", info.domain}, {"ErrorCode", info.code}, {"ErrorMessage", info.message}};
}

void from_json(const nlohmann::json& json, NetworkServiceError::ErrorInfo& info) {
  const auto& code = json.at("ErrorCode");
  if (!code.is_number_integer() || (code.is_number_unsigned() && code.get<std::uint64_t>() > INT64_MAX)) throw nlohmann::json::type_error::create(302, "ErrorCode is not an integer", &code);
  info.domain = json.at("ErrorDomain").get<std::string>();
  info.code = code.get<std::int64_t>();
  info.message = json.at("ErrorMessage").get<std::string>();
}

std::string NetworkServiceError::errorDescription() const {
  const std::string p(prefix);
  return std::visit(
      Overloaded{
          [&](const networkServiceDeallocatedWhileAuthorize& c) {
            return p + "Network service deallocated while authorize for responseType: " + requestText(c.request);
          },
          [&](const networkError& c) {
            return p + "Failed to perform request for responseType " + requestText(c.request) +
                   ". Error: " + c.underlyingError.sanitizedDescription();
          },
          [&](const parseFailed& c) {
            return p + "Failed to parse response for responseType " + c.responseType +
                   ". Error: " + c.underlyingError.sanitizedDescription();
          },
          [&](const serverError& c) {
            std::string text = p + "Received HTTP error status code: " + std::to_string(c.response->statusCode());
            if (c.errorInfo) text += ". ErrorInfo: " + c.errorInfo->errorDescriptionDetails();
            return text;
          },
          [&](const invalidResponse& c) {
            return p + "Receinved non-HTTP response for responseType " + c.response->description() + ".";
          },
          [&](const emptyResponse& c) { return p + "Receive empty response for responseType " + c.response->description() + "."; },
          [&](const dataIsNotUTF8&) { return p + "Failed to parse string from non-UTF8 data."; },
          [&](const missingCookies&) { return p + "Failed to find required cookies."; },
          [&](const noResponse& c) {
            return p + "Failed to receive response or error for responseType " + requestText(c.request) + ".";
          },
      },
      value);
}

std::string NetworkServiceError::logDescription() const {
  const std::string p(prefix);
  if (const auto* c = as<networkError>()) {
    return p + "Failed to perform request for responseType " + requestText(c->request) + ". " +
           c->underlyingError.sanitizedDescription();
  }
  if (const auto* c = as<parseFailed>()) {
    return p + "Failed to parse response for responseType " + c->responseType + ". " +
           c->underlyingError.sanitizedDescription();
  }
  if (as<invalidResponse>()) return p + "Receinved non-HTTP response";
  if (as<dataIsNotUTF8>()) return p + "Failed to parse string from non-UTF8 data";
  return errorDescription();
}

std::shared_ptr<const foundation::LogExtra> NetworkServiceError::extra() const {
  if (const auto* c = as<networkError>()) return foundation::loggableExtra(c->underlyingError);
  if (const auto* c = as<parseFailed>()) {
    return std::make_shared<TextMapExtra>("Error", c->underlyingError.sanitizedDescription());
  }
  if (const auto* c = as<serverError>()) {
    return std::make_shared<TextMapExtra>("ErrorInfo", c->errorInfo ? c->errorInfo->errorDescriptionDetails() : "nil");
  }
  return nullptr;
}

bool NetworkServiceError::isNetworkConnectionError() const {
  const auto* c = as<networkError>();
  if (c == nullptr) return false;
  const auto& underlying = c->underlyingError.base();
  if (underlying.errorDomain() != platform::network::URLError::urlDomain) return false;
  const auto code = underlying.errorCode();
  return code == platform::network::URLErrorCode::timedOut || code == platform::network::URLErrorCode::notConnectedToInternet;
}

std::optional<foundation::ErrorCase> NetworkServiceError::errorCase() const {
  static constexpr std::array<std::string_view, 9> names = {
      "networkServiceDeallocatedWhileAuthorize", "networkError", "parseFailed", "serverError", "invalidResponse",
      "emptyResponse", "dataIsNotUTF8", "missingCookies", "noResponse"};
  return foundation::ErrorCase{std::string(names[value.index()]), {}};
}

std::optional<foundation::Error> NetworkServiceError::underlyingError() const {
  if (const auto* c = as<networkError>()) return c->underlyingError;
  if (const auto* c = as<parseFailed>()) return c->underlyingError;
  return std::nullopt;
}

foundation::Error errorFromURLError(const platform::network::URLError& error) {
  return foundation::Error(foundation::PlatformError(error.domain, error.code, error.userInfo));
}

}  // namespace lx::network
