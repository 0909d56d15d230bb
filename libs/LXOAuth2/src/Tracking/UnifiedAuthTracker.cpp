#include "LXOAuth2/Tracking/UnifiedAuthTracker.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/TimeZone.h"
#include "LXFoundation/Logging/JSONLogExtra.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"

namespace lx::oauth2 {

namespace {

using foundation::Error;
using network::NetworkServiceError;
using platform::foundation::Date;

std::string_view authFlowRawValue(AuthFlow flow) { return flow == AuthFlow::oauth2 ? "oauth2" : "lxauth"; }

int statusOf(const std::shared_ptr<const platform::network::HTTPURLResponse>& response) {
  return response ? response->statusCode() : -1;
}

constexpr std::array<UnifiedAuthTracker::TokenType, 4> tokenTypes{
    UnifiedAuthTracker::TokenType::accessToken, UnifiedAuthTracker::TokenType::lxauth,
    UnifiedAuthTracker::TokenType::accessTokenAndLxauth, UnifiedAuthTracker::TokenType::none};

struct Bucket {
  double threshold;
  const char* label;
};

constexpr std::array<Bucket, 9> buckets{{{300, "<5m"},
                                         {1800, "<30m"},
                                         {3600, "<1h"},
                                         {7200, "<2h"},
                                         {14400, "<4h"},
                                         {28800, "<8h"},
                                         {86400, "<1d"},
                                         {2592000, "<30d"},
                                         {5184000, "<60d"}}};

}  // namespace

std::span<const UnifiedAuthTracker::TokenType> UnifiedAuthTracker::allTokenTypes() { return tokenTypes; }

UnifiedAuthTracker::UnifiedAuthTracker(std::string clientID, std::string clientVersion, std::shared_ptr<Storage> storage,
                                       std::shared_ptr<MetricsCollector> collector,
                                       std::shared_ptr<EventSender> eventSender,
                                       std::function<bool()> shouldSendSuccessfulRefreshEvents)
    : clientID_(std::move(clientID)),
      clientVersion_(std::move(clientVersion)),
      logger_(foundation::Logger::Name::oauth2()),
      collector_(std::move(collector)),
      eventSender_(std::move(eventSender)),
      storage_(std::move(storage)),
      shouldSendSuccessfulRefreshEvents_(std::move(shouldSendSuccessfulRefreshEvents)) {}

int UnifiedAuthTracker::statusCode(const ResponsePtr& response, const std::optional<Error>& error) {
  if (response) return response->statusCode();
  if (!error) return -1;
  const auto* serviceError = error->as<NetworkServiceError>();
  if (serviceError == nullptr) return -1;
  return std::visit(
      [](const auto& value) -> int {
        using C = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<C, NetworkServiceError::parseFailed> ||
                      std::is_same_v<C, NetworkServiceError::serverError> ||
                      std::is_same_v<C, NetworkServiceError::emptyResponse>) {
          return statusOf(value.response);
        } else if constexpr (std::is_same_v<C, NetworkServiceError::invalidResponse>) {
          const auto* http = dynamic_cast<const platform::network::HTTPURLResponse*>(value.response.get());
          return http != nullptr ? http->statusCode() : -1;
        } else {
          return -1;
        }
      },
      serviceError->value);
}

bool UnifiedAuthTracker::didReachAuthBackend(const ResponsePtr& response) {
  return response && response->valueForHTTPHeaderField("Server").has_value();
}

std::string UnifiedAuthTracker::successBucket(double age) {
  for (const auto& bucket : buckets) {
    if (bucket.threshold > age) return bucket.label;
  }
  return ">60d";
}

std::string UnifiedAuthTracker::ageText(double value) {
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
  if (text.find_first_of(".eni") == std::string::npos) text += ".0";
  return text;
}

