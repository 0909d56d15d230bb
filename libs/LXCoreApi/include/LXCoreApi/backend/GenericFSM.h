#pragma once

// A small finite-state machine over a state type and an event type.
//
// Guarantees:
// - transitionWith() makes the target state current first, then runs the old state's exit
//   action and the new state's entry action. An action may fire a further event; it is
//   carried out at once, inside the action.
// - An event is refused (logged, state unchanged, nothing returned) when no state is
//   current, when the current state has no transition for it, or when its target was
//   never added.
// - State and event types are hashable and have a `rawValue(x)` found by argument-dependent
//   lookup, used in log lines.
// - Not thread-safe: drive it from one thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "LXFoundation/Logging/Logger.h"

namespace lx::coreapi {

template <class State, class Transition>
class GenericFSM;

template <class State, class Transition>
class GenericFSMState {
 public:
  // Receives the state that was left and the event.
  using EnterAction = std::function<void(State from, Transition event)>;
  // Receives the state that is entered and the event.
  using ExitAction = std::function<void(State to, Transition event)>;

  explicit GenericFSMState(State state) : state_(state) {}

  // One target per event: a later call for the same event replaces the target.
  GenericFSMState& addTransition(Transition event, State to) {
    transitions_.insert_or_assign(event, to);
    return *this;
  }

  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] std::optional<State> target(Transition event) const {
    auto found = transitions_.find(event);
    if (found == transitions_.end()) return std::nullopt;
    return found->second;
  }

  EnterAction onEnter;
  ExitAction onExit;

 private:
  State state_;
  std::unordered_map<Transition, State> transitions_;
};

template <class State, class Transition>
class GenericFSM {
 public:
  using StateObject = GenericFSMState<State, Transition>;

  GenericFSM(std::string id, std::optional<foundation::Logger> logger,
             foundation::LogLevel logLevel = foundation::LogLevel::debug)
      : id_(std::move(id)), logger_(std::move(logger)), logLevel_(logLevel) {}

  // Adds `state` (again: the existing object) and returns its object, which stays valid for
  // the machine's lifetime.
  StateObject& addState(State state) {
    auto& slot = states_[state];
    if (!slot) slot = std::make_unique<StateObject>(state);
    return *slot;
  }

  // Sets the current state when none is set; runs no entry action.
  void startFrom(State state) {
    if (!currentState_) currentState_ = state;
  }

  [[nodiscard]] const std::optional<State>& currentState() const { return currentState_; }
  [[nodiscard]] const std::string& id() const { return id_; }

  // Carries out `event`: the new state, or nothing when the event is refused.
  std::optional<State> transitionWith(Transition event) {
    if (!currentState_) {
      refuse([&] { return "There is no current state to handle [" + name(event) + "]"; });
      return std::nullopt;
    }
    const State from = *currentState_;
    auto fromObject = states_.find(from);
    std::optional<State> to = fromObject == states_.end() ? std::nullopt : fromObject->second->target(event);
    if (!to) {
      refuse([&] {
        return "There is no transition defined from the [" + name(from) + "] state with [" + name(event) + "]";
      });
      return std::nullopt;
    }
    auto toObject = states_.find(*to);
    if (toObject == states_.end()) {
      refuse([&] { return "The target state [" + name(*to) + "] of [" + name(event) + "] was never added"; });
      return std::nullopt;
    }
    currentState_ = *to;
    log([&] { return "Transition from [" + name(from) + "] to [" + name(*to) + "] with [" + name(event) + "]"; });
    // States are never removed, so these stay valid while the actions run further transitions.
    StateObject& left = *fromObject->second;
    StateObject& entered = *toObject->second;
    if (left.onExit) left.onExit(*to, event);
    if (entered.onEnter) entered.onEnter(from, event);
    return to;
  }

 private:
  template <class T>
  static std::string name(const T& value) {
    return std::string(rawValue(value));
  }
  template <class F>
  void log(F&& text) const {
    if (!logger_) return;
    logger_->log(logLevel_, [&] { return foundation::Logger::Message("[FSM " + id_ + "] " + text()); });
  }
  template <class F>
  void refuse(F&& text) const {
    log(std::forward<F>(text));
  }

  std::string id_;
  std::optional<foundation::Logger> logger_;
  foundation::LogLevel logLevel_;
  std::unordered_map<State, std::unique_ptr<StateObject>> states_;
  std::optional<State> currentState_;
};

}  // namespace lx::coreapi
