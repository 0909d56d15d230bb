#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Logging/SystemLog.h"
#include "LXFoundation/Logging/ZelogLogSender.h"
#include "Logging/RemoteLogRequest.h"

namespace lx::foundation::remotelog {
namespace {

TEST(RemoteLogEndpointTest, OnlyHttpsOrALocalServer) {
  const std::pair<const char*, bool> rows[] = {
      {"https://logs.example.com/v1/collect", true},
      {"HTTPS://logs.example.com", true},
      {"http://127.0.0.1:8080/logs", true},
      {"http://localhost:9/logs?x=1", true},
      {"http://LOCALHOST", true},
      {"http://logs.example.com/v1", false},
      {"http://localhost.example.com/", false},
      {"http://localhost@evil.example.com/", false},  // the host is what follows "@"
      {"http://127.0.0.1.example.com/", false},
      {"http://127.0.0.2/", false},
      {"ftp://127.0.0.1/", false},
      {"https:///no-host", false},
      {"logs.example.com", false},
      {"", false},
  };
  for (const auto& [url, allowed] : rows) EXPECT_EQ(isAllowedEndpoint(url), allowed) << url;
}

TEST(RemoteLogEndpointTest, SettingTheExtendedParameter) {
  const std::pair<const char*, const char*> rows[] = {
      {"https://h/p", "https://h/p?extended=false"},
      {"https://h/p?", "https://h/p?extended=false"},
      {"https://h/p?a=1", "https://h/p?a=1&extended=false"},
      {"https://h/p?extended=true&a=1", "https://h/p?extended=false&a=1"},
      {"https://h/p?extendedness=1", "https://h/p?extendedness=1&extended=false"},
      {"https://h/p?a=1#top", "https://h/p?a=1&extended=false#top"},
  };
  for (const auto& [url, expected] : rows) EXPECT_EQ(settingQueryParameter(url, "extended", "false"), expected);
}

TEST(RemoteLogEntryTest, FileIsTheLastPathComponent) {
  EXPECT_EQ(lastPathComponent("/src/Net/Client.cpp"), "Client.cpp");
  EXPECT_EQ(lastPathComponent("Client.cpp"), "Client.cpp");
  EXPECT_EQ(lastPathComponent("/src/Net/"), "");
}

TEST(RemoteLogEntryTest, BodyIsWrittenAsThePlatformEncoderWritesIt) {
  const auto body = encodeBody({{"file", "a/b"}, {"message", std::string("caf\xC3\xA9 \xFF")}, {"n", 1.5}});
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, "{\"file\":\"a\\/b\",\"message\":\"caf\xC3\xA9 \xEF\xBF\xBD\",\"n\":1.5}");
  EXPECT_EQ(nlohmann::json::parse(*body)["file"], "a/b");

  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity()};
  for (double value : bad) {
    EXPECT_EQ(encodeBody({{"extra", {{"deep", {1, value}}}}}), std::nullopt);
  }
}

TEST(RemoteLogEntryTest, ContainerHashIsASaltedSha256Prefix) {
  // SHA-256("abc") = ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad (FIPS 180-2).
  EXPECT_EQ(containerHash("a", "bc"), "ba7816bf8f01");
  EXPECT_EQ(containerHash("ab", "c"), containerHash("a", "bc"));
  EXPECT_NE(containerHash("container", "SaltA"), containerHash("container", "SaltB"));
}

// A plain-http endpoint would send the log stream in the clear: the sender refuses it once,
// loudly, and drops every entry without opening a connection.
TEST(RemoteLogSenderTest, RefusesAnEndpointThatIsNotHttps) {
  SystemLogCapture capture;
  ZelogLogSender sender("http://logs.example.com/v1", "o", "Desk", Logger::Environment::prod, "1", LogLevel::info);
  EXPECT_TRUE(sender.isEnabled(LogLevel::error));
  EXPECT_FALSE(sender.isEnabled(LogLevel::debug));
  for (int i = 0; i < 3; ++i) sender.send("Network", LogLevel::error, "lost", nullptr, "f.cpp", 1, "f");
  EXPECT_EQ(sender.droppedEntryCount(), 3u);
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, SystemLogType::error);
  EXPECT_NE(entries[0].text.find("https"), std::string::npos);
  EXPECT_EQ(sender.osArch(), sysinfoDetectDevicePlatform().value_or("unknown"));
}

}  // namespace
}  // namespace lx::foundation::remotelog
