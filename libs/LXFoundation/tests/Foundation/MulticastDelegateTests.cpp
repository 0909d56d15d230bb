#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/DispatchSemaphore.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"
#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Foundation/WeakReference.h"

namespace lx::foundation {
namespace {

using platform::foundation::DispatchQueue;
using platform::foundation::DispatchSemaphore;
using platform::foundation::isMainThread;
using platform::foundation::RunLoop;

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void notify(int value) = 0;
};

class RecordingListener final : public Listener {
 public:
  explicit RecordingListener(int id = 0, bool answer = true) : id(id), answer(answer) {}
  void notify(int value) override { received.push_back(value); }

  int id;
  bool answer;
  std::vector<int> received;
};

std::shared_ptr<RecordingListener> makeListener(int id = 0, bool answer = true) {
  return std::make_shared<RecordingListener>(id, answer);
}

TEST(MulticastDelegateTest, HoldsEachListenerOnceAndWeakly) {
  MulticastDelegate<Listener> listeners;
  EXPECT_TRUE(listeners.isEmpty());
  auto kept = makeListener(1);
  auto dropped = makeListener(2);
  listeners.add(kept);
  listeners.add(kept);
  listeners.add(dropped);
  listeners.execute([](Listener& l) { l.notify(1); });
  EXPECT_THAT(kept->received, ::testing::ElementsAre(1));

  dropped.reset();
  listeners.remove(kept);
  EXPECT_FALSE(listeners.hasActiveListeners());
  listeners.execute([](Listener& l) { l.notify(2); });
  EXPECT_THAT(kept->received, ::testing::ElementsAre(1));

  auto other = makeListener(3);
  listeners.add(other);
  listeners.remove(makeListener(4));  // not there: nothing changes
  EXPECT_EQ(listeners.active().size(), 1u);
  listeners.removeAll();
  EXPECT_TRUE(listeners.isEmpty());
}

TEST(MulticastDelegateTest, AGoneListenerMayStillCountAsAnEntry) {
  MulticastDelegate<Listener> listeners;
  auto listener = makeListener();
  listeners.add(listener);
  listener.reset();
  EXPECT_FALSE(listeners.hasActiveListeners());
  EXPECT_FALSE(listeners.isEmpty());
  EXPECT_TRUE(listeners.active().empty());
}

// A listener added at the address of one that went away is a new listener.
TEST(MulticastDelegateTest, ANewListenerAtAReusedAddressIsAdded) {
  MulticastDelegate<Listener> listeners;
  for (int round = 0; round < 20; ++round) {
    auto listener = makeListener(round);
    listeners.add(listener);
    EXPECT_EQ(listeners.active().size(), 1u);
  }
}

TEST(MulticastDelegateTest, APassWorksOnTheSnapshotTakenWhenItStarts) {
  MulticastDelegate<Listener> listeners;
  auto first = makeListener(1);
  auto second = makeListener(2);
  auto late = makeListener(3);
  listeners.add(first);
  listeners.add(second);
  listeners.execute([&](Listener& l) {
    listeners.remove(first);
    listeners.remove(second);
    listeners.add(late);
    l.notify(7);
  });
  EXPECT_THAT(first->received, ::testing::ElementsAre(7));
  EXPECT_THAT(second->received, ::testing::ElementsAre(7));
  EXPECT_TRUE(late->received.empty());
}

TEST(MulticastDelegateTest, PredicatesAskEveryListener) {
  struct Row {
    std::vector<bool> answers;
    bool all;
    bool any;
  };
  const std::vector<Row> rows = {
      {{}, true, false},
      {{false, true, true}, false, true},
      {{true, false}, false, true},
      {{true, true}, true, true},
      {{false, false}, false, false},
  };
  for (const auto& row : rows) {
    MulticastDelegate<Listener> listeners;
    std::vector<std::shared_ptr<RecordingListener>> owners;
    for (const bool answer : row.answers) {
      owners.push_back(makeListener(static_cast<int>(owners.size()), answer));
      listeners.add(owners.back());
    }
    int asked = 0;
    const auto ask = [&](Listener& l) {
      ++asked;
      return static_cast<RecordingListener&>(l).answer;
    };
    EXPECT_EQ(listeners.allSucceeded(ask), row.all);
    EXPECT_EQ(listeners.atLeastOneSucceeded(ask), row.any);
    EXPECT_EQ(asked, static_cast<int>(2 * row.answers.size()));
  }
}

TEST(MulticastDelegateTest, ReduceFoldsEveryListener) {
  MulticastDelegate<Listener> listeners;
  auto a = makeListener(2);
  auto b = makeListener(5);
  listeners.add(a);
  listeners.add(b);
  const int sum = listeners.reduce(
      100, [](int running, int next) { return running + next; },
      [](Listener& l) { return static_cast<RecordingListener&>(l).id; });
  EXPECT_EQ(sum, 107);
}

TEST(MulticastDelegateTest, ExecuteAsyncOnAQueueTakesItsSnapshotThere) {
  MulticastDelegate<Listener> listeners;
  auto listener = makeListener();
  listeners.add(listener);
  std::atomic<bool> onMainThread{false};
  listeners.executeAsync(DispatchQueue::main(), [&](Listener& l) {
    onMainThread = isMainThread();
    l.notify(3);
  });
  EXPECT_TRUE(listener->received.empty());  // returns at once
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !listener->received.empty(); }));
  EXPECT_TRUE(onMainThread);
}

