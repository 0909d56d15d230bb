#include "LXNetwork/GenericNetworkService/NetworkResponseAnalysis.h"

#include <gtest/gtest.h>

#include "Foundation/Thread.h"
#include "TestDoubles.h"

namespace lx::network {
namespace {

using namespace testing;
using foundation::LXTask;
using foundation::Result;

NetworkResponseTask source(int status, std::optional<Data> body) {
  return LXTask<NetworkResponse>::success(NetworkResponse(httpResponse(status), std::move(body)));
}

template <class T>
Result<T> resultOf(const std::shared_ptr<LXTask<T>>& task) {
  EXPECT_TRUE(waitFor([&] { return task->result().isReady(); }));
  return task->result().get();
}

const NetworkServiceError* serviceError(const std::optional<foundation::Error>& error) {
  return error ? error->as<NetworkServiceError>() : nullptr;
}

TEST(NetworkResponseAnalysisTests, StatusesSortIntoSuccessAndServerErrors) {
  EXPECT_TRUE(resultOf(analyzeNetworkResponse(source(204, std::nullopt))).isSuccess());
  EXPECT_TRUE(resultOf(analyzeNetworkResponse(source(299, bytes("x")))).isSuccess());

  const std::string errorBody = R"({"ErrorDomain":"D","ErrorCode":7,"ErrorMessage":"M"})";
  struct Case {
    int status;
    std::optional<Data> body;
    std::string description;
  };
  const std::vector<Case> cases = {
      {302, bytes(errorBody), "Network Service: Received HTTP error status code: 302"},
      {199, bytes(errorBody), "Network Service: Received HTTP error status code: 199"},
      {600, bytes(errorBody), "Network Service: Received HTTP error status code: 600"},
      {404, bytes(errorBody), "Network Service: Received HTTP error status code: 404. ErrorInfo: { domain: D; code: 7; message: M }"},
      {500, bytes(R"({"ErrorDomain":"D","ErrorMessage":"M"})"), "Network Service: Received HTTP error status code: 500"},
      {503, bytes("<html>"), "Network Service: Received HTTP error status code: 503"},
      {400, std::nullopt, "Network Service: Received HTTP error status code: 400"},
  };
  for (const auto& c : cases) {
    const auto result = resultOf(analyzeNetworkResponse(source(c.status, c.body)));
    const auto* error = serviceError(result.error());
    ASSERT_NE(error, nullptr) << c.status;
    ASSERT_TRUE(error->as<NetworkServiceError::serverError>()) << c.status;
    EXPECT_EQ(error->errorDescription(), c.description);
  }
}

TEST(NetworkResponseAnalysisTests, CallersErrorBodyReaderRunsOnlyForPresentBodies) {
  struct Details final : NetworkServiceServerErrorInfo {
    [[nodiscard]] std::string errorDescriptionDetails() const override { return "custom"; }
  };
  std::atomic<int> calls{0};
  ErrorInfoDecoder decoder = [&](const Data&) -> std::shared_ptr<const NetworkServiceServerErrorInfo> {
    ++calls;
    return std::make_shared<Details>();
  };
  auto withBody = resultOf(analyzeNetworkResponse(source(418, bytes("?")), decoder));
  EXPECT_EQ(serviceError(withBody.error())->errorDescription(), "Network Service: Received HTTP error status code: 418. ErrorInfo: custom");
  (void)resultOf(analyzeNetworkResponse(source(418, std::nullopt), decoder));
  (void)resultOf(analyzeNetworkResponse(source(302, bytes("?")), decoder));
  EXPECT_EQ(calls.load(), 1);
}

TEST(NetworkResponseAnalysisTests, BodiesAbsentEmptyAndNotText) {
  EXPECT_TRUE(serviceError(resultOf(decodeData(source(204, std::nullopt))).error())->as<NetworkServiceError::emptyResponse>());
  EXPECT_EQ(resultOf(decodeData(source(204, Data{}))).value(), Data{});
  EXPECT_EQ(resultOf(decodeData(source(500, bytes("x")))).value(), bytes("x"));
  EXPECT_TRUE(resultOf(analyzeAndDecodeData(source(500, bytes("x")))).isFailure());

  auto text = decodeString(source(200, bytes("héllo")));
  std::atomic<bool> onMain{false};
  auto checked = text->success(platform::foundation::OperationQueue::main(),
                               [&](const std::string&) { onMain = platform::foundation::isMainThread(); });
  EXPECT_EQ(resultOf(checked).value(), "héllo");
  EXPECT_TRUE(onMain.load());

  const auto notText = resultOf(analyzeAndDecodeString(source(200, Data{0xFF, 0xFE})));
  const auto* error = serviceError(notText.error());
  ASSERT_TRUE(error && error->as<NetworkServiceError::dataIsNotUTF8>());
  EXPECT_EQ(error->logDescription(), "Network Service: Failed to parse string from non-UTF8 data");
}

struct Item {
  int id = 0;
};
void from_json(const nlohmann::json& json, Item& item) { item.id = json.at("id").get<int>(); }

TEST(NetworkResponseAnalysisTests, JSONKeepsTheResponseAndPassesDecodingErrorsUnchanged) {
  const auto pair = resultOf(decodeJSONAndKeepResponse<Item>(source(404, bytes(R"({"id":4})"))));
  ASSERT_TRUE(pair.isSuccess());
  EXPECT_EQ(pair.value()->first.id, 4);
  EXPECT_EQ(pair.value()->second->statusCode(), 404);
  const auto bad = resultOf(decodeJSONAndKeepResponse<Item>(source(200, bytes("{"))));
  ASSERT_TRUE(bad.isFailure());
  EXPECT_FALSE(bad.error()->is<NetworkServiceError>());
  EXPECT_TRUE(serviceError(resultOf(decodeJSONAndKeepResponse<Item>(source(200, std::nullopt))).error())
                  ->as<NetworkServiceError::emptyResponse>());
}

}  // namespace
}  // namespace lx::network
