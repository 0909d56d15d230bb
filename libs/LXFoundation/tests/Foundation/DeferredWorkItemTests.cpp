#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/DispatchWorkItem.h"
#include "Foundation/RunLoop.h"
#include "LXFoundation/Foundation/DeferredWorkItem.h"

namespace lx::foundation {
namespace {

using namespace std::chrono_literals;
using platform::foundation::DispatchWorkItem;
using platform::foundation::RunLoop;

// The main queue on a virtual clock: advance() hands due items to the main queue, the pump
// runs them.
class DeferredWorkItemTest : public ::testing::Test {
 protected:
  void advance(std::chrono::milliseconds delta) {
    clock.advance(delta);
    RunLoop::main().runPending();
  }
  std::shared_ptr<DispatchWorkItem> item(int number) {
    return DispatchWorkItem::make([this, number] { ran.push_back(number); });
  }

  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::vector<int> ran;
};

TEST_F(DeferredWorkItemTest, OnlyTheLastOfABurstRunsItsDelayAfterTheLastWrite) {
  DeferredWorkItem deferred(0.5);
  deferred.setWorkItem(item(1));
  advance(100ms);
  deferred.setWorkItem(item(2));
  advance(100ms);
  deferred.setWorkItem(item(3));
  EXPECT_EQ(deferred.workItem()->isCancelled(), false);

  advance(499ms);
  EXPECT_TRUE(ran.empty());
  advance(1ms);
  EXPECT_EQ(ran, std::vector<int>{3});
  advance(10s);
  EXPECT_EQ(ran, std::vector<int>{3});
}

TEST_F(DeferredWorkItemTest, WritingNoneCancelsThePendingItem) {
  DeferredWorkItem deferred(0.5);
  deferred.setWorkItem(item(1));
  deferred.setWorkItem(item(2));
  deferred.setWorkItem(nullptr);
  EXPECT_EQ(deferred.workItem(), nullptr);
  advance(1s);
  EXPECT_TRUE(ran.empty());
}

TEST_F(DeferredWorkItemTest, DestroyingTheObjectLeavesItsItemScheduled) {
  {
    DeferredWorkItem deferred(0.25);
    deferred.setWorkItem(item(7));
  }
  advance(250ms);
  EXPECT_EQ(ran, std::vector<int>{7});
}

}  // namespace
}  // namespace lx::foundation