TEST(MulticastDelegateTest, CountedCompletionRunsOnceAfterEveryListener) {
  MulticastDelegate<Listener> listeners;
  int completions = 0;
  listeners.executeAsync([&] { ++completions; }, [](Listener&, const std::function<void()>&) {});
  EXPECT_EQ(completions, 1);  // no listeners: before returning

  auto a = makeListener(1);
  auto b = makeListener(2);
  listeners.add(a);
  listeners.add(b);
  std::vector<std::function<void()>> dones;
  std::atomic<int> completionsAfter{0};
  std::thread::id completedOn;
  listeners.executeAsync(
      [&] {
        ++completionsAfter;
        completedOn = std::this_thread::get_id();
      },
      [&](Listener&, std::function<void()> done) { dones.push_back(std::move(done)); });
  ASSERT_EQ(dones.size(), 2u);
  std::thread earlier(dones[0]);
  earlier.join();
  EXPECT_EQ(completionsAfter.load(), 0);
  std::thread later(dones[1]);
  const auto laterId = later.get_id();
  later.join();
  EXPECT_EQ(completionsAfter.load(), 1);
  EXPECT_EQ(completedOn, laterId);
}

TEST(MulticastDelegateTest, ReduceAsyncFoldsReportsFromAnyThread) {
  MulticastDelegate<Listener> listeners;
  std::optional<int> empty;
  listeners.reduceAsync(
      5, [](int a, int b) { return a + b; }, [&](int total) { empty = total; },
      [](Listener&, const std::function<void(int)>&) {});
  EXPECT_EQ(empty, 5);

  std::vector<std::shared_ptr<RecordingListener>> owners;
  for (int id = 1; id <= 3; ++id) {
    owners.push_back(makeListener(id));
    listeners.add(owners.back());
  }
  std::atomic<int> completions{0};
  std::atomic<int> total{0};
  std::vector<std::thread> reporters;
  listeners.reduceAsync(
      0, [](int a, int b) { return a + b; },
      [&](int result) {
        total = result;
        ++completions;
      },
      [&](Listener& l, std::function<void(int)> report) {
        reporters.emplace_back([report, id = static_cast<RecordingListener&>(l).id] { report(id * 10); });
      });
  for (auto& reporter : reporters) reporter.join();
  EXPECT_EQ(completions.load(), 1);
  EXPECT_EQ(total.load(), 60);
}

TEST(MulticastDelegateTest, TaskFormSucceedsAfterEveryListenersTaskWhateverItsOutcome) {
  MulticastDelegate<Listener> listeners;
  std::vector<std::shared_ptr<RecordingListener>> owners = {makeListener(1), makeListener(2), makeListener(3)};
  for (const auto& owner : owners) listeners.add(owner);
  std::vector<std::shared_ptr<LXAsyncTask<void>>> pending;
  auto combined = listeners.executeAsync([&](Listener& l) -> std::shared_ptr<LXTask<void>> {
    if (static_cast<RecordingListener&>(l).id == 3) return nullptr;  // left out
    auto task = std::make_shared<LXAsyncTask<void>>();
    task->start();
    pending.push_back(task);
    return task;
  });
  ASSERT_EQ(pending.size(), 2u);
  pending[0]->reject(Error(LXTaskError::noResult));
  RunLoop::main().runPending();
  EXPECT_FALSE(combined->isFinished());
  pending[1]->resolve();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return combined->isFinished(); }));
  EXPECT_TRUE(combined->result().isSucceeded());

  MulticastDelegate<Listener> none;
  auto immediate = none.executeAsync([](Listener&) -> std::shared_ptr<LXTask<void>> { return nullptr; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return immediate->isFinished(); }));
}

