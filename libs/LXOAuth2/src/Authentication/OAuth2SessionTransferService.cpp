#include "LXOAuth2/Authentication/OAuth2SessionTransferService.h"

#include <utility>

#include "LXFoundation/FoundationExtensions/URLExtensions.h"

namespace lx::oauth2 {

using foundation::LXTask;
using foundation::Result;
using platform::foundation::OperationQueue;
using platform::foundation::URL;
using Status = UnifiedAuthTracker::SessionTransferUrlStatus;

std::string_view rawValue(OAuth2SessionTransferFlow flow) {
  switch (flow) {
    case OAuth2SessionTransferFlow::upgrade:
      return "upgrade";
    case OAuth2SessionTransferFlow::upgradePremium:
      return "upgrade-premium";
  }
  return "upgrade";
}

OAuth2SessionTransferServiceImpl::OAuth2SessionTransferServiceImpl(URL sessionTransferInitiateURL,
                                                                   std::shared_ptr<OAuth2OneTimeTokenService> oneTimeTokenService,
                                                                   std::shared_ptr<UnifiedAuthTracker> tracker)
    : sessionTransferInitiateURL_(std::move(sessionTransferInitiateURL)),
      oneTimeTokenService_(std::move(oneTimeTokenService)),
      tracker_(std::move(tracker)) {}

std::shared_ptr<LXTask<URL>> OAuth2SessionTransferServiceImpl::getSessionTransferUrl(
    const foundation::URLQueryParameters& additionalQueryParams, OAuth2SessionTransferFlow flow, double timeout) {
  auto timedOut = LXTask<void>::wait(timeout)->map<SessionTransferToken>(
      OperationQueue::main(),
      []() -> Result<SessionTransferToken> { return OAuth2SessionTransferServiceError(OAuth2SessionTransferServiceError::timeout); });
  auto token = oneTimeTokenService_->getSessionTransferToken();

  return foundation::race(timedOut, token)
      ->finally(OperationQueue::main(),
                [tracker = tracker_](const Result<SessionTransferToken>& result) {
                  if (!tracker) return;
                  if (result.isSuccess()) {
                    tracker->trackSessionTransferUrlStatus(Status::success);
                  } else if (result.error()->is<OAuth2SessionTransferServiceError>()) {
                    tracker->trackSessionTransferUrlStatus(Status::timeout);
                  } else {
                    tracker->trackSessionTransferUrlStatus(Status::error);
                  }
                })
      ->map(OperationQueue::main(),
            [base = sessionTransferInitiateURL_, parameters = additionalQueryParams,
             flow](const SessionTransferToken& transfer) mutable -> Result<URL> {
              parameters.setValue(transfer.token, "login_hint_token");
              parameters.setValue(transfer.verifier, "login_hint_token_verifier");
              parameters.setValue(std::string(rawValue(flow)), "flow");
              URL url = base;
              // An address that does not split into components fails the task (and is not shown).
              const Result<void> written = foundation::trySetQueryParameters(url, parameters);
              if (written.isFailure()) return *written.error();
              return url;
            });
}

}  // namespace lx::oauth2
