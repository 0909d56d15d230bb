#pragma once

// UnifiedAuthTracker: the metrics, "authz" analytics events and failure log entries of every
// exchange with the authorization endpoints, of authorized API calls and of the moment the
// user is found unauthorized.
//
// Guarantees:
// - It sends nothing itself: metrics go to the MetricsCollector, events to the EventSender,
//   and the values kept between runs live in the Storage; all three are the application's and
//   must accept calls from any thread.
// - No operation fails, throws or blocks on the senders. Per call the metric is recorded
//   first, then the event is sent, then the log entry is written.
// - It takes no lock and keeps no state of its own.
// - Failure entries carry an error only through its sanitized description: no request body,
//   header, query or token ever reaches a log entry.
//
//   tracker->trackRefreshStatus(credentials.rti, response, std::nullopt);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Date.h"
#include "Foundation/URL.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXOAuth2/Core/AuthData.h"
#include "Network/URLResponse.h"

namespace lx::oauth2 {

class UnifiedAuthTracker {
 public:
  // Metric labels; an absent value is a label without value.
  using Labels = std::map<std::string, std::optional<std::string>>;
  // An event property: text, Boolean or integer; nullptr is a property without value.
  using EventValue = std::variant<std::nullptr_t, std::string, bool, std::int64_t>;
  using EventProperties = std::map<std::string, EventValue>;
  using HTTPURLResponse = platform::network::HTTPURLResponse;
  using ResponsePtr = std::shared_ptr<const HTTPURLResponse>;

  // Receives the metrics: counters and values reported as histograms.
  class MetricsCollector {
   public:
    virtual ~MetricsCollector() = default;
    virtual void incrementCounter(const std::string& name, const Labels& labels) = 0;
    virtual void recordValue(const std::string& name, const Labels& labels, double value) = 0;
  };

  // Receives the analytics events.
  class EventSender {
   public:
    virtual ~EventSender() = default;
    virtual void sendEvent(const std::string& name, const EventProperties& properties) = 0;
  };

  // Three values kept between runs by the application.
  class Storage {
   public:
    virtual ~Storage() = default;
    [[nodiscard]] virtual std::optional<platform::foundation::Date> lastSuccessfulAuthorizationRefreshDate() const = 0;
    virtual void setLastSuccessfulAuthorizationRefreshDate(std::optional<platform::foundation::Date> date) = 0;
    [[nodiscard]] virtual std::optional<bool> refreshAlreadyPerformedForSession() const = 0;
    virtual void setRefreshAlreadyPerformedForSession(std::optional<bool> value) = 0;
    [[nodiscard]] virtual std::optional<platform::foundation::Date> lastAuthenticationDate() const = 0;
  };

  enum class TokenType { accessToken, lxauth, accessTokenAndLxauth, none };
  enum class UserType { free, premium, pro, plus, edu, business };
  enum class CodeExchangeVersion { v3, v4 };
  enum class SessionTransferUrlStatus { timeout, success, error };
  enum class OneTimeTokenFlow { tokenRefresh, tokenRequest };

  // Every token type, in declaration order.
  [[nodiscard]] static std::span<const TokenType> allTokenTypes();

  UnifiedAuthTracker(std::string clientID, std::string clientVersion, std::shared_ptr<Storage> storage,
                     std::shared_ptr<MetricsCollector> collector, std::shared_ptr<EventSender> eventSender,
                     std::function<bool()> shouldSendSuccessfulRefreshEvents);
  UnifiedAuthTracker(const UnifiedAuthTracker&) = delete;
  UnifiedAuthTracker& operator=(const UnifiedAuthTracker&) = delete;

