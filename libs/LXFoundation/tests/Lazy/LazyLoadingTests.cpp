#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DispatchSemaphore.h"
#include "Foundation/Thread.h"
#include "LXFoundation/Lazy/LazyLoading.h"
#include "LazyTestSupport.h"

namespace lx::foundation {
namespace {

using platform::foundation::DispatchSemaphore;
using testing::RecordingLogSender;
using testing::ScopedLogSender;
using testing::Step;

// Runs nothing until released; then behaves as a serial queue executor.
class GatedExecutor final : public LazyLoadingExecutor {
 public:
  GatedExecutor() { inner_.queue().async([this] { gate_.wait(); }); }
  ~GatedExecutor() override { release(); }
  void release() {
    if (!released_.exchange(true)) gate_.signal();
  }
  void sync(const std::function<void()>& work) override { inner_.sync(work); }
  void async(std::function<void()> work) override { inner_.async(std::move(work)); }
  // Returns once everything submitted before has run.
  void drain() { inner_.sync([] {}); }

 private:
  DispatchQueueLazyLoadingExecutor inner_{"test.lazyloading.gated"};
  DispatchSemaphore gate_{0};
  std::atomic<bool> released_{false};
};

class LazyLoadingTest : public ::testing::Test {
 protected:
  LazyLoading<std::string>::SetupBlock counting(std::string value) {
    return [this, value](const CancellationToken& token) -> std::optional<std::string> {
      ++setups;
      onMainThread = platform::foundation::isMainThread();
      tokens.push_back(token);
      return value;
    };
  }

  std::atomic<int> setups{0};
  std::atomic<bool> onMainThread{true};
  std::vector<CancellationToken> tokens;  // written only inside setup blocks, which run one at a time
};

TEST_F(LazyLoadingTest, ReadLoadsOnceOnTheExecutorAndEndsTheAttemptsToken) {
  static const platform::foundation::DispatchSpecificKey<int> marker;
  auto executor = LazyLoading<std::string>::backgroundQueueExecutor("test.lazyloading.read");
  dynamic_cast<DispatchQueueLazyLoadingExecutor&>(*executor).queue().setSpecific(marker, 1);
  bool onExecutor = false;
  auto loading = std::make_shared<LazyLoading<std::string>>(
      executor, [&](const CancellationToken& token) -> std::optional<std::string> {
        ++setups;
        onExecutor = platform::foundation::DispatchQueue::currentSpecific(marker) == 1;
        tokens.push_back(token);
        EXPECT_FALSE(token.isCancelled());
        return "dictionary";
      });
  EXPECT_FALSE(loading->isValueLoaded());
  EXPECT_EQ(loading->valueIfLoaded(), std::nullopt);

  EXPECT_EQ(loading->value(), "dictionary");
  EXPECT_EQ(loading->value(), "dictionary");
  EXPECT_EQ(setups, 1);
  EXPECT_TRUE(onExecutor);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_TRUE(tokens[0].isCancelled());  // the attempt is over
  EXPECT_EQ(loading->valueIfLoaded(), "dictionary");
}

TEST_F(LazyLoadingTest, BackgroundLoadsScheduledTwiceRunTheSetupOnce) {
  auto executor = std::make_shared<GatedExecutor>();
  auto loading = std::make_shared<LazyLoading<std::string>>(executor, counting("x"));
  loading->ensureIsLoadedAsync();
  loading->ensureIsLoadedAsync();
  executor->release();
  executor->drain();
  EXPECT_EQ(setups, 1);
  EXPECT_TRUE(loading->isValueLoaded());

  loading->ensureIsLoadedAsync();  // loaded: schedules nothing
  executor->drain();
  EXPECT_EQ(setups, 1);
}

TEST_F(LazyLoadingTest, ALoadQueuedForAnObjectThatIsGoneDoesNothing) {
  auto executor = std::make_shared<GatedExecutor>();
  auto loading = std::make_shared<LazyLoading<std::string>>(executor, counting("x"));
  loading->ensureIsLoadedAsync();
  loading.reset();
  executor->release();
  executor->drain();
  EXPECT_EQ(setups, 0);
}

TEST_F(LazyLoadingTest, ABackgroundLoadThatGivesNoneLeavesItEmpty) {
  auto executor = std::make_shared<GatedExecutor>();
  executor->release();
  int attempts = 0;
  auto loading = std::make_shared<LazyLoading<int>>(executor, [&](const CancellationToken&) -> std::optional<int> {
    return ++attempts == 1 ? std::nullopt : std::optional<int>(7);
  });
  loading->ensureIsLoadedAsync();
  executor->drain();
  EXPECT_FALSE(loading->isValueLoaded());
  EXPECT_EQ(loading->value(), 7);
}

TEST_F(LazyLoadingTest, AssigningLoadsFirstThenReplaces) {
  auto loading = std::make_shared<LazyLoading<std::string>>(
      LazyLoading<std::string>::backgroundQueueExecutor("test.lazyloading.assign"), counting("loaded"));
  loading->setValue("assigned");
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(loading->value(), "assigned");
  loading->setValue("again");
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(loading->value(), "again");
}

TEST_F(LazyLoadingTest, BackgroundTaskExecutorReadWaitsForTheQueuedLoad) {
  auto executor = LazyLoading<std::string>::backgroundTaskExecutor("test.lazyloading.task");
  auto* taskExecutor = dynamic_cast<BackgroundTaskLazyLoadingExecutor*>(executor.get());
  ASSERT_NE(taskExecutor, nullptr);
  EXPECT_EQ(taskExecutor->name(), "test.lazyloading.task");
  EXPECT_EQ(taskExecutor->operationQueue().name(), "test.lazyloading.task");
  EXPECT_EQ(taskExecutor->operationQueue().maxConcurrentOperationCount(), 1);

  DispatchSemaphore gate(0);
  executor->async([&] { gate.wait(); });  // holds the queue
  auto loading = std::make_shared<LazyLoading<std::string>>(executor, counting("from background"));
  loading->ensureIsLoadedAsync();
  std::thread opener([&] { gate.signal(); });
  EXPECT_EQ(loading->value(), "from background");
  opener.join();
  EXPECT_EQ(setups, 1);
  EXPECT_FALSE(onMainThread);
}

TEST_F(LazyLoadingTest, ASynchronousLoadThatGivesNoneStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        auto loading = std::make_shared<LazyLoading<int>>(
            LazyLoading<int>::backgroundQueueExecutor("test.lazyloading.none"),
            [](const CancellationToken&) -> std::optional<int> { return std::nullopt; });
        (void)loading->value();
      },
      "Setup block should not fail unless cancelled.");
}

