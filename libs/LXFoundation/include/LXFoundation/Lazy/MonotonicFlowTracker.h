#pragma once

// MonotonicFlowTracker: the phase a multi-step flow (the start-up, say) has reached.
//
// Guarantees:
// - The current phase starts at the phase type's initial phase and only moves forward:
//   finishing a phase that is not later than the current one does nothing.
// - Finishing a phase notifies the observers of every phase passed, earliest phase first,
//   each list in its own order, on the calling thread, and writes one TRACE line naming the
//   phase reached. Observers are held weakly and told once (a phase is passed only once); one
//   added for a phase already passed is never told.
// - Observers are called, and lines logged, with no lock of the tracker held: an observer may
//   call back into the tracker, and locks taken by observers never nest inside the tracker's.
//   When two threads finish phases at once, their notices may interleave.
// - checker(phase) gives the same object for the same phase. A lazy value made before its
//   phase is reached is logged at ERROR and made anyway. Checkers do not keep the tracker
//   alive; once it is gone they report nothing.
//
// A phase type is totally ordered and specialises MonotonicFlowPhaseTraits:
//
//   enum class Launch { started, windowShown, ready };
//   template <> struct MonotonicFlowPhaseTraits<Launch> {
//     static std::vector<Launch> allCases() { return {Launch::started, Launch::windowShown, Launch::ready}; }
//     static Launch initialPhase() { return Launch::started; }
//     static std::string description(Launch phase) { ... }
//   };
//   MonotonicFlowTracker<Launch> tracker(Logger(Logger::Name::system()));
//   auto settings = tracker.lazy(Launch::windowShown, [] { return loadSettings(); });
//   tracker.finishPhase(Launch::windowShown);

#include <algorithm>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/MulticastDelegate.h"
#include "LXFoundation/Lazy/Lazy.h"
#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::foundation {

// Specialised by each phase type: allCases() (every phase), initialPhase() and
// description(phase) (its text form).
template <class P>
struct MonotonicFlowPhaseTraits;

template <class P>
concept MonotonicFlowPhase = std::totally_ordered<P> && std::copyable<P> && requires(const P& phase) {
  { MonotonicFlowPhaseTraits<P>::allCases() } -> std::ranges::input_range;
  { MonotonicFlowPhaseTraits<P>::initialPhase() } -> std::convertible_to<P>;
  { MonotonicFlowPhaseTraits<P>::description(phase) } -> std::convertible_to<std::string>;
};

// Told when a phase it waits for has been passed.
class MonotonicFlowPhaseObserver {
 public:
  virtual ~MonotonicFlowPhaseObserver() = default;
  virtual void monotonicFlowPhaseFinished() = 0;
};

template <MonotonicFlowPhase Phase>
class MonotonicFlowTracker {
 public:
  using Traits = MonotonicFlowPhaseTraits<Phase>;
  class PhaseChecker;

  explicit MonotonicFlowTracker(Logger logger) : core_(std::make_shared<Core>(std::move(logger))) {}
  MonotonicFlowTracker(const MonotonicFlowTracker&) = delete;
  MonotonicFlowTracker& operator=(const MonotonicFlowTracker&) = delete;

  [[nodiscard]] Phase currentPhase() const {
    return core_->lock.sync([&] { return core_->currentPhase; });
  }

  // Moves the flow forward to `phase` if it is later than the current one.
  void finishPhase(const Phase& phase);

  // Adds `observer` (held weakly) to the list of `phase`.
  void addObserver(const std::shared_ptr<MonotonicFlowPhaseObserver>& observer, const Phase& phase) {
    core_->lock.sync([&] { core_->phaseObservers[phase].add(observer); });
  }
  // Removes `observer` from the list of `phase`, if the phase has one.
  void removeObserver(const std::shared_ptr<MonotonicFlowPhaseObserver>& observer, const Phase& phase) {
    core_->lock.sync([&] {
      auto found = core_->phaseObservers.find(phase);
      if (found != core_->phaseObservers.end()) found->second.remove(observer);
    });
  }

  // The checker of `phase`, made on first demand and kept.
  [[nodiscard]] std::shared_ptr<AssertingLazyConditionChecker> checker(const Phase& phase);

