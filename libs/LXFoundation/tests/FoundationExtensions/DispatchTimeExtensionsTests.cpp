#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <string>

#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/DispatchWorkItem.h"
#include "LXFoundation/FoundationExtensions/DispatchTimeExtensions.h"

namespace lx::foundation {
namespace {

using namespace std::chrono_literals;
using platform::foundation::DispatchQueue;
using platform::foundation::DispatchSemaphore;
using platform::foundation::DispatchTime;
using platform::foundation::DispatchWorkItem;
using platform::foundation::ScopedClock;
using platform::foundation::VirtualClock;

TEST(DispatchTimeExtensionsTest, IntervalInWholeMicroseconds) {
  VirtualClock clock;
  ScopedClock scope(clock);
  const auto now = DispatchTime::now().instant;
  EXPECT_EQ(interval(0.0000015).instant - now, 1us);
  EXPECT_EQ(interval(-0.0000015).instant - now, -1us);
  EXPECT_EQ(interval(-1).instant - now, -1s);
  EXPECT_EQ(interval(2.5).instant - now, 2500ms);
  EXPECT_EQ(interval(0).instant, now);
}

TEST(DispatchTimeExtensionsTest, OutsideValuesFailInsteadOfStopping) {
  for (double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e13, -1e13}) {
    const auto deadline = tryInterval(seconds);
    ASSERT_TRUE(deadline.isFailure()) << seconds;
    EXPECT_TRUE(deadline.error()->matches(DispatchTimeError(DispatchTimeError::invalidInterval)));
  }
  // Within the range but beyond the clock's scale: the far future, not a wrapped time.
  EXPECT_EQ(tryInterval(9e12).get(), DispatchTime::distantFuture());
}

TEST(DispatchTimeExtensionsDeathTest, InvalidIntervalsWrittenInTheSourceStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)interval(std::numeric_limits<double>::quiet_NaN()), "Invalid dispatch interval");
}

TEST(DispatchTimeExtensionsTest, AsyncPassesTheValueCopiedAtTheCall) {
  const DispatchQueue queue("values");
  DispatchSemaphore done(0);
  std::string seen;
  std::string value = "before";
  async(queue, [&](const std::string& received) {
    seen = received;
    done.signal();
  }, value);
  value = "after";
  done.wait();
  EXPECT_EQ(seen, "before");
}

TEST(DispatchTimeExtensionsTest, ScheduleSubmitsAtTheDeadline) {
  VirtualClock clock;
  ScopedClock scope(clock);
  std::atomic<int> runs{0};
  auto item = DispatchWorkItem::make([&] { ++runs; });
  schedule(item, DispatchQueue::global(), interval(10));
  clock.advance(5.0);
  EXPECT_EQ(runs.load(), 0);
  clock.advance(5.0);
  item->wait();
  EXPECT_EQ(runs.load(), 1);

  auto cancelled = DispatchWorkItem::make([&] { ++runs; });
  schedule(cancelled, DispatchQueue::global(), interval(1));
  cancelled->cancel();
  clock.advance(1.0);
  cancelled->wait();
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace lx::foundation
