#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DarwinNotifyWire.h"
#include "Foundation/DarwinNotify.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/RunLoop.h"
#include "LogCapture.h"

namespace platform::foundation {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr const char* childVariable = "LX_DARWIN_NOTIFY_CHILD";

// A private temporary folder, removed at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "darwin-notify-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  [[nodiscard]] std::string path(const std::string& name = "") const { return name.empty() ? path_ : path_ + "/" + name; }

 private:
  std::string path_;
};

// Names a handler received, in order.
class Received {
 public:
  DarwinNotifyCenter::Handler recorder(std::string tag) {
    return [this, tag](const std::string& name) {
      std::lock_guard lock(mutex_);
      names_.push_back(tag + ":" + name);
    };
  }
  std::vector<std::string> list() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  std::size_t count() const { return list().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
};

bool pumpUntil(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition); }

// Lets queued and in-flight deliveries happen before a test checks that none came.
void settle(DarwinNotifyCenter& center) {
  std::atomic<bool> probed{false};
  auto probe = center.registerDispatch("settle.probe", DispatchQueue::main(), [&](const std::string&) { probed = true; });
  ASSERT_EQ(probe.status, DarwinNotifyStatus::ok);
  ASSERT_EQ(center.post("settle.probe"), DarwinNotifyStatus::ok);
  ASSERT_TRUE(pumpUntil([&] { return probed.load(); }));
  center.cancel(probe.token);
}

TEST(DarwinNotifyCenterTest, RejectsMalformedNames) {
  TemporaryFolder folder;
  DarwinNotifyCenter center(folder.path("notify"));
  const std::string longest(DarwinNotifyCenter::maximumNameLength, 'n');
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"", false},
      {longest + "x", false},
      {std::string("with\0nul", 8), false},
      {"a", true},
      {longest, true},
      {"com.lexivolta.token-refresh.succeeded", true},
  };
  for (const auto& [name, valid] : cases) {
    SCOPED_TRACE(name.size());
    const auto expected = valid ? DarwinNotifyStatus::ok : DarwinNotifyStatus::invalidName;
    EXPECT_EQ(center.post(name), expected);
    auto registration = center.registerDispatch(name, DispatchQueue::main(), [](const std::string&) {});
    EXPECT_EQ(registration.status, expected);
    if (valid) {
      EXPECT_EQ(center.cancel(registration.token), DarwinNotifyStatus::ok);
    }
  }
}

TEST(DarwinNotifyCenterTest, DeliversToEveryRegistrationOfTheNameInEveryCentreOfTheFolder) {
  TemporaryFolder folder;
  DarwinNotifyCenter first(folder.path("notify"));
  DarwinNotifyCenter second(folder.path("notify"));
  Received received;
  DispatchQueue serial("DarwinNotifyTests.serial");
  auto a1 = first.registerDispatch("a", DispatchQueue::main(), received.recorder("first1"));
  auto a2 = first.registerDispatch("a", serial, received.recorder("first2"));
  auto b = first.registerDispatch("b", DispatchQueue::main(), received.recorder("firstB"));
  auto a3 = second.registerDispatch("a", DispatchQueue::main(), received.recorder("second"));
  for (const auto& registration : {a1, a2, b, a3}) ASSERT_EQ(registration.status, DarwinNotifyStatus::ok);

  ASSERT_EQ(second.post("a"), DarwinNotifyStatus::ok);

  ASSERT_TRUE(pumpUntil([&] { return received.count() >= 3; }));
  settle(first);
  EXPECT_THAT(received.list(), UnorderedElementsAre("first1:a", "first2:a", "second:a"));
}

TEST(DarwinNotifyCenterTest, CancelledRegistrationsHearNothingAndCancelTwiceIsInvalid) {
  TemporaryFolder folder;
  DarwinNotifyCenter center(folder.path("notify"));
  Received received;
  auto kept = center.registerDispatch("n", DispatchQueue::main(), received.recorder("kept"));
  auto cancelled = center.registerDispatch("n", DispatchQueue::main(), received.recorder("cancelled"));
  EXPECT_EQ(center.cancel(cancelled.token), DarwinNotifyStatus::ok);
  EXPECT_EQ(center.cancel(cancelled.token), DarwinNotifyStatus::invalidToken);
  EXPECT_EQ(center.cancel(987654), DarwinNotifyStatus::invalidToken);

  ASSERT_EQ(center.post("n"), DarwinNotifyStatus::ok);
  ASSERT_TRUE(pumpUntil([&] { return received.count() >= 1; }));
  settle(center);
  EXPECT_THAT(received.list(), ElementsAre("kept:n"));
  EXPECT_EQ(center.cancel(kept.token), DarwinNotifyStatus::ok);
}

