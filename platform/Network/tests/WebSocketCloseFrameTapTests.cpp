#include <gtest/gtest.h>

#include "WebSocketCloseFrameTap.h"
#include "WebSocketTestServer.h"

namespace platform::network {
namespace {

void feedAll(CloseFrameScanner& scanner, const std::string& bytes, std::size_t chunk) {
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const std::size_t count = std::min(chunk, bytes.size() - at);
    scanner.feed(reinterpret_cast<const std::uint8_t*>(bytes.data() + at), count);
  }
}

TEST(CloseFrameScannerTest, FindsTheCloseFrameAfterTheResponseInAnyChunking) {
  const std::string stream = std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n") +
                             lx_test::serverFrame(0x1, std::string(300, 'x')) +
                             lx_test::serverFrame(0x2, std::string(70000, 'y')) +
                             lx_test::serverCloseFrame(4001, std::string("\xff\xfe", 2));
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
    CloseFrameScanner scanner;
    feedAll(scanner, stream, chunk);
    ASSERT_TRUE(scanner.lastClose().has_value()) << chunk;
    EXPECT_EQ(scanner.lastClose()->code, 4001);
    EXPECT_EQ(scanner.lastClose()->reason, (foundation::Data{0xff, 0xfe}));
  }
}

TEST(CloseFrameScannerTest, AnEmptyCloseHasNoStatusAndOtherFramesAreNoClose) {
  CloseFrameScanner scanner;
  feedAll(scanner, "HTTP/1.1 101 OK\r\n\r\n" + lx_test::serverFrame(0x9, "ping"), 3);
  EXPECT_FALSE(scanner.lastClose().has_value());
  feedAll(scanner, lx_test::serverFrame(0x8, ""), 1);
  ASSERT_TRUE(scanner.lastClose().has_value());
  EXPECT_EQ(scanner.lastClose()->code, 1005);
  EXPECT_FALSE(scanner.lastClose()->reason.has_value());
}

}  // namespace
}  // namespace platform::network