std::string UnifiedAuthTracker::replacingInstitutionIDs(std::string_view path) {
  // The same matches as the expression "institution/([0-9]+)/": leftmost, not overlapping.
  static constexpr std::string_view prefix = "institution/";
  std::string result;
  result.reserve(path.size());
  std::size_t position = 0;
  while (position < path.size()) {
    const std::size_t found = path.find(prefix, position);
    if (found == std::string_view::npos) break;
    std::size_t cursor = found + prefix.size();
    const std::size_t digitsBegin = cursor;
    while (cursor < path.size() && path[cursor] >= '0' && path[cursor] <= '9') ++cursor;
    if (cursor > digitsBegin && cursor < path.size() && path[cursor] == '/') {
      result.append(path.substr(position, found - position));
      result.append("institution/{iid}/");
      position = cursor + 1;
    } else {
      result.append(path.substr(position, found + 1 - position));
      position = found + 1;
    }
  }
  result.append(path.substr(position));
  return result;
}

UnifiedAuthTracker::Labels UnifiedAuthTracker::commonLabels(int statusCode) const {
  return Labels{{"clientId", clientID_}, {"clientVersion", clientVersion_}, {"httpStatus", std::to_string(statusCode)}};
}

void UnifiedAuthTracker::logFailure(const std::string& message, const ResponsePtr& response,
                                    const std::optional<Error>& error, int statusCode) const {
  // The error only by its sanitized description: the error of a failed request carries the
  // request, whose body may hold a refresh token, a code verifier or an lxauth token.
  logger_.error(message, [&]() -> foundation::Logger::Extra {
    if (error) return std::make_shared<foundation::JSONLogExtra>(error->sanitizedDescription());
    if (response) return std::make_shared<foundation::JSONLogExtra>(std::to_string(statusCode));
    return nullptr;
  });
}

void UnifiedAuthTracker::trackCodeExchangeStatus(const ResponsePtr& response, const std::optional<Error>& error,
                                                 CodeExchangeVersion version) {
  const int status = statusCode(response, error);
  const bool success = isSuccess(status);
  const bool reached = didReachAuthBackend(response);
  const std::string versionText(rawValue(version));

  Labels labels = commonLabels(status);
  labels["method"] = "token";
  labels["didReachAuthBackend"] = reached ? "true" : "false";
  labels["version"] = versionText;
  collector_->incrementCounter("authz_code_exchange", labels);

  eventSender_->sendEvent("authz", EventProperties{{"action", std::string("exchange")},
                                                   {"object", std::string("code")},
                                                   {"status", std::string(success ? "success" : "fail")},
                                                   {"didReachAuthBackend", reached},
                                                   {"httpStatusCode", std::int64_t{status}},
                                                   {"version", versionText}});
  if (!success) logFailure("[CODE_EXCHANGE_FAILED] " + versionText, response, error, status);
}

void UnifiedAuthTracker::trackExchangeStatus(const ResponsePtr& response, const std::optional<Error>& error,
                                             bool isInitial) {
  const int status = statusCode(response, error);
  const bool success = isSuccess(status);
  const bool reached = didReachAuthBackend(response);

  Labels labels = commonLabels(status);
  labels["method"] = "token";
  labels["didReachAuthBackend"] = reached ? "true" : "false";
  collector_->incrementCounter("authz_lxauth_exchange", labels);

  eventSender_->sendEvent("authz", EventProperties{{"action", std::string("exchange")},
                                                   {"object", std::string("lxauth")},
                                                   {"status", std::string(success ? "success" : "fail")},
                                                   {"didReachAuthBackend", reached},
                                                   {"isInitial", isInitial},
                                                   {"httpStatusCode", std::int64_t{status}}});
  if (!success) logFailure("[TOKEN_EXCHANGE_FAILED]", response, error, status);
}

