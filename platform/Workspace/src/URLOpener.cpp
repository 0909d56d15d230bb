#include "Workspace/URLOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "Foundation/DispatchQueue.h"
#include "Foundation/FoundationLog.h"

extern char** environ;  // NOLINT: POSIX

namespace platform::workspace {

using platform::foundation::DispatchQueue;
using platform::foundation::URL;

SystemURLOpener::SystemURLOpener(std::string program) : program_(std::move(program)) {}

bool SystemURLOpener::open(const URL& url, Completion completion) {
  if (!url.scheme()) {
    foundation::logMessage(foundation::LogLevel::error, "URLOpener: refusing a URL without a scheme");
    return false;
  }
  std::string program = program_;
  std::string argument = url.absoluteString();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int status = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (status != 0) {
    foundation::logMessage(foundation::LogLevel::error, "URLOpener: could not start " + program_);
    return false;
  }
  std::thread([child, completion = std::move(completion)] {
    int exitStatus = 0;
    pid_t waited = 0;
    do {
      waited = waitpid(child, &exitStatus, 0);
    } while (waited == -1 && errno == EINTR);
    const bool succeeded = waited == child && WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0;
    if (completion) DispatchQueue::main().async([completion, succeeded] { completion(succeeded); });
  }).detach();
  return true;
}

bool RecordingURLOpener::open(const URL& url, Completion completion) {
  Hook hook;
  bool result = false;
  {
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
    hook = hook_;
    result = result_;
  }
  if (hook) hook(url);
  if (result && completion) completion(true);
  return result;
}

void RecordingURLOpener::setResult(bool result) {
  std::lock_guard lock(mutex_);
  result_ = result;
}

void RecordingURLOpener::setHook(Hook hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

std::vector<URL> RecordingURLOpener::openedURLs() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

}  // namespace platform::workspace
