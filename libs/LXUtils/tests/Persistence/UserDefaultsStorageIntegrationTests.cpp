#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Foundation/UserDefaults.h"
#include "LXUtils/Persistence/UserDefaultsStorage.h"

namespace lx::utils {
namespace {

using platform::foundation::UserDefaults;

class SharedDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lx-shared-domain-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    UserDefaults::setRootDirectory(root_);
  }
  void TearDown() override {
    UserDefaults::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(root_);
  }

  // Runs `body` in a child process; its exit status (0 = success).
  template <class Body>
  static pid_t spawn(Body body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    return child;
  }
  static int waitFor(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::filesystem::path root_;
};

std::string valueFor(int i) { return std::string(100, 'v') + std::to_string(i); }

// Two processes write disjoint keys of one domain at the same time (enough that the file is
// rewritten while the other appends), then each sees the other's; the keep-alive flags
// written by one process are read by another.
TEST_F(SharedDomainTest, TwoProcessesWritingOneDomainLoseNothing) {
  constexpr int kKeysPerProcess = 500;
  auto writer = [](const char* name) {
    return [name] {
      UserDefaultsStorage storage(UserDefaults(std::string(userDefaultsKeyDomain)), "");
      for (int i = 0; i < kKeysPerProcess; ++i) storage.setValue(valueFor(i), std::string(name) + std::to_string(i));
      // This process sees every key it wrote, whatever the other one did meanwhile.
      for (int i = 0; i < kKeysPerProcess; ++i) {
        if (storage.getValue<std::string>(std::string(name) + std::to_string(i)) != valueFor(i)) return 2;
      }
      return 0;
    };
  };
  const pid_t first = spawn(writer("a"));
  const pid_t second = spawn(writer("b"));
  ASSERT_EQ(waitFor(first), 0);
  ASSERT_EQ(waitFor(second), 0);

  UserDefaultsStorage storage(UserDefaults(std::string(userDefaultsKeyDomain)), "");
  for (int i = 0; i < kKeysPerProcess; ++i) {
    ASSERT_EQ(storage.getValue<std::string>("a" + std::to_string(i)), valueFor(i));
    ASSERT_EQ(storage.getValue<std::string>("b" + std::to_string(i)), valueFor(i));
  }

  // The application writes, a helper process reads; a write made just before an abrupt end
  // (no exit handlers) is not lost.
  const pid_t app = spawn([] {
    UserDefaultsStorage appStorage(UserDefaults(std::string(userDefaultsKeyDomain)), "");
    appStorage.setValue(std::optional<bool>(false), UserDefaultsKey::wasTerminatedNormally);
    appStorage.setValue(true, UserDefaultsKey::restartTavroAfterCrash);
    return 0;
  });
  ASSERT_EQ(waitFor(app), 0);
  const pid_t helper = spawn([] {
    auto suite = UserDefaults::suite(std::string(userDefaultsKeyDomain));
    UserDefaultsStorage helperStorage(suite ? *suite : UserDefaults::standard(), "");
    const bool sawFlags = helperStorage.getValue<bool>(UserDefaultsKey::wasTerminatedNormally) == false &&
                          helperStorage.getValue<bool>(UserDefaultsKey::restartTavroAfterCrash) == true;
    helperStorage.setValue(true, UserDefaultsKey::uninstallerShouldPerformCleanupTasks);
    return sawFlags ? 0 : 1;
  });
  EXPECT_EQ(waitFor(helper), 0);
  EXPECT_EQ(storage.getValue<bool>(UserDefaultsKey::uninstallerShouldPerformCleanupTasks), true);
}

}  // namespace
}  // namespace lx::utils
