#include "support/UnifiedSigninTestSupport.h"

#include "LXFoundation/FoundationExtensions/URLExtensions.h"
#include "LXFoundation/Tasks/LXTaskError.h"

namespace lx::oauth2::testing {

using foundation::LXAsyncTask;
using foundation::LXTask;
using platform::foundation::URL;

bool TestRedirectHandler::handle(const URL& url) {
  return listeners_.atLeastOneSucceeded([&](OAuth2RedirectHandlerListener& listener) {
    return listener.redirectHandler(*this, url);
  });
}

void RecordingSigninDelegate::unifiedSigninManager(UnifiedSigninManager&, const UserAuthData& hasSignedIn,
                                                   const UnifiedSigninManagerAuthIntent& withAuthIntent,
                                                   const std::optional<std::string>& trustedDeviceID) {
  calls.push_back("signedIn " + hasSignedIn.authToken() + " " + hasSignedIn.csrfToken().value_or("-") + " " +
                  withAuthIntent.description() + " " + trustedDeviceID.value_or("-"));
}

void RecordingSigninDelegate::unifiedSigninManager(UnifiedSigninManager&, const OAuth2Credentials& hasSignedIn,
                                                   const UnifiedSigninManagerAuthIntent& withAuthIntent,
                                                   const DeviceAuthData& deviceAuthData) {
  credentials = hasSignedIn;
  calls.push_back("signedInOAuth2 " + hasSignedIn.accessToken + " " + withAuthIntent.description() + " " +
                  deviceAuthData.trustedDeviceID().value_or("-"));
}

void RecordingSigninDelegate::unifiedSigninManagerRedirectedToGoogleSignin(UnifiedSigninManager&) {
  calls.emplace_back("google");
}

void RecordingSigninDelegate::unifiedSigninManagerRedirectedToAppleSignin(UnifiedSigninManager&) {
  calls.emplace_back("apple");
}

void RecordingSigninDelegate::unifiedSigninManagerCancelled(UnifiedSigninManager&) { calls.emplace_back("cancelled"); }

void RecordingSigninDelegate::unifiedSigninManager(UnifiedSigninManager&, const foundation::Error& didFailWithError,
                                                   const UnifiedSigninManagerAuthIntent& withAuthIntent) {
  errors.push_back(didFailWithError);
  calls.push_back("failed " + withAuthIntent.description());
}

std::string PredictableAuthUtility::generateCodeVerifier(std::int64_t length) {
  verifierLengths.push_back(length);
  return "verifier-" + std::to_string(++verifiers_) + "-" + std::to_string(length);
}

std::string PredictableAuthUtility::calculateCodeChallenge(std::string_view codeVerifier) {
  if (realChallenge_) return AuthUtilityImpl().calculateCodeChallenge(codeVerifier);
  return "challenge-of-" + std::string(codeVerifier);
}

OAuth2StateParam PredictableAuthUtility::generateState(std::int64_t length) {
  stateLengths.push_back(length);
  return OAuth2StateParam("state-" + std::to_string(++states_));
}

std::shared_ptr<LXTask<OAuth2AuthDTO>> ControlledAuthenticationService::unifiedSignonExchangeCode(
    const std::string& code, const std::string& codeVerifier, const std::optional<std::string>& trustedDeviceID) {
  auto task = LXTask<OAuth2AuthDTO>::startAsync([](const std::shared_ptr<LXAsyncTask<OAuth2AuthDTO>>&) {});
  exchanges.push_back({code, codeVerifier, trustedDeviceID, task});
  return task;
}

std::shared_ptr<LXTask<OAuth2SocialSignonResult>> ControlledAuthenticationService::socialSignonExchangeSocialToken(
    const OAuth2SocialSignonCodeExchangeRequestBodyProvider&, const OAuth2SocialSignonPayload&) {
  return LXTask<OAuth2SocialSignonResult>::failure(foundation::Error(foundation::LXTaskError::notImplemented));
}

std::shared_ptr<LXTask<OAuth2SocialSignonResult>> ControlledAuthenticationService::socialSignonExchangeSocialToken(
    const OAuth2Credentials&, const OAuth2SocialSignonCodeExchangeRequestBodyProvider&, const OAuth2SocialSignonPayload&) {
  return LXTask<OAuth2SocialSignonResult>::failure(foundation::Error(foundation::LXTaskError::notImplemented));
}

std::shared_ptr<LXTask<OAuthCodeGenerateResponse>> ControlledOAuthService::generateCode(const std::string&,
                                                                                        const std::string&) {
  return LXTask<OAuthCodeGenerateResponse>::failure(foundation::Error(foundation::LXTaskError::notImplemented));
}

std::shared_ptr<LXTask<OAuthCodeExchangeResponse>> ControlledOAuthService::exchangeCode(const std::string& code,
                                                                                        const std::string& codeVerifier,
                                                                                        const std::string& clientID) {
  auto task = LXTask<OAuthCodeExchangeResponse>::startAsync(
      [](const std::shared_ptr<LXAsyncTask<OAuthCodeExchangeResponse>>&) {});
  exchanges.push_back({code, codeVerifier, clientID, task});
  return task;
}

std::optional<std::string> queryValue(const URL& url, const std::string& name) {
  return foundation::queryParameters(url)[name];
}

std::vector<std::string> queryNames(const URL& url) {
  std::vector<std::string> names;
  for (const auto& item : foundation::queryParameters(url).items) names.push_back(item.name);
  return names;
}

}  // namespace lx::oauth2::testing