  // Browser sign-in code exchange: "authz_code_exchange", event "authz" exchange/code.
  void trackCodeExchangeStatus(const ResponsePtr& response, const std::optional<foundation::Error>& error,
                               CodeExchangeVersion version);
  // lxauth-to-OAuth2 exchange: "authz_lxauth_exchange", event "authz" exchange/lxauth.
  void trackExchangeStatus(const ResponsePtr& response, const std::optional<foundation::Error>& error, bool isInitial);
  // Token refresh: "authz_token_refresh", event "authz" refresh/token; updates the storage.
  void trackRefreshStatus(const std::optional<std::string>& refreshTokenID, const ResponsePtr& response,
                          const std::optional<foundation::Error>& error);
  // One-time token request: "authz_get_one_time_token", event "authz" get/one_time_token.
  void trackGetOneTimeTokenStatus(const ResponsePtr& response, const std::optional<foundation::Error>& error);
  // Duration of a one-time-token flow in seconds, recorded in milliseconds.
  void trackGetOneTimeTokenFlow(OneTimeTokenFlow flow, double duration);
  void trackSessionTransferUrlStatus(SessionTransferUrlStatus status);
  // An authorized API call: "authz_api_status"; no event.
  void trackAPICallStatus(const platform::foundation::URL& url, TokenType tokenType, const ResponsePtr& response,
                          const std::optional<foundation::Error>& error);
  // The same for a URL already split into its path, scheme and host (its query is not needed).
  void trackAPICallStatus(const std::string& path, const std::optional<std::string>& scheme,
                          const std::optional<std::string>& host, TokenType tokenType, const ResponsePtr& response,
                          const std::optional<foundation::Error>& error);
  void trackLxauthRenewalStatus();
  // Reads and clears the last success date; always logs at ERROR.
  void trackUnauthorizedState(UserType userType, AuthFlow authFlow);

  [[nodiscard]] const std::string& clientID() const { return clientID_; }
  [[nodiscard]] const std::string& clientVersion() const { return clientVersion_; }

  // The helpers of the status operations, public for the network service tracker and tests.

  // The HTTP status of a call: the response's, else the one a NetworkServiceError carries,
  // else -1.
  [[nodiscard]] static int statusCode(const ResponsePtr& response, const std::optional<foundation::Error>& error);
  // 200 to 399, both included.
  [[nodiscard]] static bool isSuccess(int statusCode) { return statusCode >= 200 && statusCode <= 399; }
  // A response with a "Server" header field.
  [[nodiscard]] static bool didReachAuthBackend(const ResponsePtr& response);
  // The bucket label of a success age in seconds ("<5m" ... ">60d").
  [[nodiscard]] static std::string successBucket(double age);
  // The shortest decimal text that reads back as `value`, always with a fraction ("5400.0").
  [[nodiscard]] static std::string ageText(double value);
  // The path with every "institution/<digits>/" replaced by "institution/{iid}/".
  [[nodiscard]] static std::string replacingInstitutionIDs(std::string_view path);

 private:
  [[nodiscard]] Labels commonLabels(int statusCode) const;
  void logFailure(const std::string& message, const ResponsePtr& response, const std::optional<foundation::Error>& error,
                  int statusCode) const;

  std::string clientID_;
  std::string clientVersion_;
  foundation::Logger logger_;
  std::shared_ptr<MetricsCollector> collector_;
  std::shared_ptr<EventSender> eventSender_;
  std::shared_ptr<Storage> storage_;
  std::function<bool()> shouldSendSuccessfulRefreshEvents_;
};

[[nodiscard]] std::string_view rawValue(UnifiedAuthTracker::TokenType value);
[[nodiscard]] std::string_view rawValue(UnifiedAuthTracker::UserType value);
[[nodiscard]] std::string_view rawValue(UnifiedAuthTracker::CodeExchangeVersion value);
[[nodiscard]] std::string_view rawValue(UnifiedAuthTracker::SessionTransferUrlStatus value);
[[nodiscard]] std::string_view rawValue(UnifiedAuthTracker::OneTimeTokenFlow value);

}  // namespace lx::oauth2
