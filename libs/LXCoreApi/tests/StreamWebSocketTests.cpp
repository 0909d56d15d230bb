#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Foundation/RunLoop.h"
#include "Foundation/URL.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "LXCoreApi/CAPIDisconnectReason.h"
#include "LXCoreApi/StreamWebSocket.h"
#include "LXNetwork/WebSocket/NativeWebSocket.h"

namespace lx::coreapi {
namespace {

using network::WebSocketError;
using platform::foundation::URL;
using platform::network::URLRequest;

struct OtherError final : public foundation::ErrorBase {
  [[nodiscard]] std::string errorDomain() const override { return "Other"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 4001; }
  [[nodiscard]] std::string typeName() const override { return "OtherError"; }
};

URLRequest request(const std::string& url = "wss://capi.example/freews") { return URLRequest(*URL::fromString(url)); }

TEST(StreamWebSocketTest, TransformErrorKeepsMessageAndCodeAndAlwaysReportsTheServerSide) {
  const StreamWebSocket socket(request(), std::nullopt, WebSocketStream{});
  EXPECT_EQ(socket.transformError(std::nullopt), std::nullopt);
  EXPECT_EQ(socket.transformError(foundation::Error(OtherError())), std::nullopt);

  const auto transformed = socket.transformError(
      foundation::Error(WebSocketError("connection lost", -1005, WebSocketError::Origin::clientSide)));
  ASSERT_TRUE(transformed.has_value());
  EXPECT_EQ(*transformed, WebSocketError("connection lost", -1005, WebSocketError::Origin::serverSide));
  // So an unknown code from this socket classifies as unknown, never as a network error.
  EXPECT_EQ(disconnectCategory(transformed), CAPIDisconnectCategory::unknown);
}

TEST(StreamWebSocketTest, SubProtocolsAreOfferedInTheOpeningRequest) {
  const StreamWebSocket plain(request(), std::nullopt, WebSocketStream{});
  EXPECT_EQ(plain.request().valueForHTTPHeaderField("Sec-WebSocket-Protocol"), std::nullopt);
  const StreamWebSocket none(request(), std::vector<std::string>{}, WebSocketStream{});
  EXPECT_EQ(none.request().valueForHTTPHeaderField("Sec-WebSocket-Protocol"), std::nullopt);
  const StreamWebSocket two(request(), std::vector<std::string>{"capi", "capi.v2"}, WebSocketStream{true});
  EXPECT_EQ(two.request().valueForHTTPHeaderField("Sec-WebSocket-Protocol"), "capi, capi.v2");
  EXPECT_TRUE(two.stream().enableSOCKSProxy);
}

TEST(StreamWebSocketTest, CallbacksAreHeldByTheLibrarySocket) {
  StreamWebSocket socket(request(), std::nullopt, WebSocketStream{});
  EXPECT_FALSE(socket.onConnect());
  EXPECT_FALSE(socket.onDisconnect());
  EXPECT_FALSE(socket.onText());
  std::string received;
  socket.setOnText([&](const std::string& text) { received = text; });
  ASSERT_TRUE(socket.onText());
  socket.onText()("héllo 👋");
  EXPECT_EQ(received, "héllo 👋");
  socket.setOnText(nullptr);
  EXPECT_FALSE(socket.onText());
  // A write before connecting goes nowhere and is not reported.
  socket.write("{}");
  socket.disconnect();
}

TEST(StreamWebSocketTest, PlainConnectionsAreAllowedOnlyToLoopbackHosts) {
  const std::pair<const char*, bool> cases[] = {
      {"wss://capi.example/freews", true},
      {"WSS://capi.example/freews", true},
      {"ws://localhost:8080/freews", true},
      {"ws://LocalHost/freews", true},
      {"ws://127.0.0.1:9000/", true},
      {"ws://127.1.2.3/", true},
      {"ws://[::1]:9000/", true},
      {"ws://capi.example/freews", false},
      {"ws://127.0.0.1.evil.example/", false},
      {"ws://localhost.evil.example/", false},
      {"ws://128.0.0.1/", false},
      {"ws://1270.0.0.1/", false},
      {"ws://127.0.0/", false},
      {"ws://[::2]/", false},
      {"https://capi.example/", false},
      {"http://localhost/", false},
  };
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(isAllowedWebSocketRequest(request(url)), allowed) << url;
  }
}

TEST(StreamWebSocketTest, ARefusedPlainConnectionReportsOneDisconnectLaterAndSendsNothing) {
  auto log = std::make_shared<foundation::MemoryLogSender>();
  foundation::ScopedLogSender installed(log);
  auto socket = std::make_shared<StreamWebSocket>(request("ws://capi.example/freews"), std::nullopt, WebSocketStream{});
  std::vector<std::optional<foundation::Error>> disconnects;
  int connects = 0;
  socket->setOnConnect([&] { ++connects; });
  socket->setOnDisconnect([&](const std::optional<foundation::Error>& error) { disconnects.push_back(error); });
  socket->connect();
  EXPECT_TRUE(disconnects.empty());  // never from inside connect()
  EXPECT_TRUE(platform::foundation::RunLoop::main().runUntil([&] { return !disconnects.empty(); }));
  platform::foundation::RunLoop::main().runPending();
  ASSERT_EQ(disconnects.size(), 1u);
  EXPECT_EQ(connects, 0);
  const auto error = socket->transformError(disconnects.front());
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, insecureConnectionRefusedCode);
  EXPECT_EQ(log->entries().back().message, "[websocket] Refused a WebSocket connection that is not encrypted");