  // A Lazy of `factory` watched by the checker of `phase`.
  template <class F>
    requires std::invocable<F&>
  [[nodiscard]] auto lazy(const Phase& phase, F factory) {
    return makeLazy(checker(phase), std::move(factory));
  }

  // Logs at ERROR that `stepDescription()` happened before `passed` was reached, unless it
  // has been reached. The description is made only when the line is logged.
  void assert_(const Phase& passed, const std::function<std::string()>& stepDescription) const {
    Core::assertPassed(*core_, passed, stepDescription);
  }

 private:
  struct Core {
    explicit Core(Logger logger) : logger(std::move(logger)), currentPhase(Traits::initialPhase()) {}

    static void assertPassed(Core& core, const Phase& passed, const std::function<std::string()>& stepDescription);

    Logger logger;
    std::map<Phase, std::shared_ptr<PhaseChecker>> phaseCheckers;
    Lock lock;
    Phase currentPhase;
    std::map<Phase, MulticastDelegate<MonotonicFlowPhaseObserver>> phaseObservers;
  };

  std::shared_ptr<Core> core_;
};

template <MonotonicFlowPhase Phase>
class MonotonicFlowTracker<Phase>::PhaseChecker final : public AssertingLazyConditionChecker {
 public:
  PhaseChecker(Phase phase, std::weak_ptr<Core> tracker) : phase_(std::move(phase)), tracker_(std::move(tracker)) {}

  // Reports the lazy value's name when the phase has not been reached; nothing once the
  // tracker is gone.
  void checkCondition(const std::function<std::string()>& lazyName) override {
    if (auto tracker = tracker_.lock()) Core::assertPassed(*tracker, phase_, lazyName);
  }
  [[nodiscard]] const Phase& phase() const { return phase_; }

 private:
  Phase phase_;
  std::weak_ptr<Core> tracker_;
};

template <MonotonicFlowPhase Phase>
void MonotonicFlowTracker<Phase>::finishPhase(const Phase& phase) {
  std::vector<std::shared_ptr<MonotonicFlowPhaseObserver>> observers;
  const bool moved = core_->lock.sync([&] {
    if (!(core_->currentPhase < phase)) return false;
    const Phase old = std::exchange(core_->currentPhase, phase);
    std::vector<Phase> passed;
    for (const auto& candidate : Traits::allCases()) {
      if (old < candidate && !(phase < candidate)) passed.push_back(candidate);
    }
    std::ranges::sort(passed);
    for (const auto& each : passed) {
      auto found = core_->phaseObservers.find(each);
      if (found == core_->phaseObservers.end()) continue;
      auto live = found->second.active();
      observers.insert(observers.end(), live.begin(), live.end());
    }
    return true;
  });
  if (!moved) return;

  auto sender = Logger::logSender();
  if (sender && sender->isEnabled(LogLevel::trace)) {
    const Logger::Message message("Did finish init phase: ", std::string(Traits::description(phase)));
    sender->send(core_->logger.name(), LogLevel::trace, message, nullptr, __FILE__, __LINE__, "currentPhase");
  }
  for (const auto& observer : observers) observer->monotonicFlowPhaseFinished();
}

template <MonotonicFlowPhase Phase>
std::shared_ptr<AssertingLazyConditionChecker> MonotonicFlowTracker<Phase>::checker(const Phase& phase) {
  return core_->lock.sync([&]() -> std::shared_ptr<AssertingLazyConditionChecker> {
    auto& checker = core_->phaseCheckers[phase];
    if (!checker) checker = std::make_shared<PhaseChecker>(phase, core_);
    return checker;
  });
}

template <MonotonicFlowPhase Phase>
void MonotonicFlowTracker<Phase>::Core::assertPassed(Core& core, const Phase& passed,
                                                     const std::function<std::string()>& stepDescription) {
  const bool reached = core.lock.sync([&] { return !(core.currentPhase < passed); });
  if (reached) return;
  auto sender = Logger::logSender();
  if (!sender || !sender->isEnabled(LogLevel::error)) return;
  const Logger::Message message("Initialization ", stepDescription(), " before phase ",
                                std::string(Traits::description(passed)), " is complete.");
  sender->send(core.logger.name(), LogLevel::error, message, nullptr, __FILE__, __LINE__,
               "assert(passed:stepDescription:)");
}

}  // namespace lx::foundation
