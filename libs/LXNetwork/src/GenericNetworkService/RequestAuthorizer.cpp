#include "LXNetwork/GenericNetworkService/RequestAuthorizer.h"

#include <array>

#include "LXNetwork/HTTP/URLRequestHTTP.h"
#include "ServiceLog.h"

namespace lx::network {

namespace {

constexpr std::array<std::string_view, 1> caseNames = {"noAuthHeaders"};
const foundation::CaseError::Table table{"LXNetwork.RequestAuthorizerError", "RequestAuthorizerError", caseNames};

constexpr std::string_view file = "LXCommon/LXNetwork/GenericNetworkService/RequestAuthorizer";
constexpr std::string_view function = "authorize(request:callback:)";

// The missing-TDI warning, when it is wanted.
void warnAboutMissingTDI(const foundation::Logger& logger, bool shouldWarn, RequestAuthorizerHeadersProvider& credStorage,
                         const URLRequest& request, std::string_view ending) {
  if (!shouldWarn || credStorage.hasTrustedDeviceID()) return;
  detail::logAt(logger, foundation::LogLevel::warn, file, __LINE__, function, [&] {
    return foundation::Logger::Message("Missing TDI for ", request.safeDescription(),
                                       ". credStorage.hasAuthHeaders: ", credStorage.hasAuthHeaders(), ending);
  });
}

}  // namespace

RequestAuthorizerError::RequestAuthorizerError(Value value) : CaseError(table, static_cast<int>(value)) {}

StrictRequestAuthorizer::StrictRequestAuthorizer(std::shared_ptr<RequestAuthorizerHeadersProvider> credStorage,
                                                 bool shouldWarnAboutMissingTDI, foundation::Logger logger)
    : credStorage_(std::move(credStorage)), logger_(std::move(logger)), shouldWarnAboutMissingTDI_(shouldWarnAboutMissingTDI) {}

void StrictRequestAuthorizer::authorize(const URLRequest& request, const Callback& callback) {
  const bool hasAuthHeaders = credStorage_->hasAuthHeaders();
  warnAboutMissingTDI(logger_, shouldWarnAboutMissingTDI_, *credStorage_, request,
                      hasAuthHeaders ? ". Sending request anyway." : ". Failing the request.");
  if (!hasAuthHeaders) {
    callback(foundation::Error(RequestAuthorizerError(RequestAuthorizerError::noAuthHeaders)));
    return;
  }
  callback(attachingHTTPHeaders(request, credStorage_->getHTTPHeaders()));
}

LooseRequestAuthorizer::LooseRequestAuthorizer(std::shared_ptr<RequestAuthorizerHeadersProvider> credStorage,
                                               bool shouldWarnAboutMissingTDI, foundation::Logger logger)
    : credStorage_(std::move(credStorage)), logger_(std::move(logger)), shouldWarnAboutMissingTDI_(shouldWarnAboutMissingTDI) {}

void LooseRequestAuthorizer::authorize(const URLRequest& request, const Callback& callback) {
  warnAboutMissingTDI(logger_, shouldWarnAboutMissingTDI_, *credStorage_, request, ". Sending request anyway.");
  callback(attachingHTTPHeaders(request, credStorage_->getHTTPHeaders()));
}

}  // namespace lx::network
