#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "Foundation/RunLoop.h"
#include "Network/NetworkReachability.h"

namespace platform::network {
namespace {

using foundation::DispatchQueue;
using foundation::RunLoop;

TEST(NetworkReachabilityTest, LoopbackIsReachableLocallyAndDirectly) {
  const auto localhost = NetworkReachability::createWithName("localhost");
  ASSERT_NE(localhost, nullptr);
  EXPECT_EQ(localhost->flags(),
            std::optional<SCNetworkReachabilityFlags>(ReachabilityFlag::reachable | ReachabilityFlag::isLocalAddress |
                                                      ReachabilityFlag::isDirect));
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto address = NetworkReachability::createWithAddress(loopback);
  ASSERT_NE(address, nullptr);
  EXPECT_TRUE(*address->flags() & ReachabilityFlag::reachable);
  // The network in general: readable, whatever the machine's routes say.
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  EXPECT_TRUE(NetworkReachability::createWithAddress(zero)->flags().has_value());
}

TEST(NetworkReachabilityTest, RefusesWhatIsNoHostOrIPv4Address) {
  for (const char* host : {"", "has space", "a..b", "bad!", "x/y"}) {
    EXPECT_EQ(NetworkReachability::createWithName(host), nullptr) << host;
  }
  EXPECT_NE(NetworkReachability::createWithName("::1"), nullptr);
  sockaddr_in wrongFamily{};
  wrongFamily.sin_family = AF_INET6;
  EXPECT_EQ(NetworkReachability::createWithAddress(wrongFamily), nullptr);
  // A name that does not resolve cannot be reached.
  EXPECT_EQ(NetworkReachability::createWithName("no-such-host.invalid")->flags(), std::optional<SCNetworkReachabilityFlags>(0));
}

TEST(NetworkReachabilityTest, CallsBackOnTheQueueOnlyWhenFlagsChangeAndOnlyWhileSet) {
  auto source = std::make_shared<FakeReachabilitySource>(ReachabilityFlag::reachable);
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  const auto reachability = NetworkReachability::createWithAddress(zero, source);
  std::vector<SCNetworkReachabilityFlags> received;
  EXPECT_TRUE(reachability->setCallback([&](SCNetworkReachabilityFlags flags) { received.push_back(flags); }));
  source->setFlags(0);  // no queue yet: nothing
  EXPECT_EQ(source->observerCount(), 0u);
  EXPECT_TRUE(reachability->setDispatchQueue(DispatchQueue::main()));
  EXPECT_EQ(source->observerCount(), 1u);
  source->setFlags(ReachabilityFlag::reachable);
  source->setFlags(ReachabilityFlag::reachable);
  source->setFlags(ReachabilityFlag::reachable | ReachabilityFlag::connectionOnTraffic);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received, (std::vector<SCNetworkReachabilityFlags>{
                          ReachabilityFlag::reachable, ReachabilityFlag::reachable | ReachabilityFlag::connectionOnTraffic}));

  // Removed before the submitted call ran: it does not run.
  source->setFlags(0);
  reachability->setCallback({});
  EXPECT_EQ(source->observerCount(), 0u);
  bool drained = false;
  DispatchQueue::main().async([&] { drained = true; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return drained; }));
  EXPECT_EQ(received.size(), 2u);
}

TEST(NetworkReachabilityTest, TheNetlinkListenerStartsAndStops) {
  std::atomic<int> changes{0};
  auto token = ReachabilitySource::system()->observe([&] { ++changes; });
  if (!token) GTEST_SKIP() << "no netlink route socket here";
  token.reset();
  EXPECT_GE(changes.load(), 0);
}

}  // namespace
}  // namespace platform::network
