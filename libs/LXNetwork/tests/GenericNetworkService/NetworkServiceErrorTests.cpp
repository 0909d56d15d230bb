#include "LXNetwork/GenericNetworkService/NetworkServiceError.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXNetwork/GenericNetworkService/NetworkResponse.h"
#include "TestDoubles.h"

namespace lx::network {
namespace {

using namespace testing;
using E = NetworkServiceError;
using foundation::Error;
using foundation::PlatformError;

class NonHTTPResponse final : public platform::network::URLResponse {
 public:
  NonHTTPResponse() : URLResponse(testing::url("ftp://files.example/a?k=v"), std::nullopt, -1, std::nullopt) {}
};

TEST(NetworkServiceErrorTests, TextsAreTheSystemsOwn) {
  const auto request = platform::network::URLRequest(url("https://user:pw@api.example/v1/doc?accessToken=abc"));
  const Error transport = errorFromURLError(platform::network::URLError::url(-1001, "https://api.example/v1/doc"));
  const std::string ERR = transport.sanitizedDescription();
  const std::string RESP404 = "<HTTPURLResponse> { URL: https://api.example/x } { Status Code: 404 }";
  struct Case {
    E error;
    std::string description;
    std::string log;
    std::int64_t code;
  };
  const std::vector<Case> cases = {
      {E::networkServiceDeallocatedWhileAuthorize{request},
       "Network Service: Network service deallocated while authorize for responseType: https://api.example/v1/doc",
       "Network Service: Network service deallocated while authorize for responseType: https://api.example/v1/doc", 0},
      {E::networkError{request, transport},
       "Network Service: Failed to perform request for responseType https://api.example/v1/doc. Error: " + ERR,
       "Network Service: Failed to perform request for responseType https://api.example/v1/doc. " + ERR, 1},
      {E::parseFailed{"Profile", httpResponse(200), transport},
       "Network Service: Failed to parse response for responseType Profile. Error: " + ERR,
       "Network Service: Failed to parse response for responseType Profile. " + ERR, 2},
      {E::serverError{httpResponse(404), std::make_shared<E::ErrorInfo>("D", 7, "M")},
       "Network Service: Received HTTP error status code: 404. ErrorInfo: { domain: D; code: 7; message: M }",
       "Network Service: Received HTTP error status code: 404. ErrorInfo: { domain: D; code: 7; message: M }", 3},
      {E::serverError{httpResponse(500), nullptr}, "Network Service: Received HTTP error status code: 500",
       "Network Service: Received HTTP error status code: 500", 3},
      {E::invalidResponse{request, std::make_shared<NonHTTPResponse>()},
       "Network Service: Receinved non-HTTP response for responseType <URLResponse> { URL: ftp://files.example/a }.",
       "Network Service: Receinved non-HTTP response", 4},
      {E::emptyResponse{httpResponse(404)}, "Network Service: Receive empty response for responseType " + RESP404 + ".",
       "Network Service: Receive empty response for responseType " + RESP404 + ".", 5},
      {E::dataIsNotUTF8{Data{0xFF}}, "Network Service: Failed to parse string from non-UTF8 data.",
       "Network Service: Failed to parse string from non-UTF8 data", 6},
      {E::missingCookies{{HTTPCookieName::authToken()}}, "Network Service: Failed to find required cookies.",
       "Network Service: Failed to find required cookies.", 7},
      {E::noResponse{request},
       "Network Service: Failed to receive response or error for responseType https://api.example/v1/doc.",
       "Network Service: Failed to receive response or error for responseType https://api.example/v1/doc.", 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.errorDescription(), c.description);
    EXPECT_EQ(c.error.logDescription(), c.log);
    EXPECT_EQ(c.error.errorCode(), c.code);
    EXPECT_EQ(c.error.errorDomain(), "LXNetwork.NetworkServiceError");
    EXPECT_EQ(c.description.find("accessToken"), std::string::npos);
  }
}

std::string extraText(const E& error) {
  auto extra = error.extra();
  if (!extra) return "<none>";
  nlohmann::json json;
  extra->encode(json);
  return json.dump();
}

TEST(NetworkServiceErrorTests, ExtrasCarryErrorInfoAndUnderlyingErrors) {
  const Error transport = errorFromURLError(platform::network::URLError::url(-1009));
  EXPECT_EQ(extraText(E::serverError{httpResponse(404), std::make_shared<E::ErrorInfo>("D", 7, "M")}),
            R"({"ErrorInfo":"{ domain: D; code: 7; message: M }"})");
  EXPECT_EQ(extraText(E::serverError{httpResponse(500), nullptr}), R"({"ErrorInfo":"nil"})");
  EXPECT_EQ(extraText(E::parseFailed{"T", nullptr, transport}), R"({"Error":")" + transport.sanitizedDescription() + "\"}");
  EXPECT_EQ(extraText(E::networkError{platform::network::URLRequest(url("https://h/")), transport}), "<none>");
  EXPECT_EQ(extraText(E::emptyResponse{httpResponse(200)}), "<none>");
}

TEST(NetworkServiceErrorTests, OnlyTimeOutsAndOfflineAreConnectionErrors) {
  const platform::network::URLRequest request(url("https://h/"));
  struct Case {
    std::string domain;
    std::int64_t code;
    bool expected;
  };
  for (const auto& c : std::vector<Case>{{"NSURLErrorDomain", -1001, true},
                                         {"NSURLErrorDomain", -1009, true},
                                         {"NSURLErrorDomain", -1005, false},
                                         {"NSURLErrorDomain", -999, false},
                                         {"NSPOSIXErrorDomain", -1009, false}}) {
    const E error(E::networkError{request, Error(PlatformError(c.domain, c.code))});
    EXPECT_EQ(error.isNetworkConnectionError(), c.expected) << c.domain << " " << c.code;
  }
  EXPECT_FALSE(E(E::noResponse{request}).isNetworkConnectionError());
  EXPECT_FALSE(E(E::serverError{httpResponse(503), nullptr}).isNetworkConnectionError());
}

TEST(NetworkServiceErrorTests, ErrorInfoNeedsAllThreeKeysWithTheirTypes) {
  auto decode = [](const char* text) -> std::optional<E::ErrorInfo> {
    try {
      return nlohmann::json::parse(text).get<E::ErrorInfo>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  };
  EXPECT_EQ(decode(R"({"ErrorDomain":"D","ErrorCode":7,"ErrorMessage":"M","Extra":1})"), E::ErrorInfo("D", 7, "M"));
  for (const char* bad : {R"({"ErrorDomain":"D","ErrorMessage":"M"})", R"({"ErrorDomain":"D","ErrorCode":"7","ErrorMessage":"M"})",
                          R"({"ErrorDomain":"D","ErrorCode":7.5,"ErrorMessage":"M"})", R"({"ErrorDomain":1,"ErrorCode":7,"ErrorMessage":"M"})",
                          R"([1,2])"}) {
    EXPECT_FALSE(decode(bad)) << bad;
  }
  EXPECT_EQ(nlohmann::json(E::ErrorInfo("D", -3, "M")).dump(), R"({"ErrorCode":-3,"ErrorDomain":"D","ErrorMessage":"M"})");
}

TEST(NetworkServiceErrorTests, StatusClassification) {
  for (int status : {199, 300, 600}) EXPECT_FALSE(isOk(*httpResponse(status))) << status;
  for (int status : {200, 299}) EXPECT_TRUE(isOk(*httpResponse(status))) << status;
  EXPECT_TRUE(isUnauthorized(*httpResponse(401)));
  EXPECT_FALSE(isUnauthorized(*httpResponse(403)));
  for (int status : {199, 300, 402, 499, 600}) EXPECT_FALSE(networkError(status)) << status;
  EXPECT_EQ(networkError(401), NetworkError::unauthorized);
  EXPECT_EQ(networkError(403), NetworkError::forbidden);
  EXPECT_EQ(networkError(429), NetworkError::tooManyRequests);
  EXPECT_EQ(networkError(500), NetworkError::serverError);
  EXPECT_EQ(networkError(599), NetworkError::serverError);

  const auto response = httpResponse(204);
  EXPECT_NE(NetworkResponse(response, std::nullopt), NetworkResponse(response, Data{}));
  EXPECT_EQ(NetworkResponse(response, Data{}), NetworkResponse(httpResponse(204), Data{}));
}

}  // namespace
}  // namespace lx::network
