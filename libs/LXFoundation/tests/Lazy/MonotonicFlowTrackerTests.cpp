#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LXFoundation/Lazy/MonotonicFlowTracker.h"
#include "LazyTestSupport.h"

namespace lx::foundation {
namespace {

using testing::LoggedLine;
using testing::RecordingLogSender;
using testing::ScopedLogSender;
using testing::Step;

struct Settings {
  int size = 1;
};

class CallbackObserver final : public MonotonicFlowPhaseObserver {
 public:
  explicit CallbackObserver(std::function<void()> callback) : callback_(std::move(callback)) {}
  void monotonicFlowPhaseFinished() override { callback_(); }

 private:
  std::function<void()> callback_;
};

class MonotonicFlowTrackerTest : public ::testing::Test {
 protected:
  std::shared_ptr<CallbackObserver> observer(std::string name) {
    return std::make_shared<CallbackObserver>([this, name] { notified.push_back(name); });
  }
  std::vector<std::string> messages(LogLevel level) const {
    std::vector<std::string> found;
    for (const auto& line : sender->lines()) {
      if (line.level == level) found.push_back(line.message);
    }
    return found;
  }

  std::shared_ptr<RecordingLogSender> sender = std::make_shared<RecordingLogSender>();
  ScopedLogSender scope{sender};
  MonotonicFlowTracker<Step> tracker{Logger(Logger::Name::system())};
  std::vector<std::string> notified;
};

TEST_F(MonotonicFlowTrackerTest, StartsInTheInitialPhaseAndFinishingItDoesNothing) {
  EXPECT_EQ(tracker.currentPhase(), Step::a);
  auto a = observer("a");
  tracker.addObserver(a, Step::a);
  tracker.finishPhase(Step::a);
  EXPECT_EQ(tracker.currentPhase(), Step::a);
  EXPECT_TRUE(notified.empty());
  EXPECT_TRUE(sender->lines().empty());
}

TEST_F(MonotonicFlowTrackerTest, AJumpNotifiesEveryPassedPhaseInOrderAndLogsOnce) {
  auto a = observer("a");
  auto b = observer("b");
  auto c1 = observer("c1");
  auto c2 = observer("c2");
  auto d = observer("d");
  tracker.addObserver(d, Step::d);
  tracker.addObserver(c1, Step::c);
  tracker.addObserver(c2, Step::c);
  tracker.addObserver(b, Step::b);
  tracker.addObserver(a, Step::a);

  tracker.finishPhase(Step::c);
  EXPECT_EQ(tracker.currentPhase(), Step::c);
  EXPECT_EQ(notified, (std::vector<std::string>{"b", "c1", "c2"}));
  const auto lines = sender->lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::trace);
  EXPECT_EQ(lines[0].message, "Did finish init phase: C");
  EXPECT_EQ(lines[0].function, "currentPhase");
  EXPECT_EQ(lines[0].logger, Logger::Name::system().rawValue);

  tracker.finishPhase(Step::b);  // going back is ignored
  tracker.finishPhase(Step::c);
  EXPECT_EQ(tracker.currentPhase(), Step::c);
  EXPECT_EQ(sender->lines().size(), 1u);

