#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"

#include <nlohmann/json.hpp>

#include "../HTTP/TextChecks.h"

namespace lx::network {

using foundation::Error;
using foundation::Result;
using platform::foundation::Data;

namespace {

Result<NetworkResponse> analyze(const NetworkResponse& response, const ErrorInfoDecoder* decodeErrorInfo) {
  const int status = response.response->statusCode();
  if (status >= 200 && status <= 299) return response;
  std::shared_ptr<const NetworkServiceServerErrorInfo> errorInfo;
  if (status >= 400 && status <= 599 && response.data) {
    if (decodeErrorInfo != nullptr) {
      errorInfo = (*decodeErrorInfo)(*response.data);
    } else {
      try {
        errorInfo = std::make_shared<NetworkServiceError::ErrorInfo>(
            nlohmann::json::parse(response.data->begin(), response.data->end()).get<NetworkServiceError::ErrorInfo>());
      } catch (const nlohmann::json::exception&) {
        // A body that is not an error object leaves the error without details.
      }
    }
  }
  return Error(NetworkServiceError(NetworkServiceError::serverError{response.response, std::move(errorInfo)}));
}

}  // namespace

NetworkResponseTask analyzeNetworkResponse(const NetworkResponseTask& task) {
  return task->map<NetworkResponse>(foundation::background(),
                                    [](const NetworkResponse& response) { return analyze(response, nullptr); });
}

NetworkResponseTask analyzeNetworkResponse(const NetworkResponseTask& task, ErrorInfoDecoder decodeErrorInfo) {
  return task->map<NetworkResponse>(foundation::background(), [decode = std::move(decodeErrorInfo)](const NetworkResponse& response) {
    return analyze(response, &decode);
  });
}

std::shared_ptr<foundation::LXTask<Data>> decodeData(const NetworkResponseTask& task) {
  return task->map<Data>(foundation::background(), [](const NetworkResponse& response) -> Result<Data> {
    if (!response.data) return Error(NetworkServiceError(NetworkServiceError::emptyResponse{response.response}));
    return *response.data;
  });
}

std::shared_ptr<foundation::LXTask<Data>> analyzeAndDecodeData(const NetworkResponseTask& task) {
  return decodeData(analyzeNetworkResponse(task));
}

namespace {

std::shared_ptr<foundation::LXTask<std::string>> utf8Text(const std::shared_ptr<foundation::LXTask<Data>>& task) {
  return task->map<std::string>(platform::foundation::OperationQueue::main(), [](const Data& data) -> Result<std::string> {
    std::string text(data.begin(), data.end());
    if (!detail::isValidUTF8(text)) return Error(NetworkServiceError(NetworkServiceError::dataIsNotUTF8{data}));
    return text;
  });
}

}  // namespace

std::shared_ptr<foundation::LXTask<std::string>> decodeString(const NetworkResponseTask& task) {
  return utf8Text(decodeData(task));
}

std::shared_ptr<foundation::LXTask<std::string>> analyzeAndDecodeString(const NetworkResponseTask& task) {
  return utf8Text(analyzeAndDecodeData(task));
}

}  // namespace lx::network