TEST(DarwinNotifyCenterTest, LastCancelRemovesTheSocketAndANewRegistrationWorksAgain) {
  TemporaryFolder folder;
  DarwinNotifyCenter center(folder.path("notify"));
  auto sockets = [&] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder.path("notify"))) count += entry.is_socket() ? 1 : 0;
    return count;
  };
  auto first = center.registerDispatch("x", DispatchQueue::main(), [](const std::string&) {});
  EXPECT_EQ(sockets(), 1U);
  center.cancel(first.token);
  EXPECT_EQ(sockets(), 0U);

  Received received;
  auto second = center.registerDispatch("x", DispatchQueue::main(), received.recorder("again"));
  ASSERT_EQ(center.post("x"), DarwinNotifyStatus::ok);
  EXPECT_TRUE(pumpUntil([&] { return received.count() == 1; }));
  center.cancel(second.token);
}

TEST(DarwinNotifyCenterTest, MakesAPrivateFolderAndRefusesOneThatIsNotPrivate) {
  TemporaryFolder folder;
  {
    DarwinNotifyCenter center(folder.path("made"));
    EXPECT_EQ(center.post("x"), DarwinNotifyStatus::ok);
    struct stat info {};
    ASSERT_EQ(::stat(folder.path("made").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
  }

  testing::LogCapture log;
  ASSERT_EQ(::mkdir(folder.path("open").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(folder.path("open").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(folder.path("target").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(folder.path("target").c_str(), folder.path("link").c_str()), 0);
  ASSERT_EQ(::close(::open(folder.path("file").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  for (const char* refused : {"open", "link", "file"}) {
    SCOPED_TRACE(refused);
    DarwinNotifyCenter center(folder.path(refused));
    EXPECT_EQ(center.post("x"), DarwinNotifyStatus::failed);
    EXPECT_EQ(center.registerDispatch("x", DispatchQueue::main(), [](const std::string&) {}).status,
              DarwinNotifyStatus::failed);
  }
  EXPECT_TRUE(log.contains("not a private directory"));

  DarwinNotifyCenter tooLong(folder.path(std::string(120, 'l')));
  EXPECT_EQ(tooLong.post("x"), DarwinNotifyStatus::failed);
}

TEST(DarwinNotifyCenterTest, UserDirectoryIsTheRuntimeFolderOrAPerUserTemporaryOne) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved != nullptr ? saved : "";
  TemporaryFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  EXPECT_EQ(DarwinNotifyCenter::userDirectory(), runtime.path() + "/com.lexivolta.notify");
  ::setenv("XDG_RUNTIME_DIR", "relative/path", 1);
  EXPECT_EQ(DarwinNotifyCenter::userDirectory(), "/tmp/com.lexivolta.notify-" + std::to_string(::geteuid()));
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(DarwinNotifyCenter::userDirectory(), "/tmp/com.lexivolta.notify-" + std::to_string(::geteuid()));
  if (saved != nullptr) ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

TEST(DarwinNotifyCenterTest, PostRemovesSocketsOfEndedProcesses) {
  TemporaryFolder folder;
  DarwinNotifyCenter center(folder.path("notify"));
  ASSERT_EQ(center.post("warm-up"), DarwinNotifyStatus::ok);
  const std::string stale = folder.path("notify/4242-dead.sock");
  {
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
  }
  ASSERT_TRUE(fs::exists(stale));
  EXPECT_EQ(center.post("anything"), DarwinNotifyStatus::ok);
  EXPECT_FALSE(fs::exists(stale));
}

TEST(DarwinNotifyWireTest, DecodeDropsForeignOrMalformedDatagrams) {
  const uid_t me = 1000;
  struct Case {
    const char* label;
    std::string datagram;
    bool truncated;
    std::optional<uid_t> sender;
    std::optional<std::string> expected;
  } cases[] = {
      {"same user", darwin_notify::encode("name"), false, me, "name"},
      {"other user", darwin_notify::encode("name"), false, 0, std::nullopt},
      {"no credentials", darwin_notify::encode("name"), false, std::nullopt, std::nullopt},
      {"truncated", darwin_notify::encode("name"), true, me, std::nullopt},
      {"wrong magic", "XXXXname", false, me, std::nullopt},
      {"empty name", std::string(darwin_notify::magic), false, me, std::nullopt},
      {"nul in name", darwin_notify::encode(std::string("na\0me", 5)), false, me, std::nullopt},
      {"short", "LX", false, me, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(darwin_notify::decode(c.datagram, c.truncated, c.sender, me), c.expected);
  }
}

// The kernel's credentials on a real datagram: a sender of our user passes; one of another
// user (a child that drops to "nobody", possible only when the tests run as root) is dropped.
TEST(DarwinNotifyWireTest, ReceiveChecksTheKernelCredentialsOfTheSender) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
  ASSERT_TRUE(darwin_notify::enableCredentials(pair[0]));
  const std::string datagram = darwin_notify::encode("hello");

  ASSERT_EQ(::send(pair[1], datagram.data(), datagram.size(), 0), static_cast<ssize_t>(datagram.size()));
  auto received = darwin_notify::receive(pair[0], ::geteuid());
  EXPECT_EQ(received.outcome, darwin_notify::ReceiveOutcome::name);
  EXPECT_EQ(received.name, "hello");
  EXPECT_EQ(darwin_notify::receive(pair[0], ::geteuid()).outcome, darwin_notify::ReceiveOutcome::empty);

  if (::geteuid() == 0) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const uid_t nobody = 65534;
      if (::setresuid(nobody, nobody, nobody) != 0) ::_exit(2);
      ::_exit(::send(pair[1], datagram.data(), datagram.size(), 0) == static_cast<ssize_t>(datagram.size()) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(darwin_notify::receive(pair[0], ::geteuid()).outcome, darwin_notify::ReceiveOutcome::dropped);
  }
  ::close(pair[0]);
  ::close(pair[1]);
}

// The other process of CrossesRealProcesses: this same test program, started with
// LX_DARWIN_NOTIFY_CHILD="<folder>:<ready fd>". It waits for "ping" and answers "pong".
TEST(DarwinNotifyChildProcess, AnswersPing) {
  const char* setting = std::getenv(childVariable);
  if (setting == nullptr) GTEST_SKIP() << "runs only as the child of CrossesRealProcesses";
  const std::string text(setting);
  const auto colon = text.rfind(':');
  const std::string folder = text.substr(0, colon);
  const int ready = std::stoi(text.substr(colon + 1));

  DarwinNotifyCenter center(folder);
  DispatchSemaphore pinged(0);
  auto registration = center.registerDispatch("ping", DispatchQueue::global(), [&](const std::string&) { pinged.signal(); });
  ASSERT_EQ(registration.status, DarwinNotifyStatus::ok);
  ASSERT_EQ(::write(ready, "r", 1), 1);
  ::close(ready);
  ASSERT_EQ(pinged.wait(DispatchTime::now() + std::chrono::seconds(20)), DispatchTimeoutResult::success);
  EXPECT_EQ(center.post("pong"), DarwinNotifyStatus::ok);
  center.cancel(registration.token);
}

TEST(DarwinNotifyCenterTest, CrossesRealProcesses) {
  TemporaryFolder folder;
  const std::string notifyFolder = folder.path("notify");
  DarwinNotifyCenter center(notifyFolder);
  std::atomic<int> pongs{0};
  auto registration = center.registerDispatch("pong", DispatchQueue::main(), [&](const std::string&) { ++pongs; });
  ASSERT_EQ(registration.status, DarwinNotifyStatus::ok);

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    const std::string setting = notifyFolder + ":" + std::to_string(ready[1]);
    ::setenv(childVariable, setting.c_str(), 1);
    const char* arguments[] = {"child", "--gtest_filter=DarwinNotifyChildProcess.AnswersPing", nullptr};
    ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child never registered";
  ::close(ready[0]);

  ASSERT_EQ(center.post("ping"), DarwinNotifyStatus::ok);
  EXPECT_TRUE(pumpUntil([&] { return pongs.load() == 1; }));

  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  center.cancel(registration.token);
}

}  // namespace
}  // namespace platform::foundation