void UnifiedAuthTracker::trackGetOneTimeTokenStatus(const ResponsePtr& response, const std::optional<Error>& error) {
  const int status = statusCode(response, error);
  const bool success = isSuccess(status);
  const bool reached = didReachAuthBackend(response);

  Labels labels = commonLabels(status);
  labels["method"] = "token";
  collector_->incrementCounter("authz_get_one_time_token", labels);

  eventSender_->sendEvent("authz", EventProperties{{"action", std::string("get")},
                                                   {"object", std::string("one_time_token")},
                                                   {"status", std::string(success ? "success" : "fail")},
                                                   {"didReachAuthBackend", reached},
                                                   {"httpStatusCode", std::int64_t{status}}});
  if (!success) logFailure("[GET_ONE_TIME_TOKEN_FAILED]", response, error, status);
}

void UnifiedAuthTracker::trackRefreshStatus(const std::optional<std::string>& refreshTokenID,
                                            const ResponsePtr& response, const std::optional<Error>& error) {
  const int status = statusCode(response, error);
  const bool success = isSuccess(status);
  const bool reached = didReachAuthBackend(response);

  Labels labels = commonLabels(status);
  labels["didReachAuthBackend"] = reached ? "true" : "false";
  collector_->incrementCounter("authz_token_refresh", labels);

  const bool sendEvent = !success || !shouldSendSuccessfulRefreshEvents_ || shouldSendSuccessfulRefreshEvents_();
  if (sendEvent) {
    const bool isInitial = storage_->refreshAlreadyPerformedForSession() == std::optional<bool>(false);
    EventValue rti = nullptr;
    if (refreshTokenID) rti = *refreshTokenID;
    eventSender_->sendEvent("authz", EventProperties{{"action", std::string("refresh")},
                                                     {"object", std::string("token")},
                                                     {"status", std::string(success ? "success" : "fail")},
                                                     {"didReachAuthBackend", reached},
                                                     {"isInitial", isInitial},
                                                     {"httpStatusCode", std::int64_t{status}},
                                                     {"rti", rti}});
  }
  storage_->setRefreshAlreadyPerformedForSession(true);
  if (success) {
    storage_->setLastSuccessfulAuthorizationRefreshDate(Date::now());
  } else {
    logFailure("[TOKEN_REFRESH_FAILED]", response, error, status);
  }
}

void UnifiedAuthTracker::trackGetOneTimeTokenFlow(OneTimeTokenFlow flow, double duration) {
  collector_->recordValue(
      "authz_get_one_time_token_flow",
      Labels{{"flow", std::string(rawValue(flow))}, {"timezone", platform::foundation::TimeZone::current().identifier()}},
      duration * 1000);
}

void UnifiedAuthTracker::trackSessionTransferUrlStatus(SessionTransferUrlStatus status) {
  collector_->incrementCounter("authz_session_transfer_url", Labels{{"status", std::string(rawValue(status))}});
}

void UnifiedAuthTracker::trackAPICallStatus(const platform::foundation::URL& url, TokenType tokenType,
                                            const ResponsePtr& response, const std::optional<Error>& error) {
  trackAPICallStatus(url.path(), url.scheme(), url.host(), tokenType, response, error);
}

void UnifiedAuthTracker::trackAPICallStatus(const std::string& path, const std::optional<std::string>& scheme,
                                            const std::optional<std::string>& host, TokenType tokenType,
                                            const ResponsePtr& response, const std::optional<Error>& error) {
  const int status = statusCode(response, error);

  Labels labels = commonLabels(status);
  labels["uri"] = replacingInstitutionIDs(path);
  if (scheme) labels["scheme"] = *scheme;
  if (host) labels["domain"] = *host;
  labels["tokenTypes"] = std::string(rawValue(tokenType));
  collector_->incrementCounter("authz_api_status", labels);

  if (!isSuccess(status)) {
    logFailure("[API_CALL_FAILED] " + path + " " + std::string(rawValue(tokenType)), response, error, status);
  }
}

void UnifiedAuthTracker::trackLxauthRenewalStatus() {
  collector_->incrementCounter("authz_lxauth_renewal", Labels{{"clientId", clientID_}, {"clientVersion", clientVersion_}});
  eventSender_->sendEvent("LxauthRotated", EventProperties{{"clientId", clientID_}});
  logger_.info("[LXAUTH_ROTATED]");
}

