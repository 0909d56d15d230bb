#include "Foundation/DarwinNotify.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "DarwinNotifyWire.h"
#include "Foundation/FoundationLog.h"
#include "Foundation/Thread.h"

namespace platform::foundation {

namespace darwin_notify {

std::string encode(std::string_view name) {
  std::string datagram(magic);
  datagram.append(name);
  return datagram;
}

std::optional<std::string> decode(std::string_view datagram, bool truncated, std::optional<uid_t> senderUser,
                                  uid_t expectedUser) {
  if (!senderUser || *senderUser != expectedUser) return std::nullopt;
  if (truncated || !datagram.starts_with(magic)) return std::nullopt;
  std::string_view name = datagram.substr(magic.size());
  if (!DarwinNotifyCenter::isValidName(name)) return std::nullopt;
  return std::string(name);
}

Received receive(int socket, uid_t expectedUser) {
  std::array<char, magic.size() + DarwinNotifyCenter::maximumNameLength + 1> buffer{};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(ucred))> control{};
  iovec io{buffer.data(), buffer.size()};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();

  ssize_t length = 0;
  do {
    length = ::recvmsg(socket, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  } while (length < 0 && errno == EINTR);
  if (length < 0) {
    return {(errno == EAGAIN || errno == EWOULDBLOCK) ? ReceiveOutcome::empty : ReceiveOutcome::failed, {}};
  }

  std::optional<uid_t> sender;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS &&
        header->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      ucred credentials{};
      std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
      sender = credentials.uid;
    }
  }
  const bool truncated = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
  auto name = decode(std::string_view(buffer.data(), static_cast<std::size_t>(length)), truncated, sender,
                     expectedUser);
  if (!name) return {ReceiveOutcome::dropped, {}};
  return {ReceiveOutcome::name, std::move(*name)};
}

bool enableCredentials(int socket) {
  const int on = 1;
  return ::setsockopt(socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
}

}  // namespace darwin_notify

namespace {

constexpr std::string_view socketSuffix = ".sock";
// How long a post waits for a receiver whose queue is full before it skips that receiver.
constexpr timeval sendTimeout{0, 200'000};

std::string errnoText(int error) { return std::string(std::strerror(error)); }

void report(LogLevel level, const std::string& message) { logMessage(level, "DarwinNotifyCenter: " + message); }

// Makes `path` (0700) when missing and accepts it only as our own private directory.
bool preparePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    report(LogLevel::error, "cannot create " + path + ": " + errnoText(errno));
    return false;
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    report(LogLevel::error, "cannot inspect " + path + ": " + errnoText(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    report(LogLevel::error, "refusing " + path + ": not a private directory of this user");
    return false;
  }
  return true;
}

bool fitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un::sun_path); }

sockaddr_un socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

std::string uniqueSocketName() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t random = 0;
  {
    std::lock_guard lock(mutex);
    random = generator();
  }
  std::array<char, 64> name{};
  std::snprintf(name.data(), name.size(), "%d-%016llx", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(random));
  return std::string(name.data()) + std::string(socketSuffix);
}

}  // namespace

struct DarwinNotifyCenter::State : std::enable_shared_from_this<DarwinNotifyCenter::State> {
  struct Entry {
    std::string name;
    DispatchQueue queue;
    Handler handler;
  };
  enum class Folder { unchecked, ready, refused };

  explicit State(std::string directory) : directory(std::move(directory)) {}

  const std::string directory;
  std::mutex mutex;
  Folder folder = Folder::unchecked;
  std::map<Token, Entry> registrations;
  Token nextToken = 1;
  int receiveSocket = -1;
  int wakeEvent = -1;
  std::string socketPath;
  std::thread receiver;

  // Under `mutex`.
  bool folderReady() {
    if (folder == Folder::unchecked) {
      if (directory.empty() || !fitsSocketAddress(directory + "/" + uniqueSocketName())) {
        report(LogLevel::error, "no usable folder: \"" + directory + "\"");
        folder = Folder::refused;
      } else {
        folder = preparePrivateFolder(directory) ? Folder::ready : Folder::refused;
      }
    }
    return folder == Folder::ready;
  }

