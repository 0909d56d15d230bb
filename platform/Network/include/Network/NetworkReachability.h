#pragma once

// Network reachability: whether the network, or one host, can be reached, as the platform's
// reachability flags, and a callback when they change.
//
// Guarantees:
// - On Linux the flags come from the routing table: an address or host is reachable when the
//   kernel has a route to it (loopback addresses are reachable, local and direct). A netlink
//   listener (links, addresses, routes) tells a watching reference to read the flags again;
//   the callback runs only when they changed.
// - The callback runs on the dispatch queue that was set, never while the reference holds a
//   lock; no callback is submitted after setCallback({}) or setDispatchQueue(none) returned.
// - Tests replace the flag source with a FakeReachabilitySource and set flags themselves.
// - Every member may be called from any thread.

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/DispatchQueue.h"

namespace platform::network {

// The platform's SCNetworkReachabilityFlags bit set.
using SCNetworkReachabilityFlags = std::uint32_t;
namespace ReachabilityFlag {
inline constexpr SCNetworkReachabilityFlags transientConnection = 1u << 0;
inline constexpr SCNetworkReachabilityFlags reachable = 1u << 1;
inline constexpr SCNetworkReachabilityFlags connectionRequired = 1u << 2;
inline constexpr SCNetworkReachabilityFlags connectionOnTraffic = 1u << 3;
inline constexpr SCNetworkReachabilityFlags interventionRequired = 1u << 4;
inline constexpr SCNetworkReachabilityFlags connectionOnDemand = 1u << 5;
inline constexpr SCNetworkReachabilityFlags isLocalAddress = 1u << 16;
inline constexpr SCNetworkReachabilityFlags isDirect = 1u << 17;
}  // namespace ReachabilityFlag

// What a reachability reference watches: an IPv4 address, or a host name.
struct ReachabilityTarget {
  std::optional<sockaddr_in> address;
  std::optional<std::string> host;
};

// Where flags come from, and who says that they may have changed.
class ReachabilitySource {
 public:
  virtual ~ReachabilitySource() = default;
  // The flags of `target` now; none when they cannot be read.
  [[nodiscard]] virtual std::optional<SCNetworkReachabilityFlags> flags(const ReachabilityTarget& target) = 0;
  // Calls `onChange` (on a thread of the source) whenever the flags may have changed, until
  // the returned token is released. Null when the source cannot watch.
  [[nodiscard]] virtual std::shared_ptr<void> observe(std::function<void()> onChange) = 0;

  // The routing table and a netlink listener.
  [[nodiscard]] static std::shared_ptr<ReachabilitySource> system();
};

// Flags that a test sets. Changing them tells every observer at once, on the calling thread.
class FakeReachabilitySource final : public ReachabilitySource {
 public:
  explicit FakeReachabilitySource(std::optional<SCNetworkReachabilityFlags> flags = ReachabilityFlag::reachable)
      : flags_(flags) {}

  void setFlags(std::optional<SCNetworkReachabilityFlags> flags);
  // Makes observe() fail (a platform that refuses the callback).
  void setRefusesObservers(bool refuses);

  std::optional<SCNetworkReachabilityFlags> flags(const ReachabilityTarget& target) override;
  std::shared_ptr<void> observe(std::function<void()> onChange) override;
  [[nodiscard]] std::size_t observerCount() const;

 private:
  struct Observer;
  mutable std::mutex mutex_;
  std::optional<SCNetworkReachabilityFlags> flags_;
  bool refusesObservers_ = false;
  std::vector<std::weak_ptr<Observer>> observers_;
};

// SCNetworkReachabilityRef: one watched target.
class NetworkReachability : public std::enable_shared_from_this<NetworkReachability> {
 public:
  using Callback = std::function<void(SCNetworkReachabilityFlags)>;

  // SCNetworkReachabilityCreateWithAddress: null unless an AF_INET address.
  [[nodiscard]] static std::shared_ptr<NetworkReachability> createWithAddress(
      const sockaddr_in& address, std::shared_ptr<ReachabilitySource> source = ReachabilitySource::system());
  // SCNetworkReachabilityCreateWithName: null for a text that is no host name.
  [[nodiscard]] static std::shared_ptr<NetworkReachability> createWithName(
      std::string_view host, std::shared_ptr<ReachabilitySource> source = ReachabilitySource::system());

  NetworkReachability(ReachabilityTarget target, std::shared_ptr<ReachabilitySource> source);
  ~NetworkReachability();
  NetworkReachability(const NetworkReachability&) = delete;
  NetworkReachability& operator=(const NetworkReachability&) = delete;

  // SCNetworkReachabilityGetFlags.
  [[nodiscard]] std::optional<SCNetworkReachabilityFlags> flags() const;
  // SCNetworkReachabilitySetCallback: an empty callback removes it. False when the source
  // cannot watch.
  bool setCallback(Callback callback);
  // SCNetworkReachabilitySetDispatchQueue: none removes it.
  bool setDispatchQueue(std::optional<foundation::DispatchQueue> queue);

 private:
  void flagsMayHaveChanged();
  void updateObservation();

  const ReachabilityTarget target_;
  const std::shared_ptr<ReachabilitySource> source_;
  mutable std::mutex mutex_;
  Callback callback_;
  std::optional<foundation::DispatchQueue> queue_;
  std::shared_ptr<void> observation_;
  std::optional<SCNetworkReachabilityFlags> lastReported_;
  std::uint64_t generation_ = 0;
};

}  // namespace platform::network
