#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "Foundation/ProcessInfo.h"
#include "Foundation/UserDefaults.h"
#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/FoundationExtensions/OperatingSystemVersion.h"
#include "LXFoundation/Logging/LogConfigurator.h"
#include "LXFoundation/Logging/ZelogLogSender.h"
#include "LocalHTTPServer.h"
#include "Logging/LogUploadSession.h"
#include "Logging/RemoteLogRequest.h"

namespace lx::foundation {
namespace {

using testing::LocalHTTPServer;

struct NoteExtra final : LogExtra {
  nlohmann::json value;
  explicit NoteExtra(nlohmann::json value) : value(std::move(value)) {}
  void encode(nlohmann::json& out) const override { out = value; }
  std::string typeName() const override { return "NoteExtra"; }
};

// Sensitive payloads: the first salted by its type name, the second by a salt of its own.
struct SearchExtra final : LogExtra, SensitiveLogExtra {
  void encode(nlohmann::json& out) const override { out = {{"query", "hidden"}}; }
  std::string typeName() const override { return "SearchExtra"; }
};
struct PepperedExtra final : LogExtra, SensitiveLogExtra {
  void encode(nlohmann::json& out) const override { out = nlohmann::json::array({1, 2}); }
  std::string typeName() const override { return "PepperedExtra"; }
  std::string salt() const override { return "pepper"; }
};

nlohmann::json bodyOf(const LocalHTTPServer::Request& request) { return nlohmann::json::parse(request.body); }

std::set<std::string> keysOf(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

class RemoteLogSenderTest : public ::testing::Test {
 protected:
  std::shared_ptr<ZelogLogSender> makeSender(const std::string& path = "/collect") {
    return std::make_shared<ZelogLogSender>(server.url(path), "https://app.example", "Desk",
                                            Logger::Environment::adhoc, "1.2.3", LogLevel::info);
  }
  static void send(ZelogLogSender& sender, Logger::Message message, Logger::Extra extra = nullptr,
                   LogLevel level = LogLevel::error) {
    sender.send(Logger::Name::network(), level, message, extra, "/src/Net/Client.cpp", 12, "fetch()");
  }

  LocalHTTPServer server;
};

TEST_F(RemoteLogSenderTest, PostsOneJsonObjectPerEntry) {
  auto sender = makeSender("/collect?app=1");
  sender->setUser(LogUser{"u1", "premium"});
  send(*sender, Logger::Message("Upload of ", Private(std::string("a/b.txt")), " failed"),
       std::make_shared<NoteExtra>(nlohmann::json{{"path", "x/y"}, {"n", 2}}));
  ASSERT_TRUE(server.waitForRequests(1));

  const auto request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/collect?app=1");
  EXPECT_EQ(request.header("Origin"), "https://app.example");
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  for (const auto& [name, value] : request.headers) {
    EXPECT_TRUE(testing::equalsIgnoringCase(name, "Origin") || testing::equalsIgnoringCase(name, "Content-Type") ||
                testing::equalsIgnoringCase(name, "Host") || testing::equalsIgnoringCase(name, "Content-Length"))
        << "unexpected header " << name;
  }
  EXPECT_NE(request.body.find("\"x\\/y\""), std::string::npos) << request.body;

  const auto body = bodyOf(request);
  EXPECT_EQ(keysOf(body), (std::set<std::string>{"file", "line", "function", "application", "env", "version",
                                                 "osVersion", "osArch", "logger", "level", "userId", "userType",
                                                 "message", "extra"}));
  EXPECT_EQ(body["file"], "Client.cpp");
  EXPECT_EQ(body["line"], 12);
  EXPECT_EQ(body["function"], "fetch()");
  EXPECT_EQ(body["application"], "Desk");
  EXPECT_EQ(body["env"], "adhoc");
  EXPECT_EQ(body["version"], "1.2.3");
  EXPECT_EQ(body["osVersion"], versionString(platform::foundation::ProcessInfo::processInfo().operatingSystemVersion()));
  EXPECT_EQ(body["osArch"], sysinfoDetectDevicePlatform().value_or("unknown"));
  EXPECT_EQ(body["logger"], "Network");
  EXPECT_EQ(body["level"], "ERROR");
  EXPECT_EQ(body["userId"], "u1");
  EXPECT_EQ(body["userType"], "premium");
  EXPECT_EQ(body["message"], "Upload of <private> failed");
  EXPECT_EQ(body["extra"], (nlohmann::json{{"path", "x/y"}, {"n", 2}}));
}

TEST_F(RemoteLogSenderTest, SensitivePayloadsCarryASaltedContainerHashInsteadOfTheUser) {
  auto sender = makeSender();
  sender->setUser(LogUser{"u1", "free"});
  send(*sender, "no container yet", std::make_shared<SearchExtra>());
  sender->setContainerID("container-1");
  send(*sender, "search", std::make_shared<SearchExtra>());
  send(*sender, "peppered", std::make_shared<PepperedExtra>());
  send(*sender, "plain", std::make_shared<NoteExtra>(1));
  sender->setContainerID("container-2");
  send(*sender, "search again", std::make_shared<SearchExtra>());
  sender->setUserID("u9");  // clears the user type
  send(*sender, "after user id");
  ASSERT_TRUE(server.waitForRequests(6));

  std::map<std::string, LocalHTTPServer::Request> byMessage;
  for (const auto& request : server.requests()) byMessage[bodyOf(request)["message"]] = request;
  ASSERT_EQ(byMessage.size(), 6u);

  const auto noContainer = bodyOf(byMessage["no container yet"]);
  EXPECT_FALSE(noContainer.contains("userId"));
  EXPECT_FALSE(noContainer.contains("containerIdHash"));
  EXPECT_EQ(noContainer["userType"], "free");
  EXPECT_EQ(byMessage["no container yet"].target, "/collect?extended=false");

  const auto search = bodyOf(byMessage["search"]);
  EXPECT_EQ(search["containerIdHash"], remotelog::containerHash("container-1", "SearchExtra"));
  EXPECT_FALSE(search.contains("userId"));
  EXPECT_EQ(search["userType"], "free");
  EXPECT_EQ(search["extra"], (nlohmann::json{{"query", "hidden"}}));
  EXPECT_EQ(search.dump().find("container-1"), std::string::npos);

  const auto peppered = bodyOf(byMessage["peppered"]);
  EXPECT_EQ(peppered["containerIdHash"], remotelog::containerHash("container-1", "pepper"));
  EXPECT_NE(peppered["containerIdHash"], search["containerIdHash"]);

  const auto plain = bodyOf(byMessage["plain"]);
  EXPECT_EQ(plain["userId"], "u1");
  EXPECT_FALSE(plain.contains("containerIdHash"));
  EXPECT_EQ(byMessage["plain"].target, "/collect");

  EXPECT_EQ(bodyOf(byMessage["search again"])["containerIdHash"],
            remotelog::containerHash("container-2", "SearchExtra"));

  const auto afterUserID = bodyOf(byMessage["after user id"]);
  EXPECT_EQ(afterUserID["userId"], "u9");
  EXPECT_FALSE(afterUserID.contains("userType"));
}

TEST_F(RemoteLogSenderTest, FailuresChangeNothingForTheNextEntry) {
  server.respondWith({500});
  auto sender = makeSender();
  send(*sender, "first");
  ASSERT_TRUE(server.waitForRequests(1));
  // A payload the encoder refuses is dropped and counted; the entries around it go out.
  send(*sender, "not a number", std::make_shared<NoteExtra>(nlohmann::json{{"v", std::nan("")}}));
  send(*sender, "infinite", std::make_shared<NoteExtra>(std::numeric_limits<double>::infinity()));
  send(*sender, "second");
  ASSERT_TRUE(server.waitForRequests(2));
  EXPECT_EQ(sender->droppedEntryCount(), 2u);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(bodyOf(requests[1])["message"], "second");
}

// Transfers are capped: with one transfer running and two waiting, a fourth is refused.
TEST_F(RemoteLogSenderTest, UploadSessionBoundsItsTransfers) {
  server.hold();
  LogUploadSession session({1, 2, 30'000});
  const std::vector<std::string> headers{"Content-Type: application/json;charset=UTF-8"};
  ASSERT_TRUE(session.post(server.url("/a"), headers, "{}"));
  ASSERT_TRUE(server.waitForRequests(1));  // "a" is in flight, answer held back
  EXPECT_TRUE(session.post(server.url("/b"), headers, "{}"));
  EXPECT_TRUE(session.post(server.url("/c"), headers, "{}"));
  EXPECT_FALSE(session.post(server.url("/d"), headers, "{}"));
  server.release();  // answers from now on
  ASSERT_TRUE(server.waitForRequests(3));
  std::set<std::string> targets;
  for (const auto& request : server.requests()) targets.insert(request.target);
  EXPECT_EQ(targets, (std::set<std::string>{"/a", "/b", "/c"}));
}

// From the logger through the configurator's chain to the server: identities set before
// configure() do not reach the chain it installs.
TEST_F(RemoteLogSenderTest, ConfiguredChainPostsLoggedEntries) {
  const auto previous = Logger::logSender();
  const auto folder = std::filesystem::temp_directory_path() /
                      ("lx-remote-log-" + std::to_string(platform::foundation::ProcessInfo::processInfo().processIdentifier()));
  platform::foundation::UserDefaults::setRootDirectory(folder);
  RuntimeInfo::setEnvironmentForTesting(RuntimeInfo::Environment::adhoc);

  LogConfigurator configurator(server.url("/logs"), "https://app.example", "Desk", "9.9",
                               platform::foundation::UserDefaults("remote-log-test"));
  configurator.setUser(LogUser{"early", std::nullopt});
  configurator.configure(nullptr);
  const Logger logger(Logger::Name::auth());
  logger.debug("below the remote level");
  logger.info([] { return Logger::Message("signed in as ", Private(std::string("ann@example.com"))); });
  configurator.setUser(LogUser{"u7", "team"});
  configurator.setContainerIdentifier("c-1");
  logger.warn("later", [] { return Logger::Extra(std::make_shared<SearchExtra>()); });
  ASSERT_TRUE(server.waitForRequests(2));

  Logger::setLogSender(previous);
  RuntimeInfo::setEnvironmentForTesting(std::nullopt);
  platform::foundation::UserDefaults::setRootDirectory(std::nullopt);
  std::filesystem::remove_all(folder);

  std::map<std::string, nlohmann::json> byMessage;
  for (const auto& request : server.requests()) byMessage[bodyOf(request)["message"]] = bodyOf(request);
  ASSERT_EQ(byMessage.size(), 2u);
  const auto first = byMessage["signed in as <private>"];
  EXPECT_FALSE(first.contains("userId"));
  EXPECT_EQ(first["env"], "adhoc");
  EXPECT_EQ(first["level"], "INFO");
  EXPECT_EQ(first["application"], "Desk");
  EXPECT_EQ(first["version"], "9.9");
  const auto later = byMessage["later"];
  EXPECT_EQ(later["userType"], "team");
  EXPECT_EQ(later["containerIdHash"], remotelog::containerHash("c-1", "SearchExtra"));
}

}  // namespace
}  // namespace lx::foundation
