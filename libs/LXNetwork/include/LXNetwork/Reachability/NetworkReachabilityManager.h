#pragma once

// NetworkReachabilityManager: whether the network (or one host) can be reached, and each
// change of that status told once to one listener, on the queue the listener chose.
//
// Guarantees:
// - Platform callbacks are handled one at a time, in order, on the serial queue
//   "com.lexivolta.reachabilityQueue".
// - The listener runs on its own queue, never under the manager's lock, once per change of
//   status; starting to listen again delivers the current status again.
// - startListening and stopListening may be called from any thread; flags, status and the
//   answers ask the platform on the calling thread.
//
//   auto manager = NetworkReachabilityManager::default_();
//   manager->startListening(DispatchQueue::main(), [](auto status) { ... });

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Tasks/Protected.h"
#include "Network/NetworkReachability.h"

namespace lx::network {

class NetworkReachabilityManager : public std::enable_shared_from_this<NetworkReachabilityManager> {
 public:
  enum class ConnectionType { ethernetOrWiFi, cellular };

  // reachable(ConnectionType), unknown or notReachable.
  struct NetworkReachabilityStatus {
    enum class Case { reachable, unknown, notReachable };
    Case case_;
    ConnectionType connectionType = ConnectionType::ethernetOrWiFi;  // only for reachable

    [[nodiscard]] static NetworkReachabilityStatus reachable(ConnectionType type) { return {Case::reachable, type}; }
    [[nodiscard]] static NetworkReachabilityStatus unknown() { return {Case::unknown}; }
    [[nodiscard]] static NetworkReachabilityStatus notReachable() { return {Case::notReachable}; }

    // The status that platform flags stand for.
    [[nodiscard]] static NetworkReachabilityStatus fromFlags(platform::network::SCNetworkReachabilityFlags flags);

    friend bool operator==(const NetworkReachabilityStatus& a, const NetworkReachabilityStatus& b) {
      return a.case_ == b.case_ && (a.case_ != Case::reachable || a.connectionType == b.connectionType);
    }
  };

  using Listener = std::function<void(NetworkReachabilityStatus)>;

  struct MutableState {
    Listener listener;
    std::optional<platform::foundation::DispatchQueue> listenerQueue;
    std::optional<NetworkReachabilityStatus> previousStatus;
  };

  // The shared manager of the zero address, made on first use; null when that failed.
  [[nodiscard]] static std::shared_ptr<NetworkReachabilityManager> default_();
  // A manager of the zero address (0.0.0.0); null when the platform refuses it.
  [[nodiscard]] static std::shared_ptr<NetworkReachabilityManager> make();
  // A manager of `host`; null when the platform refuses the name.
  [[nodiscard]] static std::shared_ptr<NetworkReachabilityManager> make(std::string_view host);
  // A manager of a reachability reference made elsewhere (tests pass one on a fake source).
  [[nodiscard]] static std::shared_ptr<NetworkReachabilityManager> make(
      std::shared_ptr<platform::network::NetworkReachability> reachability);

  explicit NetworkReachabilityManager(std::shared_ptr<platform::network::NetworkReachability> reachability);
  virtual ~NetworkReachabilityManager();
  NetworkReachabilityManager(const NetworkReachabilityManager&) = delete;
  NetworkReachabilityManager& operator=(const NetworkReachabilityManager&) = delete;

  [[nodiscard]] virtual bool isReachable() const;
  [[nodiscard]] virtual bool isReachableOnCellular() const;
  [[nodiscard]] virtual bool isReachableOnEthernetOrWiFi() const;
  [[nodiscard]] virtual std::optional<platform::network::SCNetworkReachabilityFlags> flags() const;
  [[nodiscard]] virtual NetworkReachabilityStatus status() const;
  // Replaces the listener and its queue; true when the platform took both the callback and
  // the queue.
  virtual bool startListening(platform::foundation::DispatchQueue queue, Listener listener);
  virtual void stopListening();

  [[nodiscard]] const platform::foundation::DispatchQueue& reachabilityQueue() const { return reachabilityQueue_; }

 private:
  void stopListeningNow();
  void notifyListener(platform::network::SCNetworkReachabilityFlags flags);

  platform::foundation::DispatchQueue reachabilityQueue_;
  std::shared_ptr<platform::network::NetworkReachability> reachability_;
  foundation::Protected<MutableState> mutableState_;
};

}  // namespace lx::network
