#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "LXCoreApi/backend/EngineStateMachine.h"
#include "LXFoundation/Logging/MemoryLogSender.h"

namespace lx::coreapi {
namespace {

using foundation::LogLevel;
using foundation::MemoryLogSender;
using foundation::ScopedLogSender;
using platform::foundation::RunLoop;
using S = FStates;
using E = FTransitions;
using Actions = std::vector<std::string>;

const std::vector<S> allStates = {S::noAuth,    S::noAuthSuspended, S::connecting, S::disconnected, S::disconnectedSuspended,
                                  S::connected, S::startSession,    S::idle,       S::sendMessage,  S::suspended};
const std::vector<E> allEvents = {E::setAuth,      E::noAuth,  E::forbidden,    E::serverError,  E::authorizationError,
                                  E::connected,    E::disconnected, E::started, E::connect,      E::startSession,
                                  E::resetSession, E::sendMessage,  E::messageSent, E::suspend};

// Every hook records its call; timers run on a virtual clock, backoff without jitter
// (2, 4, 8 ... seconds).
class EngineStateMachineTest : public ::testing::Test {
 protected:
  std::shared_ptr<EngineStateMachine> makeMachine(S initial) {
    EngineStateMachineHooks hooks;
    hooks.disconnectSocket = [this] { actions.push_back("socket.disconnect"); };
    hooks.resetQueue = [this](const std::string& reason) { actions.push_back("queue:" + reason); };
    hooks.reportDisconnected = [this](const std::string& reason) { actions.push_back("report:" + reason); };
    hooks.openConnection = [this] { actions.push_back("open"); };
    hooks.resetRequestCounter = [this] { actions.push_back("counter"); };
    hooks.flushPings = [this](bool clear) { actions.push_back(clear ? "pings.flushClear" : "pings.flush"); };
    hooks.reportConnected = [this] { actions.push_back("connected"); };
    hooks.writeStartMessages = [this] { actions.push_back("start"); };
    hooks.setInitialText = [this] { actions.push_back("initialText"); };
    hooks.sendQueued = [this] { actions.push_back("send"); };
    auto machine = EngineStateMachine::make("test", strategy, std::move(hooks), 1.5);
    machine->startFsm(initial);
    return machine;
  }

  void advance(double seconds) {
    clock.advance(seconds);
    RunLoop::main().runPending();
  }

  Actions take() { return std::exchange(actions, {}); }

  std::vector<std::string> debugMessages() const {
    std::vector<std::string> result;
    for (const auto& entry : log->entries()) {
      if (entry.level == LogLevel::debug && !entry.message.starts_with("[FSM ")) result.push_back(entry.message);
    }
    return result;
  }

