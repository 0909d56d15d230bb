#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXNetwork/WebSocket/NativeWebSocket.h"
#include "LXNetwork/WebSocket/WebSocketError.h"

namespace lx::network {
namespace {

using foundation::DecodingError;
using foundation::Error;
using nlohmann::json;
using Origin = WebSocketError::Origin;

TEST(WebSocketErrorTest, PredicatesFollowTheCode) {
  struct Row {
    std::int64_t code;
    bool invalidAuth, notAuthorized, forbidden, tooBig, serverStatus;
  };
  const Row rows[] = {
      {401, true, false, false, false, false},  {4001, true, true, false, false, false},
      {403, false, false, true, false, false},  {1009, false, false, false, true, false},
      {499, false, false, false, false, false}, {500, false, false, false, false, true},
      {599, false, false, false, false, true},  {600, false, false, false, false, false},
  };
  for (const auto& row : rows) {
    const WebSocketError error("m", row.code, Origin::serverSide);
    SCOPED_TRACE(row.code);
    EXPECT_EQ(error.isInvalidAuthCredentials(), row.invalidAuth);
    EXPECT_EQ(error.isNotAuthorizedForAction(), row.notAuthorized);
    EXPECT_EQ(error.isForbidden(), row.forbidden);
    EXPECT_EQ(error.isMessageTooBig(), row.tooBig);
    EXPECT_EQ(error.hasServerErrorHTTPStatus(), row.serverStatus);
    EXPECT_FALSE(error.isClientSide());
  }
  EXPECT_TRUE(WebSocketError("m", 1, Origin::clientSide).isClientSide());
}

TEST(WebSocketErrorTest, IsAPlatformErrorWhoseMessageStaysOutOfLogs) {
  const Error error(WebSocketError("token abc expired", 4001, Origin::serverSide));
  EXPECT_EQ(error->errorDomain(), "LXNetwork.WebSocketError");
  EXPECT_EQ(error->errorCode(), 4001);
  EXPECT_TRUE(error.as<WebSocketError>()->errorUserInfo().empty());
  EXPECT_EQ(error.sanitizedDescription().find("token abc"), std::string::npos);
  EXPECT_NE(error->debugDescription().find("token abc"), std::string::npos);
  EXPECT_EQ(WebSocketError::undefined(), WebSocketError("undefined", 0, Origin::serverSide));
  EXPECT_NE(WebSocketError("a", 1, Origin::serverSide), WebSocketError("a", 1, Origin::clientSide));
}

TEST(WebSocketErrorTest, CodedFormRoundTrips) {
  EXPECT_EQ(json(WebSocketError::undefined()),
            json::parse(R"({"message": "undefined", "code": 0, "origin": {"serverSide": {}}})"));
  const WebSocketError clientSide("(NSURLErrorDomain: x", -1004, Origin::clientSide);
  EXPECT_EQ(json(clientSide)["origin"], json::parse(R"({"clientSide": {}})"));
  EXPECT_EQ(json(clientSide).get<WebSocketError>(), clientSide);
  // Unknown keys beside one known key are ignored, as the platform's decoder does.
  EXPECT_EQ(json::parse(R"({"message": "m", "code": 7, "origin": {"clientSide": {}, "other": 1}})").get<WebSocketError>(),
            WebSocketError("m", 7, Origin::clientSide));
}

TEST(WebSocketErrorTest, DecodingFailuresNameTheirCase) {
  struct Row {
    const char* text;
    DecodingError::Case expected;
    const char* detail;
  };
  const Row rows[] = {
      {R"({"message": "m", "code": 1, "origin": {"clientSide": {}, "serverSide": {}}})", DecodingError::Case::typeMismatch,
       "Invalid number of keys found, expected one."},
      {R"({"message": "m", "code": 1, "origin": {}})", DecodingError::Case::typeMismatch,
       "Invalid number of keys found, expected one."},
      {R"({"message": "m", "code": 1, "origin": {"sideways": {}}})", DecodingError::Case::typeMismatch,
       "Invalid number of keys found, expected one."},
      {R"({"code": 1, "origin": {"serverSide": {}}})", DecodingError::Case::keyNotFound, "message"},
      {R"({"message": 5, "code": 1, "origin": {"serverSide": {}}})", DecodingError::Case::typeMismatch, "String"},
      {R"({"message": "m", "origin": {"serverSide": {}}})", DecodingError::Case::keyNotFound, "code"},
      {R"({"message": "m", "code": "1", "origin": {"serverSide": {}}})", DecodingError::Case::typeMismatch, "Int64"},
      {R"({"message": "m", "code": 1})", DecodingError::Case::keyNotFound, "origin"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      (void)json::parse(row.text).get<WebSocketError>();
      ADD_FAILURE() << "decoded";
    } catch (const Error& error) {
      const auto* decoding = error.as<DecodingError>();
      ASSERT_NE(decoding, nullptr);
      EXPECT_EQ(decoding->value(), row.expected);
      EXPECT_NE(decoding->debugDescription().find(row.detail), std::string::npos) << decoding->debugDescription();
    }
  }
}

TEST(WebSocketErrorTest, CloseCodesHaveThePlatformsNames) {
  const std::pair<std::int64_t, std::string_view> rows[] = {
      {0, "invalid"},           {1000, "normalClosure"},         {1001, "goingAway"},
      {1002, "protocolError"},  {1003, "unsupportedData"},       {1004, "<unnamed>"},
      {1005, "noStatusReceived"}, {1006, "abnormalClosure"},     {1007, "invalidFramePayloadData"},
      {1008, "policyViolation"}, {1009, "messageTooBig"},        {1010, "mandatoryExtensionMissing"},
      {1011, "internalServerError"}, {1015, "tlsHandshakeFailure"}, {4001, "<unnamed>"},
  };
  for (const auto& [code, name] : rows) EXPECT_EQ(closeCodeName(code), name) << code;
}

TEST(WebSocketErrorTest, TransformErrorPassesOnlyWebSocketErrors) {
  const auto socket = NativeWebSocket::make(platform::network::URLRequest(*platform::foundation::URL::fromString("ws://h/")));
  EXPECT_FALSE(socket->transformError(std::nullopt));
  const WebSocketError error("m", 1009, Origin::serverSide);
  EXPECT_EQ(socket->transformError(Error(error)), error);
  EXPECT_FALSE(socket->transformError(Error(DecodingError::dataCorrupted({}))));
  EXPECT_EQ(socket->socketState(), NativeWebSocket::SocketState::closed);
  // Nothing opened: disconnect has no task and does nothing.
  socket->disconnect();
  EXPECT_EQ(socket->task(), nullptr);
}

}  // namespace
}  // namespace lx::network