  notified.clear();
  tracker.finishPhase(Step::d);
  EXPECT_EQ(notified, std::vector<std::string>{"d"});
  EXPECT_EQ(messages(LogLevel::trace).back(), "Did finish init phase: D");
}

TEST_F(MonotonicFlowTrackerTest, ReleasedAndRemovedObserversAreNotCalled) {
  auto kept = observer("kept");
  auto released = observer("released");
  auto removed = observer("removed");
  tracker.addObserver(kept, Step::b);
  tracker.addObserver(released, Step::b);
  tracker.addObserver(removed, Step::b);
  tracker.removeObserver(removed, Step::b);
  tracker.removeObserver(kept, Step::d);  // no list for that phase: nothing happens
  released.reset();
  tracker.finishPhase(Step::b);
  EXPECT_EQ(notified, std::vector<std::string>{"kept"});
}

TEST_F(MonotonicFlowTrackerTest, CheckersAreOnePerPhase) {
  auto first = tracker.checker(Step::b);
  EXPECT_EQ(tracker.checker(Step::b), first);
  EXPECT_NE(tracker.checker(Step::c), first);
}

TEST_F(MonotonicFlowTrackerTest, ALazyReadBeforeItsPhaseLogsOnceAndIsMadeAnyway) {
  auto early = tracker.lazy(Step::c, [] { return Settings{5}; });
  EXPECT_EQ(early->conditionChecker(), tracker.checker(Step::c));
  EXPECT_EQ(early->value().size, 5);
  EXPECT_EQ(early->value().size, 5);
  const auto lines = sender->lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::error);
  EXPECT_EQ(lines[0].message, "Initialization Settings before phase C is complete.");
  EXPECT_EQ(lines[0].function, "assert(passed:stepDescription:)");

  auto onTime = tracker.lazy(Step::b, [] { return Settings{}; });
  tracker.finishPhase(Step::b);
  (void)onTime->value();
  EXPECT_EQ(messages(LogLevel::error).size(), 1u);
}

TEST_F(MonotonicFlowTrackerTest, AssertBuildsNoDescriptionWhenErrorsAreNotSent) {
  auto quiet = std::make_shared<RecordingLogSender>(LogLevel::error);
  int built = 0;
  {
    ScopedLogSender dropsEverything(std::make_shared<RecordingLogSender>(static_cast<LogLevel>(99)));
    tracker.assert_(Step::d, [&] {
      ++built;
      return std::string("step");
    });
  }
  EXPECT_EQ(built, 0);
  ScopedLogSender onlyErrors(quiet);
  tracker.assert_(Step::a, [&] {  // reached: nothing to say
    ++built;
    return std::string("step");
  });
  EXPECT_EQ(built, 0);
  tracker.assert_(Step::d, [&] {
    ++built;
    return std::string("Loading the dictionary");
  });
  EXPECT_EQ(built, 1);
  ASSERT_EQ(quiet->lines().size(), 1u);
  EXPECT_EQ(quiet->lines()[0].message, "Initialization Loading the dictionary before phase D is complete.");
}

TEST_F(MonotonicFlowTrackerTest, ACheckerWhoseTrackerIsGoneReportsNothing) {
  std::shared_ptr<Lazy<Settings>> orphan;
  {
    MonotonicFlowTracker<Step> shortLived(Logger(Logger::Name::system()));
    orphan = shortLived.lazy(Step::d, [] { return Settings{2}; });
  }
  EXPECT_EQ(orphan->value().size, 2);
  EXPECT_TRUE(sender->lines().empty());
}

// Observers run with no lock of the tracker held: they may use the tracker on their own
// thread, and other threads they wait for may use it too.
TEST_F(MonotonicFlowTrackerTest, ObserversMayUseTheTrackerAndWaitForThreadsThatDo) {
  std::vector<Step> seen;
  auto reentrant = std::make_shared<CallbackObserver>([&] {
    seen.push_back(tracker.currentPhase());
    (void)tracker.checker(Step::d);
    tracker.finishPhase(Step::d);
  });
  auto waiting = std::make_shared<CallbackObserver>([&] {
    std::thread([&] {
      seen.push_back(tracker.currentPhase());
      tracker.assert_(Step::d, [] { return std::string("from another thread"); });
    }).join();
  });
  auto late = observer("d");
  tracker.addObserver(waiting, Step::b);
  tracker.addObserver(reentrant, Step::c);
  tracker.addObserver(late, Step::d);

  tracker.finishPhase(Step::c);
  EXPECT_EQ(seen, (std::vector<Step>{Step::c, Step::c}));
  EXPECT_EQ(tracker.currentPhase(), Step::d);
  EXPECT_EQ(notified, std::vector<std::string>{"d"});
  EXPECT_EQ(messages(LogLevel::error),
            std::vector<std::string>{"Initialization from another thread before phase D is complete."});
}

}  // namespace
}  // namespace lx::foundation