void UnifiedAuthTracker::trackUnauthorizedState(UserType userType, AuthFlow authFlow) {
  const Date now = Date::now();
  std::optional<double> authenticationAge;
  if (auto date = storage_->lastAuthenticationDate()) authenticationAge = now.timeIntervalSince(*date);
  std::optional<double> successAge;
  std::optional<std::string> bucket;
  if (auto date = storage_->lastSuccessfulAuthorizationRefreshDate()) {
    successAge = now.timeIntervalSince(*date);
    bucket = successBucket(*successAge);
  }
  storage_->setLastSuccessfulAuthorizationRefreshDate(std::nullopt);

  const std::string userTypeText(rawValue(userType));
  const std::string flowText(authFlowRawValue(authFlow));
  const std::optional<std::string> successText =
      successAge ? std::optional<std::string>(ageText(*successAge)) : std::nullopt;

  collector_->incrementCounter("authz_failure_state", Labels{{"clientId", clientID_},
                                                             {"clientVersion", clientVersion_},
                                                             {"userType", userTypeText},
                                                             {"lastSuccess", bucket},
                                                             {"authFlow", flowText}});
  eventSender_->sendEvent(
      "UnauthorizedState",
      EventProperties{{"clientId", clientID_},
                      {"userType", userTypeText},
                      {"lastSuccess", successText.value_or("")},
                      {"lastAuthenticated", authenticationAge ? ageText(*authenticationAge) : std::string()},
                      {"authFlow", flowText}});
  logger_.error("[UNAUTHORIZED STATE]", [&]() -> foundation::Logger::Extra {
    nlohmann::json extra = nlohmann::json::object();
    extra["userType"] = userTypeText;
    extra["lastSuccess"] = successText ? nlohmann::json(*successText) : nlohmann::json(nullptr);
    extra["lastSuccessBucket"] = bucket ? nlohmann::json(*bucket) : nlohmann::json(nullptr);
    extra["authFlow"] = flowText;
    return std::make_shared<foundation::JSONLogExtra>(std::move(extra));
  });
}

std::string_view rawValue(UnifiedAuthTracker::TokenType value) {
  switch (value) {
    case UnifiedAuthTracker::TokenType::accessToken: return "access_token";
    case UnifiedAuthTracker::TokenType::lxauth: return "lxauth";
    case UnifiedAuthTracker::TokenType::accessTokenAndLxauth: return "access_token_and_lxauth";
    case UnifiedAuthTracker::TokenType::none: return "none";
  }
  return "none";
}

std::string_view rawValue(UnifiedAuthTracker::UserType value) {
  switch (value) {
    case UnifiedAuthTracker::UserType::free: return "free";
    case UnifiedAuthTracker::UserType::premium: return "premium";
    case UnifiedAuthTracker::UserType::pro: return "pro";
    case UnifiedAuthTracker::UserType::plus: return "plus";
    case UnifiedAuthTracker::UserType::edu: return "edu";
    case UnifiedAuthTracker::UserType::business: return "business";
  }
  return "free";
}

std::string_view rawValue(UnifiedAuthTracker::CodeExchangeVersion value) {
  return value == UnifiedAuthTracker::CodeExchangeVersion::v3 ? "v3" : "v4";
}

std::string_view rawValue(UnifiedAuthTracker::SessionTransferUrlStatus value) {
  switch (value) {
    case UnifiedAuthTracker::SessionTransferUrlStatus::timeout: return "timeout";
    case UnifiedAuthTracker::SessionTransferUrlStatus::success: return "success";
    case UnifiedAuthTracker::SessionTransferUrlStatus::error: return "error";
  }
  return "error";
}

std::string_view rawValue(UnifiedAuthTracker::OneTimeTokenFlow value) {
  return value == UnifiedAuthTracker::OneTimeTokenFlow::tokenRefresh ? "tokenRefresh" : "tokenRequest";
}

}  // namespace lx::oauth2
