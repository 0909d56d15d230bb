#pragma once

// Turning a future load into values or typed errors. Each step is a new task; a failure of
// the task before it passes through unchanged. The analysis and decoding run on the shared
// background operation queue; the text step runs on the main operation queue.
//
// Status analysis: 200 to 299 keeps the response; 400 to 599 fails with serverError and the
// error body decoded from it when it decodes; every other status fails with serverError
// without reading the body.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Foundation/Data.h"
#include "LXFoundation/Tasks/LXTask.h"
#include "LXFoundation/Tasks/LXTaskJSON.h"
#include "LXFoundation/Tasks/OperationQueues.h"
#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"

namespace lx::network {

using NetworkResponseTask = std::shared_ptr<foundation::LXTask<NetworkResponse>>;
// Reads a server error body; none when it is not one.
using ErrorInfoDecoder =
    std::function<std::shared_ptr<const NetworkServiceServerErrorInfo>(const platform::foundation::Data&)>;

[[nodiscard]] NetworkResponseTask analyzeNetworkResponse(const NetworkResponseTask& task);
// With the caller's reading of error bodies, which is not called for an absent body.
[[nodiscard]] NetworkResponseTask analyzeNetworkResponse(const NetworkResponseTask& task, ErrorInfoDecoder decodeErrorInfo);
// The body, also when empty; emptyResponse when absent. No status check.
[[nodiscard]] std::shared_ptr<foundation::LXTask<platform::foundation::Data>> decodeData(const NetworkResponseTask& task);
[[nodiscard]] std::shared_ptr<foundation::LXTask<platform::foundation::Data>> analyzeAndDecodeData(
    const NetworkResponseTask& task);
// The body as UTF-8 text; dataIsNotUTF8 for other bytes.
[[nodiscard]] std::shared_ptr<foundation::LXTask<std::string>> decodeString(const NetworkResponseTask& task);
[[nodiscard]] std::shared_ptr<foundation::LXTask<std::string>> analyzeAndDecodeString(const NetworkResponseTask& task);

// The body read as T (its from_json) together with the response; emptyResponse when the
// body is absent; a decoding error passes unchanged. No status check.
template <class T>
[[nodiscard]] std::shared_ptr<foundation::LXTask<std::pair<T, std::shared_ptr<const HTTPURLResponse>>>>
decodeJSONAndKeepResponse(const NetworkResponseTask& task) {
  using Pair = std::pair<T, std::shared_ptr<const HTTPURLResponse>>;
  return task->template map<Pair>(foundation::background(), [](const NetworkResponse& response) -> foundation::Result<Pair> {
    if (!response.data) return foundation::Error(NetworkServiceError(NetworkServiceError::emptyResponse{response.response}));
    auto decoded = foundation::detail::JSONDecoding<T>::decode(*response.data);
    if (decoded.isFailure()) return *decoded.error();
    return Pair(std::move(decoded).get(), response.response);
  });
}

}  // namespace lx::network
