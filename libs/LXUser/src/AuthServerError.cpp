#include "LXUser/AuthServerError.h"

#include <nlohmann/json.hpp>

#include "JSONReading.h"

namespace lx::user {

std::string AuthServerErrorInfo::errorDescriptionDetails() const { return "{ error: " + reason + " }"; }

void from_json(const nlohmann::json& json, AuthServerErrorInfo& info) {
  const detail::ObjectReader reader(json, {});
  info.reason = reader.string("error");
}

const AuthBlockReason& AuthBlockReason::clientPolicyViolation() {
  static const AuthBlockReason reason{"client_policy_violation"};
  return reason;
}

const AuthBlockReason& AuthBlockReason::standWithUkraine() {
  static const AuthBlockReason reason{"stand_with_ukraine"};
  return reason;
}

namespace {

// The body read as an AuthServerErrorInfo; none when it is not one.
std::shared_ptr<const network::NetworkServiceServerErrorInfo> decodeAuthServerErrorInfo(
    const platform::foundation::Data& body) {
  // Whatever goes wrong only means that the body is not this kind of error body.
  try {
    const auto json = nlohmann::json::parse(body.begin(), body.end());
    AuthServerErrorInfo info;
    from_json(json, info);
    return std::make_shared<const AuthServerErrorInfo>(std::move(info));
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

network::NetworkResponseTask analyzeAuthResponse(const network::NetworkResponseTask& task) {
  return network::analyzeNetworkResponse(task, &decodeAuthServerErrorInfo);
}

std::optional<AuthBlockReason> blockReason(const network::NetworkServiceError& error) {
  const auto* serverError = error.as<network::NetworkServiceError::serverError>();
  if (serverError == nullptr || !serverError->errorInfo) return std::nullopt;
  const auto* info = dynamic_cast<const AuthServerErrorInfo*>(serverError->errorInfo.get());
  if (info == nullptr || !serverError->response || serverError->response->statusCode() != 403) return std::nullopt;
  return AuthBlockReason{info->reason};
}

std::optional<AuthBlockReason> blockReason(const foundation::Error& error) {
  const auto* networkError = error.as<network::NetworkServiceError>();
  if (networkError == nullptr) return std::nullopt;
  return blockReason(*networkError);
}

}  // namespace lx::user
