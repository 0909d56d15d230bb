#include "LXNetwork/Reachability/NetworkReachabilityManager.h"

#include <arpa/inet.h>

namespace lx::network {

using platform::foundation::DispatchQueue;
using platform::network::NetworkReachability;
using platform::network::SCNetworkReachabilityFlags;
namespace Flag = platform::network::ReachabilityFlag;
using Status = NetworkReachabilityManager::NetworkReachabilityStatus;

Status Status::fromFlags(SCNetworkReachabilityFlags flags) {
  if ((flags & Flag::reachable) == 0) return notReachable();
  const bool connectionRequired = (flags & Flag::connectionRequired) != 0;
  const bool interventionRequired = (flags & Flag::interventionRequired) != 0;
  const bool automatic = (flags & (Flag::connectionOnTraffic | Flag::connectionOnDemand)) != 0;
  if (connectionRequired && (interventionRequired || !automatic)) return notReachable();
  return reachable(ConnectionType::ethernetOrWiFi);
}

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::default_() {
  static const auto* shared = new std::shared_ptr<NetworkReachabilityManager>(make());
  return *shared;
}

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::make() {
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  zero.sin_port = 0;
  zero.sin_addr.s_addr = htonl(INADDR_ANY);
  return make(NetworkReachability::createWithAddress(zero));
}

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::make(std::string_view host) {
  return make(NetworkReachability::createWithName(host));
}

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::make(std::shared_ptr<NetworkReachability> reachability) {
  if (!reachability) return nullptr;
  return std::make_shared<NetworkReachabilityManager>(std::move(reachability));
}

NetworkReachabilityManager::NetworkReachabilityManager(std::shared_ptr<NetworkReachability> reachability)
    : reachabilityQueue_("com.lexivolta.reachabilityQueue"), reachability_(std::move(reachability)) {}

NetworkReachabilityManager::~NetworkReachabilityManager() { stopListeningNow(); }

bool NetworkReachabilityManager::isReachable() const { return isReachableOnCellular() || isReachableOnEthernetOrWiFi(); }

bool NetworkReachabilityManager::isReachableOnCellular() const {
  return status() == Status::reachable(ConnectionType::cellular);
}

bool NetworkReachabilityManager::isReachableOnEthernetOrWiFi() const {
  return status() == Status::reachable(ConnectionType::ethernetOrWiFi);
}

std::optional<SCNetworkReachabilityFlags> NetworkReachabilityManager::flags() const { return reachability_->flags(); }

Status NetworkReachabilityManager::status() const {
  const auto current = flags();
  return current ? Status::fromFlags(*current) : Status::unknown();
}

bool NetworkReachabilityManager::startListening(DispatchQueue queue, Listener listener) {
  stopListening();
  mutableState_.write([&](MutableState& state) {
    state.listenerQueue = std::move(queue);
    state.listener = std::move(listener);
  });
  // The callback holds the manager weakly: the platform does not keep it alive.
  std::weak_ptr<NetworkReachabilityManager> weak = weak_from_this();
  const bool queueSet = reachability_->setDispatchQueue(reachabilityQueue_);
  const bool callbackSet = reachability_->setCallback([weak](SCNetworkReachabilityFlags flags) {
    if (auto self = weak.lock()) self->notifyListener(flags);
  });
  if (const auto current = flags()) {
    reachabilityQueue_.async([self = shared_from_this(), flags = *current] { self->notifyListener(flags); });
  }
  return queueSet && callbackSet;
}

void NetworkReachabilityManager::stopListening() { stopListeningNow(); }

void NetworkReachabilityManager::stopListeningNow() {
  reachability_->setCallback({});
  reachability_->setDispatchQueue(std::nullopt);
  mutableState_.write([](MutableState& state) {
    state.listener = nullptr;
    state.listenerQueue.reset();
    state.previousStatus.reset();
  });
}

void NetworkReachabilityManager::notifyListener(SCNetworkReachabilityFlags flags) {
  const Status newStatus = Status::fromFlags(flags);
  mutableState_.write([&](MutableState& state) {
    if (state.previousStatus == newStatus) return;
    state.previousStatus = newStatus;
    if (!state.listenerQueue) return;
    state.listenerQueue->async([listener = state.listener, newStatus] {
      if (listener) listener(newStatus);
    });
  });
}

}  // namespace lx::network