  // A socket released before the report hears nothing more.
  auto released = std::make_shared<StreamWebSocket>(request("ws://capi.example/"), std::nullopt, WebSocketStream{});
  released->setOnDisconnect([&](const std::optional<foundation::Error>& error) { disconnects.push_back(error); });
  released->connect();
  released.reset();
  platform::foundation::RunLoop::main().runPending();
  EXPECT_EQ(disconnects.size(), 1u);
}

TEST(WebSocketFactoryTest, FactoriesPickTheSocketAndPassTheSOCKSSwitch) {
  struct Case {
    const char* name;
    std::shared_ptr<network::WebSocketFactory> factory;
    bool expectNative;
    bool expectSOCKS;
  };
  const Case cases[] = {
      {"default", std::make_shared<DefaultWebSocketFactory>(false), false, false},
      {"default with SOCKS", std::make_shared<DefaultWebSocketFactory>(true), false, true},
      {"experiment, native available", std::make_shared<ExperimentWebSocketFactory>(true, true), true, false},
      {"experiment, native not asked for", std::make_shared<ExperimentWebSocketFactory>(false, true), false, true},
      {"experiment, native not available",
       std::make_shared<ExperimentWebSocketFactory>(true, true, [] { return false; }), false, true},
      {"experiment, native not available, no SOCKS",
       std::make_shared<ExperimentWebSocketFactory>(true, false, [] { return false; }), false, false},
  };
  // A plain request never gets the platform's socket, which would open it.
  ExperimentWebSocketFactory experiment(true, false);
  EXPECT_NE(std::dynamic_pointer_cast<StreamWebSocket>(experiment.makeWebSocket(request("ws://capi.example/"))),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<network::NativeWebSocket>(experiment.makeWebSocket(request("ws://127.0.0.1/"))),
            nullptr);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto first = c.factory->makeWebSocket(request());
    const auto second = c.factory->makeWebSocket(request());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);  // a new socket per request
    if (c.expectNative) {
      EXPECT_NE(std::dynamic_pointer_cast<network::NativeWebSocket>(first), nullptr);
    } else {
      const auto stream = std::dynamic_pointer_cast<StreamWebSocket>(first);
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(stream->stream().enableSOCKSProxy, c.expectSOCKS);
      EXPECT_EQ(stream->request().url(), request().url());
    }
  }
}

}  // namespace
}  // namespace lx::coreapi
