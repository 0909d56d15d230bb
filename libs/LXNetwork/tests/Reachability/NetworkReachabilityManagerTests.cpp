#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXNetwork/Reachability/NetworkReachabilityManager.h"

namespace lx::network {
namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::RunLoop;
using platform::network::FakeReachabilitySource;
using platform::network::NetworkReachability;
namespace Flag = platform::network::ReachabilityFlag;
using Status = NetworkReachabilityManager::NetworkReachabilityStatus;
using ConnectionType = NetworkReachabilityManager::ConnectionType;

sockaddr_in zeroAddress() {
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  return zero;
}

class NetworkReachabilityManagerTest : public ::testing::Test {
 protected:
  std::shared_ptr<NetworkReachabilityManager> makeManager() {
    return NetworkReachabilityManager::make(NetworkReachability::createWithAddress(zeroAddress(), source_));
  }
  // Starts listening on the main queue, collecting into `received`.
  bool listen(NetworkReachabilityManager& manager, std::vector<Status>& received) {
    return manager.startListening(DispatchQueue::main(), [&received](Status status) { received.push_back(status); });
  }
  // Lets the reachability queue and the main queue run everything submitted so far.
  static void settle(const NetworkReachabilityManager& manager) {
    bool drained = false;
    manager.reachabilityQueue().async([&] { DispatchQueue::main().async([&] { drained = true; }); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return drained; }));
  }

  std::shared_ptr<FakeReachabilitySource> source_ = std::make_shared<FakeReachabilitySource>(Flag::reachable);
};

TEST_F(NetworkReachabilityManagerTest, FlagsMapToStatuses) {
  const std::pair<platform::network::SCNetworkReachabilityFlags, Status> rows[] = {
      {0, Status::notReachable()},
      {Flag::reachable, Status::reachable(ConnectionType::ethernetOrWiFi)},
      {Flag::reachable | Flag::connectionRequired, Status::notReachable()},
      {Flag::reachable | Flag::connectionRequired | Flag::connectionOnTraffic, Status::reachable(ConnectionType::ethernetOrWiFi)},
      {Flag::reachable | Flag::connectionRequired | Flag::connectionOnDemand, Status::reachable(ConnectionType::ethernetOrWiFi)},
      {Flag::reachable | Flag::connectionRequired | Flag::connectionOnTraffic | Flag::interventionRequired, Status::notReachable()},
      {Flag::connectionOnTraffic | Flag::transientConnection, Status::notReachable()},
      {Flag::reachable | Flag::isLocalAddress | Flag::isDirect, Status::reachable(ConnectionType::ethernetOrWiFi)},
  };
  for (const auto& [flags, status] : rows) EXPECT_EQ(Status::fromFlags(flags), status) << flags;
  EXPECT_NE(Status::reachable(ConnectionType::cellular), Status::reachable(ConnectionType::ethernetOrWiFi));
  EXPECT_NE(Status::unknown(), Status::notReachable());
}

TEST_F(NetworkReachabilityManagerTest, AnswersFollowTheCurrentFlags) {
  const auto manager = makeManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->reachabilityQueue().label(), "com.lexivolta.reachabilityQueue");
  EXPECT_TRUE(manager->isReachable());
  EXPECT_TRUE(manager->isReachableOnEthernetOrWiFi());
  EXPECT_FALSE(manager->isReachableOnCellular());
  source_->setFlags(Flag::reachable | Flag::connectionRequired);
  EXPECT_EQ(manager->status(), Status::notReachable());
  EXPECT_FALSE(manager->isReachable());
}

TEST_F(NetworkReachabilityManagerTest, UnreadableFlagsGiveUnknownAndNoFirstNotification) {
  source_->setFlags(std::nullopt);
  const auto manager = makeManager();
  EXPECT_EQ(manager->status(), Status::unknown());
  EXPECT_FALSE(manager->isReachable());
  std::vector<Status> received;
  EXPECT_TRUE(listen(*manager, received));
  settle(*manager);
  EXPECT_TRUE(received.empty());
}

TEST_F(NetworkReachabilityManagerTest, EachChangeOfStatusIsDeliveredOnceOnTheListenerQueue) {
  const auto manager = makeManager();
  std::vector<Status> received;
  bool onMainThread = true;
  EXPECT_TRUE(manager->startListening(DispatchQueue::main(), [&](Status status) {
    onMainThread &= platform::foundation::isMainThread();
    received.push_back(status);
  }));
  settle(*manager);
  ASSERT_EQ(received, (std::vector<Status>{Status::reachable(ConnectionType::ethernetOrWiFi)}));

  source_->setFlags(Flag::reachable | Flag::connectionRequired | Flag::connectionOnTraffic);  // same status
  source_->setFlags(0);
  source_->setFlags(Flag::connectionRequired);  // still not reachable
  source_->setFlags(Flag::reachable);
  settle(*manager);
  EXPECT_EQ(received, (std::vector<Status>{Status::reachable(ConnectionType::ethernetOrWiFi), Status::notReachable(),
                                           Status::reachable(ConnectionType::ethernetOrWiFi)}));
  EXPECT_TRUE(onMainThread);
}

TEST_F(NetworkReachabilityManagerTest, ListeningAgainDeliversTheCurrentStatusAgainAndReplacesTheListener) {
  const auto manager = makeManager();
  std::vector<Status> first;
  std::vector<Status> second;
  listen(*manager, first);
  settle(*manager);
  listen(*manager, second);
  settle(*manager);
  source_->setFlags(0);
  settle(*manager);
  EXPECT_EQ(first, (std::vector<Status>{Status::reachable(ConnectionType::ethernetOrWiFi)}));
  EXPECT_EQ(second, (std::vector<Status>{Status::reachable(ConnectionType::ethernetOrWiFi), Status::notReachable()}));

  manager->stopListening();
  EXPECT_EQ(source_->observerCount(), 0u);
  source_->setFlags(Flag::reachable);
  settle(*manager);
  EXPECT_EQ(second.size(), 2u);
}

TEST_F(NetworkReachabilityManagerTest, ARefusedCallbackIsReportedAndARefusedHostGivesNoManager) {
  source_->setRefusesObservers(true);
  const auto manager = makeManager();
  std::vector<Status> received;
  EXPECT_FALSE(listen(*manager, received));
  EXPECT_EQ(NetworkReachabilityManager::make("bad host name!"), nullptr);
  EXPECT_EQ(NetworkReachabilityManager::make(""), nullptr);
  EXPECT_EQ(NetworkReachabilityManager::make(std::shared_ptr<NetworkReachability>()), nullptr);
}

TEST_F(NetworkReachabilityManagerTest, AReleasedManagerStopsWatching) {
  std::vector<Status> received;
  {
    const auto manager = makeManager();
    listen(*manager, received);
    settle(*manager);
    EXPECT_EQ(source_->observerCount(), 1u);
  }
  // The first notification's block may hold the manager a moment longer on its queue.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return source_->observerCount() == 0; }));
  source_->setFlags(0);
  RunLoop::main().runUntil([] { return true; });
  EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace lx::network