  // Under `mutex`: binds the receiving socket and starts the thread that reads it.
  bool startReceiving() {
    if (receiveSocket >= 0) return true;
    if (!folderReady()) return false;
    const std::string path = directory + "/" + uniqueSocketName();
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
      report(LogLevel::error, "cannot create a socket: " + errnoText(errno));
      return false;
    }
    const sockaddr_un address = socketAddress(path);
    if (!darwin_notify::enableCredentials(socket) ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      report(LogLevel::error, "cannot bind " + path + ": " + errnoText(errno));
      ::close(socket);
      return false;
    }
    ::chmod(path.c_str(), 0600);
    const int event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (event < 0) {
      report(LogLevel::error, "cannot create an event: " + errnoText(errno));
      ::close(socket);
      ::unlink(path.c_str());
      return false;
    }
    receiveSocket = socket;
    wakeEvent = event;
    socketPath = path;
    receiver = std::thread([self = shared_from_this(), socket, event] { self->receiveLoop(socket, event); });
    return true;
  }

  // Stops the thread and removes the socket; with `onlyWhenIdle`, only while nothing is
  // registered (checked under the lock, so a registration made meanwhile keeps it). Not under
  // `mutex`.
  void stopReceiving(bool onlyWhenIdle) {
    std::thread thread;
    int socket = -1;
    int event = -1;
    std::string path;
    {
      std::lock_guard lock(mutex);
      if (onlyWhenIdle && !registrations.empty()) return;
      thread = std::move(receiver);
      socket = std::exchange(receiveSocket, -1);
      event = std::exchange(wakeEvent, -1);
      path = std::exchange(socketPath, {});
    }
    if (event >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(event, &one, sizeof one);
    }
    if (thread.joinable()) {
      if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
      } else {
        thread.join();
      }
    }
    if (socket >= 0) ::close(socket);
    if (event >= 0) ::close(event);
    if (!path.empty()) ::unlink(path.c_str());
  }

  void receiveLoop(int socket, int event) {
    setCurrentThreadName("DarwinNotify");
    const uid_t user = ::geteuid();
    std::array<pollfd, 2> watched{pollfd{socket, POLLIN, 0}, pollfd{event, POLLIN, 0}};
    for (;;) {
      if (::poll(watched.data(), watched.size(), -1) < 0) {
        if (errno == EINTR) continue;
        report(LogLevel::error, "receiving stopped: " + errnoText(errno));
        return;
      }
      if (watched[1].revents != 0) return;
      if ((watched[0].revents & (POLLERR | POLLNVAL)) != 0) {
        report(LogLevel::error, "receiving stopped: socket error");
        return;
      }
      for (;;) {
        auto received = darwin_notify::receive(socket, user);
        if (received.outcome == darwin_notify::ReceiveOutcome::empty) break;
        if (received.outcome == darwin_notify::ReceiveOutcome::failed) {
          report(LogLevel::warning, "receive failed: " + errnoText(errno));
          break;
        }
        if (received.outcome == darwin_notify::ReceiveOutcome::dropped) {
          report(LogLevel::warning, "dropped a datagram of another user or format");
          continue;
        }
        dispatch(received.name);
      }
    }
  }

  void dispatch(const std::string& name) {
    std::vector<std::pair<Token, DispatchQueue>> targets;
    {
      std::lock_guard lock(mutex);
      for (const auto& [token, entry] : registrations) {
        if (entry.name == name) targets.emplace_back(token, entry.queue);
      }
    }
    std::weak_ptr<State> weakSelf = weak_from_this();
    for (auto& [token, queue] : targets) {
      queue.async([weakSelf, token, name] {
        auto self = weakSelf.lock();
        if (!self) return;
        Handler handler;
        {
          std::lock_guard lock(self->mutex);
          auto found = self->registrations.find(token);
          if (found == self->registrations.end()) return;
          handler = found->second.handler;
        }
        handler(name);
      });
    }
  }

  void send(const std::string& datagram) {
    std::vector<std::string> receivers;
    if (DIR* folderHandle = ::opendir(directory.c_str())) {
      while (const dirent* entry = ::readdir(folderHandle)) {
        const std::string_view file(entry->d_name);
        if (file.size() > socketSuffix.size() && file.ends_with(socketSuffix)) {
          receivers.push_back(directory + "/" + std::string(file));
        }
      }
      ::closedir(folderHandle);
    } else {
      report(LogLevel::error, "cannot list " + directory + ": " + errnoText(errno));
      return;
    }
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
      report(LogLevel::error, "cannot create a socket: " + errnoText(errno));
      return;
    }
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    for (const auto& path : receivers) {
      struct stat info {};
      if (!fitsSocketAddress(path) || ::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
          info.st_uid != ::geteuid()) {
        continue;
      }
      const sockaddr_un address = socketAddress(path);
      ssize_t sent = 0;
      do {
        sent = ::sendto(socket, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&address), sizeof address);
      } while (sent < 0 && errno == EINTR);
      if (sent >= 0) continue;
      if (errno == ECONNREFUSED) {
        ::unlink(path.c_str());  // its process ended without removing it
      } else if (errno != ENOENT) {
        report(LogLevel::warning, "skipped a receiver: " + errnoText(errno));
      }
    }
    ::close(socket);
  }
};

DarwinNotifyCenter& DarwinNotifyCenter::shared() {
  static auto* center = new DarwinNotifyCenter(userDirectory());
  return *center;
}

std::string DarwinNotifyCenter::userDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
      return std::string(runtime) + "/com.lexivolta.notify";
    }
  }
  return "/tmp/com.lexivolta.notify-" + std::to_string(::geteuid());
}

bool DarwinNotifyCenter::isValidName(std::string_view name) {
  return !name.empty() && name.size() <= maximumNameLength && name.find('\0') == std::string_view::npos;
}

DarwinNotifyCenter::DarwinNotifyCenter(std::string directory) : state_(std::make_shared<State>(std::move(directory))) {}

DarwinNotifyCenter::~DarwinNotifyCenter() { state_->stopReceiving(false); }

const std::string& DarwinNotifyCenter::directory() const { return state_->directory; }

DarwinNotifyStatus DarwinNotifyCenter::post(std::string_view name) {
  if (!isValidName(name)) return DarwinNotifyStatus::invalidName;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->folderReady()) return DarwinNotifyStatus::failed;
  }
  state_->send(darwin_notify::encode(name));
  return DarwinNotifyStatus::ok;
}

DarwinNotifyCenter::Registration DarwinNotifyCenter::registerDispatch(std::string_view name, DispatchQueue queue,
                                                                      Handler handler) {
  if (!isValidName(name) || !handler) return {DarwinNotifyStatus::invalidName, 0};
  std::lock_guard lock(state_->mutex);
  if (!state_->startReceiving()) return {DarwinNotifyStatus::failed, 0};
  const Token token = state_->nextToken++;
  state_->registrations.emplace(token, State::Entry{std::string(name), std::move(queue), std::move(handler)});
  return {DarwinNotifyStatus::ok, token};
}

DarwinNotifyStatus DarwinNotifyCenter::cancel(Token token) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->registrations.erase(token) == 0) return DarwinNotifyStatus::invalidToken;
  }
  state_->stopReceiving(true);
  return DarwinNotifyStatus::ok;
}

}  // namespace platform::foundation
