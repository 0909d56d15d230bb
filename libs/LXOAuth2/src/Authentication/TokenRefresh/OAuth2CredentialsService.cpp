#include "LXOAuth2/Authentication/TokenRefresh/OAuth2CredentialsService.h"

#include <array>
#include <utility>

namespace lx::oauth2 {

namespace {

constexpr std::array<std::string_view, 5> sourceNames = {
    "requestRetrial", "gettingCredentials", "sessionInvalidation", "anotherProcess", "cancellation"};

constexpr std::array<std::string_view, 6> fallbackCaseNames = {
    "invalidStatusCode", "noFallbackCredentials", "connectionIssues", "incorrectResponse", "incorrectRequest", "unknown"};

}  // namespace

std::string_view rawValue(OAuth2CredentialsRefreshSource source) {
  return sourceNames[static_cast<std::size_t>(source)];
}

std::optional<OAuth2CredentialsRefreshSource> oauth2CredentialsRefreshSource(std::string_view rawValue) {
  for (std::size_t index = 0; index < sourceNames.size(); ++index) {
    if (sourceNames[index] == rawValue) return static_cast<OAuth2CredentialsRefreshSource>(index);
  }
  return std::nullopt;
}

const OAuth2CredentialsFallbackError OAuth2CredentialsFallbackError::noFallbackCredentials{Case::noFallbackCredentials, 0};
const OAuth2CredentialsFallbackError OAuth2CredentialsFallbackError::connectionIssues{Case::connectionIssues, 0};
const OAuth2CredentialsFallbackError OAuth2CredentialsFallbackError::incorrectResponse{Case::incorrectResponse, 0};
const OAuth2CredentialsFallbackError OAuth2CredentialsFallbackError::incorrectRequest{Case::incorrectRequest, 0};
const OAuth2CredentialsFallbackError OAuth2CredentialsFallbackError::unknown{Case::unknown, 0};

std::string OAuth2CredentialsFallbackError::trackingValue() const {
  std::string value(fallbackCaseNames[static_cast<std::size_t>(case_)]);
  if (case_ == Case::invalidStatusCode) value += " " + std::to_string(statusCode_);
  return value;
}

std::optional<lx::foundation::ErrorCase> OAuth2CredentialsFallbackError::errorCase() const {
  return lx::foundation::ErrorCase{std::string(fallbackCaseNames[static_cast<std::size_t>(case_)]), {}};
}

// ---- OAuth2CredentialsServiceListeners

void OAuth2CredentialsServiceListeners::add(const std::shared_ptr<OAuth2CredentialsServiceListener>& listener) {
  lock_.sync([&] { listeners_.add(listener); });
}

void OAuth2CredentialsServiceListeners::remove(const std::shared_ptr<OAuth2CredentialsServiceListener>& listener) {
  lock_.sync([&] { listeners_.remove(listener); });
}

std::vector<std::shared_ptr<OAuth2CredentialsServiceListener>> OAuth2CredentialsServiceListeners::active() const {
  return lock_.sync([&] { return listeners_.active(); });
}

void OAuth2CredentialsServiceListeners::oauth2CredentialsServiceWillRefreshAuthToken(
    OAuth2CredentialsService& service, const OAuth2Credentials& credentials, OAuth2CredentialsRefreshSource source) {
  for (const auto& listener : active()) listener->oauth2CredentialsServiceWillRefreshAuthToken(service, credentials, source);
}

void OAuth2CredentialsServiceListeners::oauth2CredentialsServiceDidFallbackToLxauth(
    OAuth2CredentialsService& service, OAuth2CredentialsRefreshSource source,
    const std::optional<OAuth2CredentialsFallbackError>& error) {
  for (const auto& listener : active()) listener->oauth2CredentialsServiceDidFallbackToLxauth(service, source, error);
}

void OAuth2CredentialsServiceListeners::oauth2CredentialsServiceDidRefreshAuthToken(
    OAuth2CredentialsService& service, OAuth2CredentialsRefreshSource source) {
  for (const auto& listener : active()) listener->oauth2CredentialsServiceDidRefreshAuthToken(service, source);
}

void OAuth2CredentialsServiceListeners::oauth2CredentialsServiceRefreshTokenInvalid(
    OAuth2CredentialsService& service, OAuth2CredentialsRefreshSource source) {
  for (const auto& listener : active()) listener->oauth2CredentialsServiceRefreshTokenInvalid(service, source);
}

}  // namespace lx::oauth2