  platform::foundation::VirtualClock clock;
  platform::foundation::ScopedClock scope{clock};
  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>();
  ScopedLogSender installed{log};
  std::shared_ptr<CAPIReconnectStrategy> strategy = std::make_shared<CAPIReconnectStrategy>([] { return 0.0; });
  Actions actions;
};

const Actions drop(const std::string& reason) { return {"socket.disconnect", "queue:" + reason, "report:" + reason}; }
const Actions disconnectedActions = {"socket.disconnect", "queue:Disconnected", "report:Disconnected"};
Actions plus(Actions first, const Actions& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}
const Actions newSession = {"queue:Reset by startSession.onEnter. New session", "start"};
const Actions suspendActions = {"pings.flush", "queue:Reset by Suspended.onEnter"};

struct Expected {
  S settled;  // after every event the actions fired themselves
  Actions actions;
};

// The accepted pairs; every other pair is refused. Starting a machine in a state runs no
// entry action, so each row shows the actions of its event alone.
std::map<std::pair<S, E>, Expected> acceptedPairs() {
  std::map<std::pair<S, E>, Expected> table = {
      {{S::noAuth, E::suspend}, {S::noAuthSuspended, drop("NoAuthSuspended")}},
      // From noAuth the disconnect is not reported; setAuth connects at once.
      {{S::noAuth, E::setAuth}, {S::connecting, {"socket.disconnect", "queue:Disconnected", "open"}}},
      {{S::noAuthSuspended, E::resetSession}, {S::noAuth, drop("NoAuth")}},
      {{S::noAuthSuspended, E::setAuth}, {S::disconnectedSuspended, drop("DisconnectedSuspended")}},
      {{S::disconnected, E::suspend}, {S::disconnectedSuspended, drop("DisconnectedSuspended")}},
      {{S::disconnected, E::connect}, {S::connecting, {"open"}}},
      {{S::disconnected, E::noAuth}, {S::noAuth, drop("NoAuth")}},
      {{S::disconnectedSuspended, E::resetSession}, {S::connecting, plus(disconnectedActions, {"open"})}},
      {{S::disconnectedSuspended, E::noAuth}, {S::noAuthSuspended, drop("NoAuthSuspended")}},
      {{S::connecting, E::suspend}, {S::disconnectedSuspended, drop("DisconnectedSuspended")}},
      {{S::connecting, E::connected},
       {S::startSession, plus({"counter", "pings.flushClear", "connected"}, newSession)}},
      {{S::connecting, E::authorizationError}, {S::disconnected, disconnectedActions}},
      {{S::connected, E::suspend}, {S::suspended, suspendActions}},
      {{S::connected, E::startSession}, {S::startSession, newSession}},
      {{S::startSession, E::suspend}, {S::suspended, suspendActions}},
      {{S::startSession, E::started},
       {S::idle, {"queue:Reset by startSession.onExit. Set initial text", "initialText", "send"}}},
      {{S::idle, E::suspend}, {S::suspended, suspendActions}},
      {{S::idle, E::resetSession}, {S::startSession, newSession}},
      {{S::idle, E::sendMessage}, {S::idle, {"send"}}},
      {{S::sendMessage, E::suspend}, {S::suspended, suspendActions}},
      {{S::sendMessage, E::resetSession}, {S::startSession, newSession}},
      {{S::sendMessage, E::messageSent}, {S::idle, {}}},
      {{S::suspended, E::resetSession}, {S::startSession, newSession}},
      {{S::suspended, E::disconnected}, {S::disconnectedSuspended, drop("DisconnectedSuspended")}},
      {{S::suspended, E::noAuth}, {S::noAuthSuspended, drop("NoAuthSuspended")}},
      {{S::suspended, E::setAuth}, {S::disconnectedSuspended, drop("DisconnectedSuspended")}},
  };
  for (S state : {S::connecting, S::connected, S::startSession, S::idle, S::sendMessage}) {
    for (E event : {E::disconnected, E::forbidden, E::serverError}) {
      table[{state, event}] = {S::disconnected, disconnectedActions};
    }
    table[{state, E::setAuth}] = {S::connecting, plus(disconnectedActions, {"open"})};
    table[{state, E::noAuth}] = {S::noAuth, drop("NoAuth")};
  }
  return table;
}

TEST_F(EngineStateMachineTest, EveryStateAndEventGivesItsNextStateAndActions) {
  const auto table = acceptedPairs();
  for (S state : allStates) {
    for (E event : allEvents) {
      SCOPED_TRACE(std::string(rawValue(state)) + " x " + std::string(rawValue(event)));
      auto machine = makeMachine(state);
      log->clear();
      const std::optional<S> result = machine->fire(event);
      auto row = table.find({state, event});
      if (row == table.end()) {
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(machine->currentState(), state);
        EXPECT_EQ(take(), Actions{});
        ASSERT_EQ(log->entries().size(), 1U);
        EXPECT_TRUE(log->entries()[0].message.starts_with("[FSM test] There is no transition defined from the [" +
                                                          std::string(rawValue(state)) + "]"))
            << log->entries()[0].message;
      } else {
        EXPECT_TRUE(result.has_value());
        EXPECT_EQ(machine->currentState(), row->second.settled);
        EXPECT_EQ(take(), row->second.actions);
      }
    }
  }
}

TEST_F(EngineStateMachineTest, ReconnectDelayDependsOnTheEventThatDisconnected) {
  struct Case {
    E event;
    double delay;
  };
  // Backoff without jitter: 1 s doubled; forbidden and plain errors never touch it.
  for (const Case& c : {Case{E::disconnected, 1.0}, Case{E::forbidden, 30.0}, Case{E::serverError, 2.0},
                        Case{E::authorizationError, 2.0}}) {
    SCOPED_TRACE(std::string(rawValue(c.event)));
    strategy->exponentialBackoffStrategy().reset();
    auto machine = makeMachine(S::connecting);
    machine->fire(c.event);
    take();
    advance(c.delay - 0.01);
    EXPECT_EQ(machine->currentState(), S::disconnected);
    EXPECT_EQ(take(), Actions{});
    advance(0.01);
    EXPECT_EQ(machine->currentState(), S::connecting);
    EXPECT_EQ(take(), Actions{"open"});
  }
}

TEST_F(EngineStateMachineTest, ServerErrorsBackOffUntilAConnectionSucceeds) {
  auto machine = makeMachine(S::connecting);
  auto waitForAttempt = [&](double expected) {
    take();
    advance(expected - 0.01);
    EXPECT_EQ(machine->currentState(), S::disconnected) << expected;
    advance(0.01);
    EXPECT_EQ(machine->currentState(), S::connecting) << expected;
  };
  machine->fire(E::serverError);
  waitForAttempt(2.0);
  machine->fire(E::serverError);
  waitForAttempt(4.0);
  machine->fire(E::connected);
  EXPECT_EQ(machine->currentState(), S::startSession);
  machine->fire(E::serverError);
  waitForAttempt(2.0);
}

TEST_F(EngineStateMachineTest, APendingReconnectIsRefusedOnceTheOwnerLeftDisconnected) {
  for (E leave : {E::noAuth, E::suspend}) {
    auto machine = makeMachine(S::connecting);
    machine->fire(E::forbidden);
    machine->fire(leave);
    const S parked = *machine->currentState();
    take();
    advance(30);
    EXPECT_EQ(machine->currentState(), parked);
    EXPECT_EQ(take(), Actions{});
  }
}

TEST_F(EngineStateMachineTest, PendingTimersDoNothingOnceTheMachineIsGone) {
  std::weak_ptr<EngineStateMachine> weak;
  {
    auto machine = makeMachine(S::connecting);
    machine->fire(E::disconnected);  // reconnect armed
    auto idleMachine = makeMachine(S::startSession);
    idleMachine->fire(E::started);  // send timer armed
    weak = machine;
    take();
  }
  EXPECT_TRUE(weak.expired());
  advance(60);
  EXPECT_EQ(take(), Actions{});
}

TEST_F(EngineStateMachineTest, IdleSendsOnItsTimerAndSuspendKeepsTheSocketButStopsIt) {
  auto machine = makeMachine(S::startSession);
  machine->fire(E::started);
  ASSERT_EQ(machine->currentState(), S::idle);
  take();
  advance(1.49);
  EXPECT_EQ(take(), Actions{});
  advance(0.01);
  EXPECT_EQ(take(), Actions{"send"});
  EXPECT_EQ(machine->currentState(), S::idle);
  advance(1.5);  // re-armed on entering idle again
  EXPECT_EQ(take(), Actions{"send"});

  machine->fire(E::suspend);
  EXPECT_EQ(machine->currentState(), S::suspended);
  EXPECT_FALSE(machine->timer().isScheduled());
  EXPECT_EQ(take(), suspendActions);  // no socket.disconnect
  advance(10);
  EXPECT_EQ(take(), Actions{});

  // Resuming starts a new session on the same socket.
  machine->fire(E::resetSession);
  EXPECT_EQ(machine->currentState(), S::startSession);
  EXPECT_EQ(take(), newSession);
  EXPECT_EQ(debugMessages(), (std::vector<std::string>{"LIFECYCLE. SUSPEND FSM", "LIFECYCLE. RESUME FSM"}));
}

TEST_F(EngineStateMachineTest, ASessionRunsFromConnectToIdleAndStaysReadyAfterADisconnect) {
  auto machine = makeMachine(S::noAuth);
  EXPECT_FALSE(machine->isReady());
  machine->fire(E::setAuth);
  machine->fire(E::connected);
  EXPECT_EQ(machine->currentState(), S::startSession);
  EXPECT_FALSE(machine->isReady());
  machine->fire(E::started);
  EXPECT_EQ(machine->currentState(), S::idle);
  EXPECT_TRUE(machine->isReady());
  EXPECT_EQ(take(), (Actions{"socket.disconnect", "queue:Disconnected", "open", "counter", "pings.flushClear",
                             "connected", "queue:Reset by startSession.onEnter. New session", "start",
                             "queue:Reset by startSession.onExit. Set initial text", "initialText", "send"}));
  machine->fire(E::disconnected);
  EXPECT_TRUE(machine->isReady());
  // A late start reply or send timer changes nothing outside their states.
  EXPECT_EQ(machine->fire(E::started), std::nullopt);
  EXPECT_EQ(machine->fire(E::sendMessage), std::nullopt);
  EXPECT_EQ(machine->currentState(), S::disconnected);
}

TEST_F(EngineStateMachineTest, SuspendWhileConnectingWaitsForResetSessionToReconnect) {
  auto machine = makeMachine(S::connecting);
  machine->fire(E::suspend);
  EXPECT_EQ(take(), drop("DisconnectedSuspended"));
  advance(120);
  EXPECT_EQ(machine->currentState(), S::disconnectedSuspended);
  EXPECT_EQ(machine->fire(E::resetSession), S::disconnected);
  EXPECT_EQ(machine->currentState(), S::connecting);
  EXPECT_EQ(take(), plus(disconnectedActions, {"open"}));
}

}  // namespace
}  // namespace lx::coreapi
