#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "Foundation/Clock.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/TaskSleep.h"
#include "LXFoundation/Tasks/LXTaskError.h"

namespace lx::foundation {
namespace {

using namespace std::chrono_literals;

class TaskSleepTest : public ::testing::Test {
 protected:
  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
};

TEST_F(TaskSleepTest, ResumesWhenTheClockReachesTheDeadline) {
  auto task = sleep(2.0).toTask();
  clock.advance(1999ms);
  EXPECT_FALSE(task->isFinished());
  clock.advance(1ms);
  task->waitUntilFinished();
  EXPECT_TRUE(task->result().isSucceeded());
}

TEST_F(TaskSleepTest, CancellingTheTaskEndsTheSleepWithTheCancellationError) {
  int after = 0;
  auto body = [&]() -> Async<int> {
    co_await sleep(3600);
    ++after;
    co_return 1;
  };
  auto task = body().toTask();
  EXPECT_FALSE(task->isFinished());
  task->cancel();
  task->waitUntilFinished();
  ASSERT_TRUE(task->result().isFailed());
  EXPECT_TRUE(task->result().get().error()->matches(LXTaskError::cancelled));
  clock.advance(2h);  // the deadline passing later changes nothing
  EXPECT_EQ(after, 0);
}

TEST_F(TaskSleepTest, ZeroSecondsStillSuspendsAndResumes) {
  auto task = sleep(0).toTask();
  task->waitUntilFinished();
  EXPECT_TRUE(task->result().isSucceeded());
}

TEST_F(TaskSleepTest, DurationsOutOfRangeFailInsteadOfStopping) {
  for (double seconds : {std::nan(""), -0.5, std::numeric_limits<double>::infinity(), 18446744073.709553}) {
    auto task = sleep(seconds).toTask();
    task->waitUntilFinished();
    ASSERT_TRUE(task->result().isFailed()) << seconds;
    EXPECT_TRUE(task->result().get().error()->is<GenericError>()) << seconds;
  }
}

TEST(TaskSleepNanosecondsTest, ConvertsByTruncatingToWholeNanoseconds) {
  EXPECT_EQ(sleepNanoseconds(1.5).value(), 1'500'000'000u);
  EXPECT_EQ(sleepNanoseconds(0).value(), 0u);
  EXPECT_EQ(sleepNanoseconds(1.9e-9).value(), 1u);
  EXPECT_EQ(sleepNanoseconds(17179869184.0).value(), 17'179'869'184'000'000'000u);  // beyond int64
  EXPECT_TRUE(sleepNanoseconds(18446744073.709553).isFailure());
  EXPECT_TRUE(sleepNanoseconds(-1e-12).isFailure());
}

}  // namespace
}  // namespace lx::foundation
