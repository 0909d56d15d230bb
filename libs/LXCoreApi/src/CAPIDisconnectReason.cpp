#include "LXCoreApi/CAPIDisconnectReason.h"

#include <algorithm>

namespace lx::coreapi {

std::optional<CAPIDisconnectReason> disconnectReason(std::int64_t rawValue) {
  const auto* found = std::find_if(allDisconnectReasons.begin(), allDisconnectReasons.end(),
                                   [&](CAPIDisconnectReason reason) { return coreapi::rawValue(reason) == rawValue; });
  if (found == allDisconnectReasons.end()) return std::nullopt;
  return *found;
}

bool isServerSideReason(CAPIDisconnectReason reason) {
  switch (reason) {
    case CAPIDisconnectReason::closedAbnormally:
    case CAPIDisconnectReason::policyViolation:
    case CAPIDisconnectReason::serverError:
    case CAPIDisconnectReason::serviceRestart:
    case CAPIDisconnectReason::serverShutdown:
    case CAPIDisconnectReason::serverOverloaded:
    case CAPIDisconnectReason::tooManyRequests:
      return true;
    default:
      return false;
  }
}

std::string_view rawValue(CAPIDisconnectCategory category) {
  switch (category) {
    case CAPIDisconnectCategory::invalidAuth:
      return "invalidAuth";
    case CAPIDisconnectCategory::forbidden:
      return "forbidden";
    case CAPIDisconnectCategory::serverError:
      return "serverError";
    case CAPIDisconnectCategory::networkError:
      return "networkError";
    case CAPIDisconnectCategory::unknown:
      return "unknown";
  }
  return "unknown";
}

std::optional<CAPIDisconnectCategory> disconnectCategory(std::string_view rawValue) {
  for (CAPIDisconnectCategory category : allDisconnectCategories) {
    if (coreapi::rawValue(category) == rawValue) return category;
  }
  return std::nullopt;
}

CAPIDisconnectCategory disconnectCategory(const std::optional<network::WebSocketError>& error) {
  if (!error) return CAPIDisconnectCategory::unknown;
  const std::int64_t code = error->code;
  if (code == 401 || code == 4001) return CAPIDisconnectCategory::invalidAuth;
  if (code == 403) return CAPIDisconnectCategory::forbidden;
  if (code == badServerResponseURLErrorCode || (code >= 500 && code <= 599)) return CAPIDisconnectCategory::serverError;
  const CAPIDisconnectCategory fallback =
      error->isClientSide() ? CAPIDisconnectCategory::networkError : CAPIDisconnectCategory::unknown;
  const std::optional<CAPIDisconnectReason> reason = disconnectReason(code);
  if (reason && isServerSideReason(*reason)) return CAPIDisconnectCategory::serverError;
  return fallback;
}

}  // namespace lx::coreapi
