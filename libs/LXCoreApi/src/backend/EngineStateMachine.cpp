#include "LXCoreApi/backend/EngineStateMachine.h"

#include <array>
#include <utility>

namespace lx::coreapi {

using foundation::Logger;
using foundation::LogLevel;

std::string_view rawValue(FStates state) {
  switch (state) {
    case FStates::noAuth: return "noAuth";
    case FStates::noAuthSuspended: return "noAuthSuspended";
    case FStates::connecting: return "connecting";
    case FStates::disconnected: return "disconnected";
    case FStates::disconnectedSuspended: return "disconnectedSuspended";
    case FStates::connected: return "connected";
    case FStates::startSession: return "startSession";
    case FStates::idle: return "idle";
    case FStates::sendMessage: return "sendMessage";
    case FStates::suspended: return "suspended";
  }
  return "unknown";
}

std::string_view rawValue(FTransitions event) {
  switch (event) {
    case FTransitions::setAuth: return "setAuth";
    case FTransitions::noAuth: return "noAuth";
    case FTransitions::forbidden: return "forbidden";
    case FTransitions::serverError: return "serverError";
    case FTransitions::authorizationError: return "authorizationError";
    case FTransitions::connected: return "connected";
    case FTransitions::disconnected: return "disconnected";
    case FTransitions::started: return "started";
    case FTransitions::connect: return "connect";
    case FTransitions::startSession: return "startSession";
    case FTransitions::resetSession: return "resetSession";
    case FTransitions::sendMessage: return "sendMessage";
    case FTransitions::messageSent: return "messageSent";
    case FTransitions::suspend: return "suspend";
  }
  return "unknown";
}

std::shared_ptr<EngineStateMachine> EngineStateMachine::make(std::string id,
                                                             std::shared_ptr<CAPIReconnectStrategy> strategy,
                                                             EngineStateMachineHooks hooks, double initialSendDelay) {
  return std::make_shared<EngineStateMachine>(Passkey{}, std::move(id), std::move(strategy), std::move(hooks),
                                              initialSendDelay);
}

EngineStateMachine::EngineStateMachine(Passkey, std::string id, std::shared_ptr<CAPIReconnectStrategy> strategy,
                                       EngineStateMachineHooks hooks, double initialSendDelay)
    : sendDelay(initialSendDelay),
      logger_(Logger::Name::capi()),
      fsm_(std::move(id), Logger(Logger::Name::capi()), LogLevel::debug),
      strategy_(strategy ? std::move(strategy) : std::make_shared<CAPIReconnectStrategy>()),
      hooks_(std::move(hooks)) {}

void EngineStateMachine::startFsm(FStates initial) {
  if (built_) return;
  built_ = true;
  build();
  fsm_.startFrom(initial);
}

std::optional<FStates> EngineStateMachine::fire(FTransitions event) { return fsm_.transitionWith(event); }

void EngineStateMachine::build() {
  using S = FStates;
  using E = FTransitions;
  for (S state : {S::noAuth, S::noAuthSuspended, S::disconnected, S::disconnectedSuspended, S::connecting,
                  S::connected, S::startSession, S::idle, S::sendMessage, S::suspended}) {
    fsm_.addState(state);
  }
  // The four ways out of every connected state.
  auto addDrops = [](GenericFSMState<S, E>& state) {
    for (E event : {E::disconnected, E::setAuth, E::forbidden, E::serverError}) state.addTransition(event, S::disconnected);
    state.addTransition(E::noAuth, S::noAuth);
  };
  // Every action runs from the machine's own transitionWith, so the machine is alive.
  auto& noAuth = fsm_.addState(S::noAuth);
  noAuth.addTransition(E::suspend, S::noAuthSuspended).addTransition(E::setAuth, S::disconnected);
  noAuth.onEnter = [this](S, E) { dropSession("NoAuth"); };

  auto& noAuthSuspended = fsm_.addState(S::noAuthSuspended);
  noAuthSuspended.addTransition(E::resetSession, S::noAuth).addTransition(E::setAuth, S::disconnectedSuspended);
  noAuthSuspended.onEnter = [this](S, E) { dropSession("NoAuthSuspended"); };

  auto& disconnected = fsm_.addState(S::disconnected);
  disconnected.addTransition(E::suspend, S::disconnectedSuspended)
      .addTransition(E::connect, S::connecting)
      .addTransition(E::noAuth, S::noAuth);
  disconnected.onEnter = [this](S from, E event) { enterDisconnected(from, event); };

  auto& disconnectedSuspended = fsm_.addState(S::disconnectedSuspended);
  disconnectedSuspended.addTransition(E::resetSession, S::disconnected).addTransition(E::noAuth, S::noAuthSuspended);
  disconnectedSuspended.onEnter = [this](S, E) { dropSession("DisconnectedSuspended"); };

  auto& connecting = fsm_.addState(S::connecting);
  connecting.addTransition(E::suspend, S::disconnectedSuspended).addTransition(E::connected, S::connected);
  addDrops(connecting);
  connecting.addTransition(E::authorizationError, S::disconnected);
  connecting.onEnter = [this](S, E) { call(hooks_.openConnection); };

  auto& connected = fsm_.addState(S::connected);
  connected.addTransition(E::suspend, S::suspended).addTransition(E::startSession, S::startSession);
  addDrops(connected);
  connected.onEnter = [this](S, E) { enterConnected(); };

  auto& startSession = fsm_.addState(S::startSession);
  startSession.addTransition(E::suspend, S::suspended).addTransition(E::started, S::sendMessage);
  addDrops(startSession);
  startSession.onEnter = [this](S, E) {
    call(hooks_.resetQueue, std::string("Reset by startSession.onEnter. New session"));
    call(hooks_.writeStartMessages);
  };
  startSession.onExit = [this](S, E event) {
    if (event != E::started) return;
    call(hooks_.resetQueue, std::string("Reset by startSession.onExit. Set initial text"));
    call(hooks_.setInitialText);
    isReady_ = true;
  };

  auto& idle = fsm_.addState(S::idle);
  idle.addTransition(E::suspend, S::suspended)
      .addTransition(E::resetSession, S::startSession)
      .addTransition(E::sendMessage, S::sendMessage);
  addDrops(idle);
  idle.onEnter = [this](S, E) {
    timer_.schedule(sendDelay, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->fire(FTransitions::sendMessage);
    });
  };
  idle.onExit = [this](S, E) { timer_.cancel(); };

