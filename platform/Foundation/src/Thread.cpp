#include "Foundation/Thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace platform::foundation {

bool isMainThread() noexcept {
  // On Linux the initial thread's id is the process id.
  static thread_local const bool isMain = ::syscall(SYS_gettid) == ::getpid();
  return isMain;
}

void setCurrentThreadName(std::string_view name) noexcept {
  std::string truncated(name.substr(0, 15));
  ::pthread_setname_np(::pthread_self(), truncated.c_str());
}

}  // namespace platform::foundation
