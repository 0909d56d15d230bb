#pragma once

// PosixSignal: one shared handler for the crash signals that first runs an action of the
// caller's and then passes the signal on to the handler that was installed before.
//
// Guarantees:
// - Only SIGQUIT, SIGFPE, SIGBUS, SIGSEGV and SIGTERM can be installed; installing any
//   other signal stops the process ("Error: Attemp to register unhandling signal <n>").
// - When the signal arrives, the action runs first, then the previous disposition:
//   a previous handler is called (with the signal information and context it expects);
//   where the previous disposition was the default action, the default is restored and the
//   signal raised again, so the process ends by that signal, as its parent expects; where
//   it was "ignore", the signal is ignored, except a fault the kernel raised (SIGSEGV,
//   SIGBUS, SIGFPE), which cannot be ignored and ends the process by its signal.
// - Installing a signal again replaces its action and keeps the handler found the first
//   time as "previous" (the shared handler never calls itself).
// - A failing sigaction leaves that signal as it was, silently.
//
// The action runs inside the signal handler, on whatever thread the signal hit, while the
// program may be in any state. It must be async-signal-safe: no Logger, no allocation, no
// locks, no stdio; write(2) to a file descriptor opened beforehand, _exit(2) and setting a
// volatile std::sig_atomic_t are fine.

#include <csignal>
#include <vector>

namespace lx::foundation {

class PosixSignal {
 public:
  // Runs inside the signal handler: must be async-signal-safe (see above).
  using Action = void (*)(int signal);

  PosixSignal() = delete;

  // SIGQUIT, SIGFPE, SIGSEGV, SIGTERM, SIGBUS, in this order.
  [[nodiscard]] static const std::vector<int>& crashSignals();

  // Installs the shared handler for `sig` with `action` (null: no action, the signal is
  // only passed on).
  static void installSignalHandler(int sig, Action action);
  // The same for each signal of `signals`, in order.
  static void installHandlers(const std::vector<int>& signals, Action action);
};

}  // namespace lx::foundation
