#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "LXFoundation/FoundationExtensions/PosixSignal.h"

namespace lx::foundation {
namespace {

// The pipe a child's handlers write their marks to (async-signal-safe: write(2) only).
int markPipe = -1;

void mark(char c) { (void)!::write(markPipe, &c, 1); }
void actionA(int) { mark('A'); }
void actionB(int) { mark('B'); }

void previousPlain(int sig) {
  mark('P');
  ::_exit(40 + sig);
}

void previousExtended(int sig, siginfo_t* info, void* context) {
  mark('X');
  // The information and context the shared handler received, passed on unchanged.
  mark(info != nullptr && info->si_signo == sig && info->si_code == SI_TKILL ? 'i' : '-');
  mark(context != nullptr ? 'c' : '-');
  ::_exit(7);
}

struct ChildResult {
  std::string marks;
  int status = 0;
};

// Runs `body` in a child process and reports the marks it wrote and how it ended.
ChildResult runChild(const std::function<void()>& body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    markPipe = fds[1];
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // the crashes here are expected: no core files
    body();
    ::_exit(99);  // the signal should have ended the child before this
  }
  ::close(fds[1]);
  ChildResult result;
  char buffer[64];
  ssize_t count = 0;
  while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0) result.marks.append(buffer, static_cast<std::size_t>(count));
  ::close(fds[0]);
  ::waitpid(pid, &result.status, 0);
  return result;
}

void setDisposition(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

TEST(PosixSignalTest, CrashSignals) {
  EXPECT_EQ(PosixSignal::crashSignals(), (std::vector<int>{SIGQUIT, SIGFPE, SIGSEGV, SIGTERM, SIGBUS}));
}

// After the action, a default disposition still ends the process by its signal, so that a
// parent (or a keep-alive helper) sees the crash, not a clean exit.
TEST(PosixSignalTest, DefaultDispositionEndsTheProcessByTheSignal) {
  for (int sig : {SIGTERM, SIGQUIT, SIGFPE, SIGBUS, SIGSEGV}) {
    const auto result = runChild([sig] {
      setDisposition(sig, SIG_DFL);
      PosixSignal::installSignalHandler(sig, &actionA);
      ::raise(sig);
    });
    EXPECT_EQ(result.marks, "A") << sig;
    ASSERT_TRUE(WIFSIGNALED(result.status)) << sig;
    EXPECT_EQ(WTERMSIG(result.status), sig);
  }
}

TEST(PosixSignalTest, RealFaultRunsTheActionOnceAndEndsBySegv) {
  const auto result = runChild([] {
    setDisposition(SIGSEGV, SIG_DFL);
    PosixSignal::installHandlers(PosixSignal::crashSignals(), &actionA);
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  });
  EXPECT_EQ(result.marks, "A");
  ASSERT_TRUE(WIFSIGNALED(result.status));
  EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
}

TEST(PosixSignalTest, PreviousHandlersRunAfterTheAction) {
  const auto plain = runChild([] {
    setDisposition(SIGFPE, &previousPlain);
    PosixSignal::installSignalHandler(SIGFPE, &actionA);
    ::raise(SIGFPE);
  });
  EXPECT_EQ(plain.marks, "AP");
  ASSERT_TRUE(WIFEXITED(plain.status));
  EXPECT_EQ(WEXITSTATUS(plain.status), 40 + SIGFPE);

  const auto extended = runChild([] {
    struct sigaction action {};
    action.sa_sigaction = &previousExtended;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGQUIT, &action, nullptr);
    PosixSignal::installSignalHandler(SIGQUIT, &actionA);
    ::raise(SIGQUIT);
  });
  EXPECT_EQ(extended.marks, "AXic");
  ASSERT_TRUE(WIFEXITED(extended.status));
  EXPECT_EQ(WEXITSTATUS(extended.status), 7);
}

// A second installation finds the shared handler as "previous": it must keep the handler
// found the first time instead of calling itself.
TEST(PosixSignalTest, InstallingTwiceReplacesTheActionOnly) {
  const auto overDefault = runChild([] {
    setDisposition(SIGTERM, SIG_DFL);
    PosixSignal::installSignalHandler(SIGTERM, &actionA);
    PosixSignal::installSignalHandler(SIGTERM, &actionB);
    ::raise(SIGTERM);
  });
  EXPECT_EQ(overDefault.marks, "B");
  ASSERT_TRUE(WIFSIGNALED(overDefault.status));
  EXPECT_EQ(WTERMSIG(overDefault.status), SIGTERM);

  const auto overHandler = runChild([] {
    setDisposition(SIGBUS, &previousPlain);
    PosixSignal::installSignalHandler(SIGBUS, &actionA);
    PosixSignal::installSignalHandler(SIGBUS, nullptr);
    ::raise(SIGBUS);
  });
  EXPECT_EQ(overHandler.marks, "P");
  ASSERT_TRUE(WIFEXITED(overHandler.status));
  EXPECT_EQ(WEXITSTATUS(overHandler.status), 40 + SIGBUS);
}

TEST(PosixSignalTest, IgnoredSignalStaysIgnoredButAFaultDoesNot) {
  const auto ignored = runChild([] {
    setDisposition(SIGTERM, SIG_IGN);
    PosixSignal::installSignalHandler(SIGTERM, &actionA);
    ::raise(SIGTERM);
    mark('-');
    ::_exit(0);
  });
  EXPECT_EQ(ignored.marks, "A-");
  ASSERT_TRUE(WIFEXITED(ignored.status));
  EXPECT_EQ(WEXITSTATUS(ignored.status), 0);

  const auto fault = runChild([] {
    setDisposition(SIGSEGV, SIG_IGN);
    PosixSignal::installSignalHandler(SIGSEGV, &actionA);
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  });
  EXPECT_EQ(fault.marks, "A");
  ASSERT_TRUE(WIFSIGNALED(fault.status));
  EXPECT_EQ(WTERMSIG(fault.status), SIGSEGV);
}

TEST(PosixSignalDeathTest, OnlyTheFiveSignalsCanBeInstalled) {
  EXPECT_DEATH(PosixSignal::installSignalHandler(SIGABRT, &actionA),
               "Error: Attemp to register unhandling signal " + std::to_string(SIGABRT));
}

}  // namespace
}  // namespace lx::foundation
