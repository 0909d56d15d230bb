#include "LXServices/Services/OAuth2EnvironmentAdapters.h"

namespace lx::services {

std::shared_ptr<OAuth2RedirectHandlerAdapter> OAuth2RedirectHandlerAdapter::make(
    std::shared_ptr<DeepLinkService> deepLinkService) {
  std::shared_ptr<OAuth2RedirectHandlerAdapter> adapter(new OAuth2RedirectHandlerAdapter(std::move(deepLinkService)));
  adapter->deepLinkService_->listeners().add(adapter);
  return adapter;
}

bool OAuth2RedirectHandlerAdapter::deepLinkService(DeepLinkService&, const platform::foundation::URL& didReceive) {
  return listeners_.atLeastOneSucceeded(
      [&](oauth2::OAuth2RedirectHandlerListener& listener) { return listener.redirectHandler(*this, didReceive); });
}

}  // namespace lx::services
