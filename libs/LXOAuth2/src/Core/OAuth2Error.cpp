#include "LXOAuth2/Core/OAuth2Error.h"

namespace lx::oauth2 {

const OAuth2Error OAuth2Error::credentialsNotFound{Case::credentialsNotFound};
const OAuth2Error OAuth2Error::credentialsRefreshWasCancelled{Case::credentialsRefreshWasCancelled};
const OAuth2Error OAuth2Error::credentialsRefreshGenericError{Case::credentialsRefreshGenericError};
const OAuth2Error OAuth2Error::credentialsNotAccessible{Case::credentialsNotAccessible};
const OAuth2Error OAuth2Error::credentialsInvalidAfterRefresh{Case::credentialsInvalidAfterRefresh};

OAuth2Error OAuth2Error::lockFileCreationFailed(platform::foundation::URL url) {
  return OAuth2Error(Case::lockFileCreationFailed, std::move(url));
}

std::int64_t OAuth2Error::codeSuffix() const {
  switch (case_) {
    case Case::credentialsNotFound:
      return 1;
    case Case::credentialsRefreshWasCancelled:
      return 2;
    case Case::credentialsRefreshGenericError:
      return 3;
    case Case::lockFileCreationFailed:
      return 4;
    case Case::credentialsNotAccessible:
      return 5;
    case Case::credentialsInvalidAfterRefresh:
      return 6;
  }
  return 0;
}

std::string_view caseName(OAuth2Error::Case value) {
  using Case = OAuth2Error::Case;
  switch (value) {
    case Case::credentialsNotFound:
      return "credentialsNotFound";
    case Case::credentialsRefreshWasCancelled:
      return "credentialsRefreshWasCancelled";
    case Case::credentialsRefreshGenericError:
      return "credentialsRefreshGenericError";
    case Case::lockFileCreationFailed:
      return "lockFileCreationFailed";
    case Case::credentialsNotAccessible:
      return "credentialsNotAccessible";
    case Case::credentialsInvalidAfterRefresh:
      return "credentialsInvalidAfterRefresh";
  }
  return "";
}

std::optional<foundation::ErrorCase> OAuth2Error::errorCase() const {
  return foundation::ErrorCase{std::string(caseName(case_)), {}};
}

std::string OAuth2Error::debugDescription() const {
  std::string text = description();
  if (url_) text += " (lock file " + url_->absoluteString() + ")";
  return text;
}

}  // namespace lx::oauth2
