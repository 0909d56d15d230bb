#include "LXFoundation/FoundationExtensions/PosixSignal.h"

#include <signal.h>

#include <atomic>
#include <string>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {
namespace {

// What a signal did before the shared handler took it over. Immutable once published:
// the handler may read a registration at any moment, so replaced ones are never freed.
struct Registration {
  enum class Previous { defaultAction, ignore, plainHandler, extendedHandler };
  Previous previous = Previous::defaultAction;
  void (*plainHandler)(int) = nullptr;
  void (*extendedHandler)(int, siginfo_t*, void*) = nullptr;
  PosixSignal::Action action = nullptr;
};

constexpr int kSlotCount = 5;
std::atomic<const Registration*> registrations[kSlotCount];
static_assert(std::atomic<const Registration*>::is_always_lock_free, "read inside signal handlers");

int slotOf(int sig) {
  switch (sig) {
    case SIGQUIT: return 0;
    case SIGFPE: return 1;
    case SIGBUS: return 2;
    case SIGSEGV: return 3;
    case SIGTERM: return 4;
    default: return -1;
  }
}

// Restores the default action and raises the signal again. The signal is blocked while its
// handler runs, so it is delivered, with the default action, as soon as the handler returns.
void endBySignal(int sig) {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(sig, &defaultAction, nullptr);
  raise(sig);
}

// A fault the kernel raised because of the instruction that runs: ignoring it would run that
// instruction again, forever.
bool isKernelFault(int sig, const siginfo_t* info) {
  return (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE) && info != nullptr && info->si_code > 0;
}

void sharedHandler(int sig, siginfo_t* info, void* context) {
  const int slot = slotOf(sig);
  const Registration* registration = slot < 0 ? nullptr : registrations[slot].load(std::memory_order_acquire);
  if (registration == nullptr) {
    endBySignal(sig);
    return;
  }
  if (registration->action != nullptr) registration->action(sig);
  switch (registration->previous) {
    case Registration::Previous::plainHandler: registration->plainHandler(sig); return;
    case Registration::Previous::extendedHandler: registration->extendedHandler(sig, info, context); return;
    case Registration::Previous::ignore:
      if (isKernelFault(sig, info)) endBySignal(sig);
      return;
    case Registration::Previous::defaultAction: endBySignal(sig); return;
  }
}

}  // namespace

const std::vector<int>& PosixSignal::crashSignals() {
  static const auto* signals = new std::vector<int>{SIGQUIT, SIGFPE, SIGSEGV, SIGTERM, SIGBUS};
  return *signals;
}

void PosixSignal::installSignalHandler(int sig, Action action) {
  const int slot = slotOf(sig);
  if (slot < 0) fatalError("Error: Attemp to register unhandling signal " + std::to_string(sig));

  struct sigaction shared {};
  shared.sa_sigaction = &sharedHandler;
  // SA_ONSTACK: a handler on an alternate stack (where the thread set one up) still runs
  // after a stack overflow.
  shared.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&shared.sa_mask);
  struct sigaction previous {};
  if (sigaction(sig, &shared, &previous) != 0) return;

  auto* registration = new Registration;
  registration->action = action;
  const bool wasShared = (previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction == &sharedHandler;
  if (wasShared) {
    // Installed before: what came before the first installation stays "previous".
    if (const Registration* earlier = registrations[slot].load(std::memory_order_acquire)) {
      registration->previous = earlier->previous;
      registration->plainHandler = earlier->plainHandler;
      registration->extendedHandler = earlier->extendedHandler;
    }
  } else if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) {
      registration->previous = Registration::Previous::extendedHandler;
      registration->extendedHandler = previous.sa_sigaction;
    }
  } else if (previous.sa_handler == SIG_IGN) {
    registration->previous = Registration::Previous::ignore;
  } else if (previous.sa_handler != SIG_DFL) {
    registration->previous = Registration::Previous::plainHandler;
    registration->plainHandler = previous.sa_handler;
  }
  registrations[slot].store(registration, std::memory_order_release);
}

void PosixSignal::installHandlers(const std::vector<int>& signals, Action action) {
  for (int sig : signals) installSignalHandler(sig, action);
}

}  // namespace lx::foundation
