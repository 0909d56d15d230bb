#pragma once

// TrackerError: why a call of the event-tracking layer failed.
//
// Guarantees:
// - Domain "LXServices.TrackerError"; the code is the case's position (httpStatusCode 0 ...
//   enqueued 4); the case names are the ones below. generic carries its error as the
//   underlying error; no case carries user text.
//
//   TrackerError error = TrackerError::httpStatusCode{503};
//   error.as<TrackerError::httpStatusCode>()->code;   // 503

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "LXFoundation/Foundation/Error.h"
#include "Network/URLResponse.h"

namespace lx::services {

class TrackerError final : public foundation::ErrorBase {
 public:
  // The service answered with a status outside the accepted ones.
  struct httpStatusCode {
    std::int64_t code = 0;
  };
  // Another failure, such as a transport error.
  struct generic {
    foundation::Error error;
  };
  // The answer was not an HTTP response (or there was none).
  struct notHTTPResponse {
    std::shared_ptr<const platform::network::URLResponse> response;
  };
  // The tracker is not set up yet.
  struct notReady {};
  // The event was queued to be sent later.
  struct enqueued {};

  using Case = std::variant<httpStatusCode, generic, notHTTPResponse, notReady, enqueued>;

  template <class C>
    requires std::is_constructible_v<Case, C&&> && (!std::is_same_v<std::remove_cvref_t<C>, TrackerError>)
  TrackerError(C&& value) : value(std::forward<C>(value)) {}  // NOLINT: each case converts

  Case value;

  template <class C>
  [[nodiscard]] const C* as() const {
    return std::get_if<C>(&value);
  }

  [[nodiscard]] std::string errorDomain() const override { return "LXServices.TrackerError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(value.index()); }
  [[nodiscard]] std::string typeName() const override { return "TrackerError"; }
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  [[nodiscard]] std::optional<foundation::Error> underlyingError() const override;
};

}  // namespace lx::services
