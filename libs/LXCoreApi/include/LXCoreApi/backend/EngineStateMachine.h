#pragma once

// The checking engine's session machine: ten states, fourteen events, and the actions run
// when a state is entered or left.
//
// Guarantees:
// - Driven only by fire(); an event the current state does not accept changes nothing and
//   is only logged. Actions may fire the next event, so one fire() can run several
//   transitions (connected -> startSession; started -> sendMessage -> idle).
// - Socket, queue, sender and callback work is done by the hooks the engine fills; an
//   empty hook does nothing. The machine itself keeps the send timer of `idle`, the
//   reconnect delays of `disconnected` and `isReady`.
// - Reconnect delays by the event that led to `disconnected`: setAuth or resetSession none
//   (connect at once), forbidden the strategy's long delay, serverError and
//   authorizationError the backoff's next delay, anything else the default delay. Entering
//   `connected` resets the backoff.
// - Timers hold the machine weakly: a pending delay neither keeps it alive nor acts after
//   it is gone. Timers run on the run loop of the thread that armed them (the main one).
// - Not thread-safe: fire events on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LXCoreApi/backend/CancellableTimer.h"
#include "LXCoreApi/backend/GenericFSM.h"
#include "LXCoreApi/backend/Reconnection/CAPIReconnectStrategy.h"
#include "LXFoundation/FoundationExtensions/TimerToken.h"

namespace lx::coreapi {

enum class FStates {
  noAuth,
  noAuthSuspended,
  connecting,
  disconnected,
  disconnectedSuspended,
  connected,
  startSession,
  idle,
  sendMessage,
  suspended,
};

enum class FTransitions {
  setAuth,
  noAuth,
  forbidden,
  serverError,
  authorizationError,
  connected,
  disconnected,
  started,
  connect,
  startSession,
  resetSession,
  sendMessage,
  messageSent,
  suspend,
};

// The case name ("noAuth", "startSession", ...).
[[nodiscard]] std::string_view rawValue(FStates state);
[[nodiscard]] std::string_view rawValue(FTransitions event);

// The work the engine does for the machine's actions.
struct EngineStateMachineHooks {
  // Closes the current socket, if there is one (the engine keeps the object).
  std::function<void()> disconnectSocket;
  // Sets the next message identifier to 0, fails what the queue holds with `reason` and
  // replaces the queue with an empty one.
  std::function<void(const std::string& reason)> resetQueue;
  // Tells the owner about the disconnect (`reason`, the pending socket error's code and
  // side), then clears the pending socket error.
  std::function<void(const std::string& reason)> reportDisconnected;
  // Authorizes the connection request and opens a new socket.
  std::function<void()> openConnection;
  // Sets the count of unfinished changesets to 0.
  std::function<void()> resetRequestCounter;
  // Flushes the current ping batch; with `clearSendTimes` also forgets the send times.
  std::function<void(bool clearSendTimes)> flushPings;
  // Tells the owner the socket is connected.
  std::function<void()> reportConnected;
  // Writes the start message and, when there is a container identifier, its option message.
  std::function<void()> writeStartMessages;
  // Asks the owner to queue the whole text of a session that has just started.
  std::function<void()> setInitialText;
  // Sends the next queued item and every queued message behind it.
  std::function<void()> sendQueued;
};

class EngineStateMachine : public std::enable_shared_from_this<EngineStateMachine> {
  struct Passkey {};

 public:
  [[nodiscard]] static std::shared_ptr<EngineStateMachine> make(std::string id,
                                                                std::shared_ptr<CAPIReconnectStrategy> strategy,
                                                                EngineStateMachineHooks hooks, double sendDelay);
  EngineStateMachine(Passkey, std::string id, std::shared_ptr<CAPIReconnectStrategy> strategy,
                     EngineStateMachineHooks hooks, double sendDelay);
  EngineStateMachine(const EngineStateMachine&) = delete;
  EngineStateMachine& operator=(const EngineStateMachine&) = delete;

  // Builds the machine and starts it in `initial` (noAuth for an engine) without running
  // the state's entry action. Again: nothing.
  void startFsm(FStates initial = FStates::noAuth);

  // Fires `event`: the state it led to, or nothing when it was refused.
  std::optional<FStates> fire(FTransitions event);

  [[nodiscard]] std::optional<FStates> currentState() const { return fsm_.currentState(); }
  // False until the first session has started, true from then on.
  [[nodiscard]] bool isReady() const { return isReady_; }
  // The send timer of `idle`; the engine also arms it for a batch of changes that waits.
  [[nodiscard]] CancellableTimer& timer() { return timer_; }

  // Period of the send timer, in seconds.
  double sendDelay;

 private:
  void build();
  void dropSession(const std::string& reason);
  void enterDisconnected(FStates from, FTransitions event);
  void enterConnected();
  void scheduleConnect(double seconds);

  template <class Hook, class... Args>
  static void call(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
  }

  foundation::Logger logger_;
  GenericFSM<FStates, FTransitions> fsm_;
  std::shared_ptr<CAPIReconnectStrategy> strategy_;
  EngineStateMachineHooks hooks_;
  CancellableTimer timer_;
  std::vector<std::shared_ptr<foundation::InvalidationToken>> reconnectDelays_;
  bool isReady_ = false;
  bool built_ = false;
};

}  // namespace lx::coreapi