  auto& sendMessage = fsm_.addState(S::sendMessage);
  sendMessage.addTransition(E::suspend, S::suspended)
      .addTransition(E::resetSession, S::startSession)
      .addTransition(E::messageSent, S::idle);
  addDrops(sendMessage);
  sendMessage.onEnter = [this](S, E) {
    call(hooks_.sendQueued);
    fire(E::messageSent);
  };

  auto& suspended = fsm_.addState(S::suspended);
  suspended.addTransition(E::resetSession, S::startSession)
      .addTransition(E::disconnected, S::disconnectedSuspended)
      .addTransition(E::noAuth, S::noAuthSuspended)
      .addTransition(E::setAuth, S::disconnectedSuspended);
  suspended.onEnter = [this](S, E) {
    call(hooks_.flushPings, false);
    call(hooks_.resetQueue, std::string("Reset by Suspended.onEnter"));
    logger_.debug("LIFECYCLE. SUSPEND FSM");
  };
  suspended.onExit = [this](S, E) { logger_.debug("LIFECYCLE. RESUME FSM"); };
}

void EngineStateMachine::dropSession(const std::string& reason) {
  call(hooks_.disconnectSocket);
  call(hooks_.resetQueue, reason);
  call(hooks_.reportDisconnected, reason);
}

void EngineStateMachine::enterDisconnected(FStates from, FTransitions event) {
  call(hooks_.disconnectSocket);
  call(hooks_.resetQueue, std::string("Disconnected"));
  if (from != FStates::noAuth) call(hooks_.reportDisconnected, std::string("Disconnected"));
  switch (event) {
    case FTransitions::setAuth:
    case FTransitions::resetSession:
      fire(FTransitions::connect);
      return;
    case FTransitions::forbidden:
      scheduleConnect(CAPIReconnectStrategy::longDelay);
      return;
    case FTransitions::serverError:
    case FTransitions::authorizationError:
      scheduleConnect(strategy_->exponentialBackoffStrategy().nextDelay());
      return;
    default:
      scheduleConnect(CAPIReconnectStrategy::defaultDelay);
      return;
  }
}

void EngineStateMachine::enterConnected() {
  call(hooks_.resetRequestCounter);
  strategy_->exponentialBackoffStrategy().reset();
  call(hooks_.flushPings, true);
  call(hooks_.reportConnected);
  fire(FTransitions::startSession);
}

void EngineStateMachine::scheduleConnect(double seconds) {
  // Like a plain delay, an armed attempt is never cancelled: `connect` is refused by every
  // state but `disconnected`. Ended tokens are dropped here.
  std::erase_if(reconnectDelays_, [](const auto& token) { return !token->isValid(); });
  reconnectDelays_.push_back(
      foundation::scheduledTimerToken(seconds, false, [weak = weak_from_this()](foundation::Timer&) {
        if (auto self = weak.lock()) self->fire(FTransitions::connect);
      }));
}

}  // namespace lx::coreapi