struct Counter {
  std::atomic<int> calls{0};
  std::vector<int> arguments;
  void bump() { ++calls; }
  void take(int value) {
    ++calls;
    arguments.push_back(value);
  }
};

TEST(WeakifyTest, CallsThroughOnlyWhileTheObjectLives) {
  auto counter = std::make_shared<Counter>();
  auto callback = weakify(counter, [](Counter& c, int value) { c.take(value); });
  auto method = weakify(counter, &Counter::bump);
  callback(4);
  method();
  EXPECT_EQ(counter->calls.load(), 2);
  EXPECT_THAT(counter->arguments, ::testing::ElementsAre(4));
  std::weak_ptr<Counter> watch = counter;
  counter.reset();
  callback(5);
  method();
  EXPECT_TRUE(watch.expired());
}

TEST(DispatchToMainTest, RunsAtOnceOnTheMainThreadAndLaterFromOthers) {
  std::vector<std::string> calls;
  auto onMain = dispatchToMainAsyncIfNeeded([&](const std::string& text, int number) {
    EXPECT_TRUE(isMainThread());
    calls.push_back(text + std::to_string(number));
  });
  onMain(std::string("now"), 1);
  EXPECT_THAT(calls, ::testing::ElementsAre("now1"));

  std::thread([&] {
    std::string text = "later";
    onMain(text, 2);
    text = "changed";  // the call keeps the arguments as they were
  }).join();
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls[1], "later2");
}

TEST(WeakifyOnMainTest, ExecuteHoldsALiveObjectButMethodTestsOnTheMainThread) {
  struct Recorder {
    std::vector<int>* log;
    void take(int value) { log->push_back(value); }
  };
  // Calls `callback` with `value` from another thread, drops the recorder's last owner and
  // pumps the main run loop until the call had its turn.
  const auto callFromBackground = [](auto& callback, std::shared_ptr<Recorder>& owner, int value) {
    std::atomic<bool> turnTaken{false};
    std::thread([&] {
      callback(value);
      DispatchQueue::main().async([&] { turnTaken = true; });
    }).join();
    owner.reset();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return turnTaken.load(); }));
  };

  std::vector<int> log;
  auto recorder = std::make_shared<Recorder>(Recorder{&log});
  std::atomic<bool> ranOnMain{false};
  auto held = weakifyOnMain(recorder, [&](Recorder& r, int value) {
    ranOnMain = isMainThread();
    r.take(value);
  });
  callFromBackground(held, recorder, 1);
  EXPECT_TRUE(ranOnMain);

  recorder = std::make_shared<Recorder>(Recorder{&log});
  auto tested = weakifyOnMain(recorder, &Recorder::take);
  callFromBackground(tested, recorder, 2);
  EXPECT_THAT(log, ::testing::ElementsAre(1));
}

TEST(WeakReferenceTest, EmptiesWhenTheObjectGoes) {
  auto object = std::make_shared<int>(1);
  WeakReference<int> reference(object);
  EXPECT_EQ(reference.object(), object);
  auto other = std::make_shared<int>(2);
  reference.setObject(other);
  other.reset();
  EXPECT_EQ(reference.object(), nullptr);
}

struct TimerTarget {
  int fired = 0;
  void tick(platform::foundation::Timer&) { ++fired; }
};

TEST(WeakTargetTest, PassesATimersMessageToItsLiveTargetOnly) {
  auto target = std::make_shared<TimerTarget>();
  auto forwarder = std::make_shared<WeakTarget<TimerTarget>>(target);
  auto timer = platform::foundation::Timer::make(
      1000.0, true, [forwarder](platform::foundation::Timer& fired) { forwarder->forward(&TimerTarget::tick, fired); });
  timer->fire();
  EXPECT_EQ(target->fired, 1);
  EXPECT_EQ(forwarder->forwardingTarget(), target);

  std::weak_ptr<TimerTarget> watch = target;
  target.reset();  // the timer does not keep it alive
  EXPECT_TRUE(watch.expired());
  timer->fire();
  EXPECT_EQ(forwarder->forwardingTarget(), nullptr);
  EXPECT_FALSE(forwarder->forward(&TimerTarget::tick, *timer));
  timer->invalidate();
}

}  // namespace
}  // namespace lx::foundation