class LazyLoadingPhaseTest : public LazyLoadingTest {
 protected:
  std::shared_ptr<RecordingLogSender> sender = std::make_shared<RecordingLogSender>();
  ScopedLogSender scope{sender};
  MonotonicFlowTracker<Step> tracker{Logger(Logger::Name::system())};
  std::shared_ptr<GatedExecutor> executor = [] {
    auto gated = std::make_shared<GatedExecutor>();
    gated->release();
    return gated;
  }();
};

TEST_F(LazyLoadingPhaseTest, LoadStartsAtOnceWhenThePhaseHasBeenReached) {
  tracker.finishPhase(Step::c);
  auto loading = LazyLoading<std::string>::load(Step::b, tracker, executor, counting("now"));
  executor->drain();
  EXPECT_TRUE(loading->isValueLoaded());
}

TEST_F(LazyLoadingPhaseTest, LoadStartsWhenThePhaseIsReachedOrSkipped) {
  auto onB = LazyLoading<std::string>::load(Step::b, tracker, executor, counting("b"));
  auto onC = LazyLoading<std::string>::load(Step::c, tracker, executor, counting("c"));
  executor->drain();
  EXPECT_EQ(setups, 0);

  tracker.finishPhase(Step::d);  // passes b and c in one step
  executor->drain();
  EXPECT_EQ(onB->valueIfLoaded(), "b");
  EXPECT_EQ(onC->valueIfLoaded(), "c");
  EXPECT_EQ(setups, 2);
}

// A background load holds the loading's lock while its setup block reads a value checked by
// the tracker; meanwhile finishing a phase notifies that same loading. Neither may wait for a
// lock the other holds.
TEST_F(LazyLoadingPhaseTest, FinishingAPhaseWhileASetupBlockReadsACheckedLazyDoesNotDeadlock) {
  auto checked = tracker.lazy(Step::d, [] { return 3; });
  DispatchSemaphore inSetup(0);
  DispatchSemaphore notifying(0);
  auto loading = std::make_shared<LazyLoading<int>>(
      LazyLoading<int>::backgroundQueueExecutor("test.lazyloading.deadlock"),
      [&](const CancellationToken&) -> std::optional<int> {
        inSetup.signal();
        notifying.wait();  // the main thread is inside finishPhase now
        return checked->value() * 2;
      });
  class Signaller final : public MonotonicFlowPhaseObserver {
   public:
    explicit Signaller(DispatchSemaphore& semaphore) : semaphore_(semaphore) {}
    void monotonicFlowPhaseFinished() override { semaphore_.signal(); }

   private:
    DispatchSemaphore& semaphore_;
  };
  auto signaller = std::make_shared<Signaller>(notifying);
  tracker.addObserver(signaller, Step::b);
  tracker.addObserver(loading, Step::c);

  loading->ensureIsLoadedAsync();
  inSetup.wait();
  tracker.finishPhase(Step::c);  // tells the signaller, then the loading (which waits for the setup)
  EXPECT_EQ(loading->value(), 6);
  ASSERT_EQ(sender->lines().size(), 2u);
  EXPECT_EQ(sender->lines()[1].message, "Initialization int before phase D is complete.");
}

static_assert(LazySemantics<LazyLoading<int>>);

}  // namespace
}  // namespace lx::foundation
