#include "Network/NetworkReachability.h"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace platform::network {

namespace {

constexpr SCNetworkReachabilityFlags kLocalFlags =
    ReachabilityFlag::reachable | ReachabilityFlag::isLocalAddress | ReachabilityFlag::isDirect;

// Whether the kernel has a route to `address`: connecting a datagram socket sends nothing
// and fails with ENETUNREACH without one. None when no socket can be made.
std::optional<bool> hasRoute(const sockaddr* address, socklen_t length) {
  const int fd = ::socket(address->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  const bool routed = ::connect(fd, address, length) == 0;
  ::close(fd);
  return routed;
}

bool isLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  }
  return false;
}

std::optional<SCNetworkReachabilityFlags> flagsOfAddress(const sockaddr* address, socklen_t length) {
  if (isLoopback(address)) return kLocalFlags;
  const auto routed = hasRoute(address, length);
  if (!routed) return std::nullopt;
  return *routed ? ReachabilityFlag::reachable : SCNetworkReachabilityFlags{0};
}

// The network in general: a route to a documentation address of either family.
std::optional<SCNetworkReachabilityFlags> flagsOfAnyAddress() {
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(9);
  ::inet_pton(AF_INET, "192.0.2.1", &v4.sin_addr);
  const auto viaV4 = hasRoute(reinterpret_cast<const sockaddr*>(&v4), sizeof v4);
  if (viaV4.value_or(false)) return ReachabilityFlag::reachable;
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(9);
  ::inet_pton(AF_INET6, "2001:db8::1", &v6.sin6_addr);
  const auto viaV6 = hasRoute(reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
  if (viaV6.value_or(false)) return ReachabilityFlag::reachable;
  if (!viaV4 && !viaV6) return std::nullopt;
  return SCNetworkReachabilityFlags{0};
}

std::optional<SCNetworkReachabilityFlags> flagsOfHost(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* results = nullptr;
  if (::getaddrinfo(host.c_str(), "9", &hints, &results) != 0 || results == nullptr) {
    return SCNetworkReachabilityFlags{0};  // a name that does not resolve cannot be reached
  }
  std::optional<SCNetworkReachabilityFlags> best;
  for (const addrinfo* entry = results; entry != nullptr; entry = entry->ai_next) {
    const auto flags = flagsOfAddress(entry->ai_addr, entry->ai_addrlen);
    if (flags && (*flags & ReachabilityFlag::reachable)) {
      best = flags;
      break;
    }
    if (flags) best = flags;
  }
  ::freeaddrinfo(results);
  return best;
}

// A thread that waits for routing messages and reports them until it is released.
class NetlinkWatcher {
 public:
  static std::shared_ptr<NetlinkWatcher> start(std::function<void()> onChange) {
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket < 0) return nullptr;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(socket);
      return nullptr;
    }
    const int stop = ::eventfd(0, EFD_CLOEXEC);
    if (stop < 0) {
      ::close(socket);
      return nullptr;
    }
    return std::shared_ptr<NetlinkWatcher>(new NetlinkWatcher(std::make_shared<State>(socket, stop), std::move(onChange)));
  }

  ~NetlinkWatcher() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(state_->stop, &one, sizeof one);
    if (thread_.get_id() == std::this_thread::get_id()) {
      // Released by its own callback: the thread closes the descriptors when it ends.
      state_->detached = true;
      thread_.detach();
      return;
    }
    thread_.join();
  }

 private:
  struct State {
    State(int socket, int stop) : socket(socket), stop(stop) {}
    ~State() {
      ::close(socket);
      ::close(stop);
    }
    int socket;
    int stop;
    bool detached = false;
  };

  NetlinkWatcher(std::shared_ptr<State> state, std::function<void()> onChange)
      : state_(state), thread_([state, onChange = std::move(onChange)] { run(*state, onChange); }) {}

  static void run(State& state, const std::function<void()>& onChange) {
    for (;;) {
      pollfd fds[2] = {{state.socket, POLLIN, 0}, {state.stop, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      char buffer[8192];
      while (::recv(state.socket, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
      }
      onChange();
      if (state.detached) return;
    }
  }

  std::shared_ptr<State> state_;
  std::thread thread_;
};

class SystemReachabilitySource final : public ReachabilitySource {
 public:
  std::optional<SCNetworkReachabilityFlags> flags(const ReachabilityTarget& target) override {
    if (target.host) return flagsOfHost(*target.host);
    if (!target.address) return std::nullopt;
    if (target.address->sin_addr.s_addr == htonl(INADDR_ANY)) return flagsOfAnyAddress();
    return flagsOfAddress(reinterpret_cast<const sockaddr*>(&*target.address), sizeof(sockaddr_in));
  }

  std::shared_ptr<void> observe(std::function<void()> onChange) override {
    return NetlinkWatcher::start(std::move(onChange));
  }
};

// A host name: 1 to 253 characters of letters, digits, "-", "." and "_" (or an IPv6 literal),
// labels of at most 63.
bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, std::string(host).c_str(), &v6) == 1) return true;
  std::size_t label = 0;
  for (const char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed || ++label > 63) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<ReachabilitySource> ReachabilitySource::system() {
  static const auto source = std::make_shared<SystemReachabilitySource>();
  return source;
}

