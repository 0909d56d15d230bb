#pragma once

// The error of every failed backend request, and the server's error body.
//
// Texts begin with "Network Service: " and name requests and responses only by their URL
// without user-info, query and fragment, so that no token in a URL reaches a log or a screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Data.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXNetwork/HTTP/HTTPCookies.h"
#include "Network/URLError.h"
#include "Network/URLRequest.h"
#include "Network/URLResponse.h"

namespace lx::network {

// A server error body, typed.
class NetworkServiceServerErrorInfo {
 public:
  virtual ~NetworkServiceServerErrorInfo() = default;
  [[nodiscard]] virtual std::string errorDescriptionDetails() const = 0;
};

class NetworkServiceError final : public foundation::ErrorBase, public foundation::LoggableError {
 public:
  // The backend's error body: {"ErrorDomain": text, "ErrorCode": integer, "ErrorMessage": text}.
  struct ErrorInfo final : NetworkServiceServerErrorInfo {
    std::string domain;
    std::int64_t code = 0;
    std::string message;

    ErrorInfo() = default;
    ErrorInfo(std::string domain, std::int64_t code, std::string message)
        : domain(std::move(domain)), code(code), message(std::move(message)) {}

    // "{ domain: D; code: 7; message: M }".
    [[nodiscard]] std::string errorDescriptionDetails() const override;
    friend bool operator==(const ErrorInfo& a, const ErrorInfo& b) {
      return a.domain == b.domain && a.code == b.code && a.message == b.message;
    }
  };

  struct networkServiceDeallocatedWhileAuthorize {
    platform::network::URLRequest request;
  };
  struct networkError {
    platform::network::URLRequest request;
    foundation::Error underlyingError;
  };
  struct parseFailed {
    // The unqualified name of the expected type.
    std::string responseType;
    std::shared_ptr<const platform::network::HTTPURLResponse> response;
    foundation::Error underlyingError;
  };
  struct serverError {
    std::shared_ptr<const platform::network::HTTPURLResponse> response;
    std::shared_ptr<const NetworkServiceServerErrorInfo> errorInfo;
  };
  struct invalidResponse {
    platform::network::URLRequest request;
    std::shared_ptr<const platform::network::URLResponse> response;
  };
  struct emptyResponse {
    std::shared_ptr<const platform::network::HTTPURLResponse> response;
  };
  struct dataIsNotUTF8 {
    platform::foundation::Data data;
  };
  struct missingCookies {
    std::vector<HTTPCookieName> cookies;
  };
  struct noResponse {
    platform::network::URLRequest request;
  };

  using Case = std::variant<networkServiceDeallocatedWhileAuthorize, networkError, parseFailed, serverError,
                            invalidResponse, emptyResponse, dataIsNotUTF8, missingCookies, noResponse>;

  // Each case converts.
  template <class C>
    requires std::is_constructible_v<Case, C&&> && (!std::is_same_v<std::remove_cvref_t<C>, NetworkServiceError>)
  NetworkServiceError(C&& value) : value(std::forward<C>(value)) {}  // NOLINT

  Case value;

  template <class C>
  [[nodiscard]] const C* as() const {
    return std::get_if<C>(&value);
  }

  // The localized description.
  [[nodiscard]] std::string errorDescription() const;
  [[nodiscard]] std::string logDescription() const override;
  // networkError: the underlying error's loggable extra; parseFailed: {"Error": its sanitized
  // description}; serverError: {"ErrorInfo": the details, or "nil"}; others none.
  [[nodiscard]] std::shared_ptr<const foundation::LogExtra> extra() const override;

  // A networkError whose underlying error is "NSURLErrorDomain" -1001 or -1009.
  [[nodiscard]] bool isNetworkConnectionError() const;

  // "LXNetwork.NetworkServiceError", the case number.
  [[nodiscard]] std::string errorDomain() const override { return "LXNetwork.NetworkServiceError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(value.index()); }
  [[nodiscard]] std::string typeName() const override { return "NetworkServiceError"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  [[nodiscard]] std::optional<foundation::Error> underlyingError() const override;
  [[nodiscard]] std::string debugDescription() const override { return errorDescription(); }
};

void to_json(nlohmann::json& json, const NetworkServiceError::ErrorInfo& info);
void from_json(const nlohmann::json& json, NetworkServiceError::ErrorInfo& info);

// A URL loading error as the error model carries it (domain, code, user information).
[[nodiscard]] foundation::Error errorFromURLError(const platform::network::URLError& error);

}  // namespace lx::network