// FakeReachabilitySource

struct FakeReachabilitySource::Observer {
  std::function<void()> onChange;
};

void FakeReachabilitySource::setFlags(std::optional<SCNetworkReachabilityFlags> flags) {
  std::vector<std::shared_ptr<Observer>> live;
  {
    std::lock_guard lock(mutex_);
    flags_ = flags;
    for (const auto& weak : observers_) {
      if (auto observer = weak.lock()) live.push_back(std::move(observer));
    }
  }
  for (const auto& observer : live) observer->onChange();
}

void FakeReachabilitySource::setRefusesObservers(bool refuses) {
  std::lock_guard lock(mutex_);
  refusesObservers_ = refuses;
}

std::optional<SCNetworkReachabilityFlags> FakeReachabilitySource::flags(const ReachabilityTarget&) {
  std::lock_guard lock(mutex_);
  return flags_;
}

std::shared_ptr<void> FakeReachabilitySource::observe(std::function<void()> onChange) {
  std::lock_guard lock(mutex_);
  if (refusesObservers_) return nullptr;
  auto observer = std::make_shared<Observer>(Observer{std::move(onChange)});
  std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
  observers_.push_back(observer);
  return observer;
}

std::size_t FakeReachabilitySource::observerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(), [](const auto& weak) { return !weak.expired(); }));
}

// NetworkReachability

std::shared_ptr<NetworkReachability> NetworkReachability::createWithAddress(const sockaddr_in& address,
                                                                            std::shared_ptr<ReachabilitySource> source) {
  if (address.sin_family != AF_INET || !source) return nullptr;
  return std::make_shared<NetworkReachability>(ReachabilityTarget{address, std::nullopt}, std::move(source));
}

std::shared_ptr<NetworkReachability> NetworkReachability::createWithName(std::string_view host,
                                                                         std::shared_ptr<ReachabilitySource> source) {
  if (!isHostName(host) || !source) return nullptr;
  return std::make_shared<NetworkReachability>(ReachabilityTarget{std::nullopt, std::string(host)}, std::move(source));
}

NetworkReachability::NetworkReachability(ReachabilityTarget target, std::shared_ptr<ReachabilitySource> source)
    : target_(std::move(target)), source_(std::move(source)) {}

NetworkReachability::~NetworkReachability() = default;

std::optional<SCNetworkReachabilityFlags> NetworkReachability::flags() const { return source_->flags(target_); }

bool NetworkReachability::setCallback(Callback callback) {
  {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
    ++generation_;
    lastReported_.reset();
  }
  updateObservation();
  std::lock_guard lock(mutex_);
  return !callback_ || !queue_ || observation_ != nullptr;
}

bool NetworkReachability::setDispatchQueue(std::optional<foundation::DispatchQueue> queue) {
  {
    std::lock_guard lock(mutex_);
    queue_ = std::move(queue);
    ++generation_;
    lastReported_.reset();
  }
  updateObservation();
  return true;
}

void NetworkReachability::updateObservation() {
  std::shared_ptr<void> released;
  bool wanted = false;
  {
    std::lock_guard lock(mutex_);
    wanted = callback_ && queue_;
    if (!wanted) released = std::move(observation_);
    if (!wanted || observation_) return;
  }
  // Started outside the lock: a source may report at once.
  std::weak_ptr<NetworkReachability> weak = weak_from_this();
  auto observation = source_->observe([weak] {
    if (auto self = weak.lock()) self->flagsMayHaveChanged();
  });
  std::lock_guard lock(mutex_);
  if (callback_ && queue_ && !observation_) observation_ = std::move(observation);
}

void NetworkReachability::flagsMayHaveChanged() {
  const auto flags = source_->flags(target_);
  if (!flags) return;
  Callback callback;
  std::optional<foundation::DispatchQueue> queue;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (!callback_ || !queue_ || lastReported_ == flags) return;
    lastReported_ = flags;
    callback = callback_;
    queue = queue_;
    generation = generation_;
  }
  std::weak_ptr<NetworkReachability> weak = weak_from_this();
  queue->async([weak, callback = std::move(callback), value = *flags, generation] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      if (self->generation_ != generation) return;
    }
    callback(value);
  });
}

}  // namespace platform::network
