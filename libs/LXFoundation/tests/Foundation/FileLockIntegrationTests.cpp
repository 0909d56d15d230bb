#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "LXFoundation/Foundation/FileLock.h"

namespace lx::foundation {
namespace {

namespace fs = std::filesystem;

class FileLockIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "filelock-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::shared_ptr<FileLock> makeLock(const fs::path& path) {
    auto lock = FileLock::make(path);
    EXPECT_TRUE(lock.isSuccess());
    return lock.isSuccess() ? *lock.value() : nullptr;
  }
  static std::string failureText(const Result<void>& result) {
    if (result.isSuccess()) return "success";
    const auto* error = result.error()->as<FileLockError>();
    return error != nullptr ? error->description() : result.error()->sanitizedDescription();
  }
  static mode_t permissions(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
  }

  fs::path folder;
};

TEST_F(FileLockIntegrationTest, SecondObjectOnTheSameFileIsRefusedUntilTheFirstUnlocks) {
  const fs::path path = folder / "shared.lock";
  auto first = makeLock(path);
  auto second = makeLock(path);

  ASSERT_TRUE(first->try_().isSuccess());
  EXPECT_EQ(first->counter(), 1);
  auto refused = second->try_();
  EXPECT_EQ(failureText(refused), "The file is already locked.");
  EXPECT_TRUE(refused.error()->matches(FileLockError::alreadyLocked));
  EXPECT_EQ(second->counter(), 0);

  ASSERT_TRUE(first->unlock().isSuccess());
  EXPECT_TRUE(second->try_().isSuccess());  // its descriptor stayed open from the refused attempt
  EXPECT_TRUE(second->unlock().isSuccess());
}

TEST_F(FileLockIntegrationTest, TakesAreCountedAndTheLastUnlockReleasesTheFile) {
  const fs::path path = folder / "counted.lock";
  auto lock = makeLock(path);
  auto other = makeLock(path);

  EXPECT_EQ(failureText(lock->unlock()), "Unbalanced number of calls: unlock() has been called more than lock().");
  ASSERT_TRUE(lock->try_().isSuccess());
  ASSERT_TRUE(lock->try_().isSuccess());
  EXPECT_EQ(lock->counter(), 2);

  ASSERT_TRUE(lock->unlock().isSuccess());
  EXPECT_EQ(lock->counter(), 1);
  EXPECT_EQ(failureText(other->try_()), "The file is already locked.");

  ASSERT_TRUE(lock->unlock().isSuccess());
  EXPECT_EQ(lock->counter(), 0);
  EXPECT_TRUE(lock->unlock().error()->matches(FileLockError::unbalancedUnlockCalls));
  EXPECT_EQ(lock->counter(), 0);
  EXPECT_TRUE(other->try_().isSuccess());
}

TEST_F(FileLockIntegrationTest, AnotherThreadUsingTheSameObjectRaisesTheCount) {
  auto lock = makeLock(folder / "threads.lock");
  ASSERT_TRUE(lock->try_().isSuccess());
  std::thread([&] { EXPECT_TRUE(lock->try_().isSuccess()); }).join();
  EXPECT_EQ(lock->counter(), 2);
}

TEST_F(FileLockIntegrationTest, MissingFoldersAndTheFileAreCreatedForTheOwnerOnly) {
  const mode_t previousMask = ::umask(0);  // a lax mask must not widen the permissions
  const fs::path path = folder / "a" / "b" / "owner.lock";
  auto lock = makeLock(path);
  EXPECT_TRUE(fs::is_directory(folder / "a" / "b"));
  EXPECT_FALSE(fs::exists(path));  // not before the first attempt

  EXPECT_TRUE(lock->try_().isSuccess());
  ::umask(previousMask);
  EXPECT_EQ(permissions(folder / "a"), 0700u);
  EXPECT_EQ(permissions(folder / "a" / "b"), 0700u);
  EXPECT_EQ(permissions(path), 0600u);
  EXPECT_TRUE(lock->unlock().isSuccess());
  EXPECT_TRUE(fs::exists(path));  // never deleted
}

TEST_F(FileLockIntegrationTest, ExistingFoldersKeepTheirPermissions) {
  fs::create_directory(folder / "shared");
  fs::permissions(folder / "shared", static_cast<fs::perms>(0755));
  auto lock = makeLock(folder / "shared" / "x.lock");
  EXPECT_EQ(permissions(folder / "shared"), 0755u);
}

TEST_F(FileLockIntegrationTest, APathThatNamesAFolderFailsWithTheOpenError) {
  fs::create_directory(folder / "dir.lock");
  auto lock = makeLock(folder / "dir.lock");
  for (int attempt = 0; attempt < 2; ++attempt) {  // no descriptor is kept: the same error again
    auto result = lock->try_();
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.error()->matches(FileLockError::errno_(EISDIR)));
    EXPECT_TRUE(failureText(result).ends_with("(errno " + std::to_string(EISDIR) + ")")) << failureText(result);
  }
  EXPECT_EQ(lock->counter(), 0);
}

TEST_F(FileLockIntegrationTest, AFolderThatCannotBeMadeFailsTheCreation) {
  std::ofstream(folder / "plain-file") << "x";
  auto lock = FileLock::make(folder / "plain-file" / "inner" / "x.lock");
  ASSERT_TRUE(lock.isFailure());
  const auto* error = lock.error()->as<PlatformError>();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->errorCode(), ENOTDIR);
}

TEST_F(FileLockIntegrationTest, DestroyingAHolderReleasesTheLockAtOnce) {
  const fs::path path = folder / "released.lock";
  auto holder = makeLock(path);
  auto waiter = makeLock(path);
  ASSERT_TRUE(holder->try_().isSuccess());
  ASSERT_TRUE(waiter->try_().isFailure());
  holder.reset();
  EXPECT_TRUE(waiter->try_().isSuccess());
}

// A child process that tries the lock once and exits with 0 (taken), 1 (already locked) or
// 2 (anything else).
int tryInChild(const fs::path& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    auto lock = FileLock::make(path);
    if (lock.isFailure()) ::_exit(2);
    auto result = (*lock.value())->try_();
    if (result.isSuccess()) ::_exit(0);
    ::_exit(result.error()->matches(FileLockError::alreadyLocked) ? 1 : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileLockIntegrationTest, AnotherProcessIsRefusedWhileThisOneHoldsTheLock) {
  const fs::path path = folder / "process.lock";
  auto lock = makeLock(path);
  ASSERT_TRUE(lock->try_().isSuccess());
  EXPECT_EQ(tryInChild(path), 1);
  ASSERT_TRUE(lock->unlock().isSuccess());
  EXPECT_EQ(tryInChild(path), 0);
}

TEST_F(FileLockIntegrationTest, ALockHeldByAnotherProcessIsFreedWhenThatProcessEnds) {
  const fs::path path = folder / "child.lock";
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(toParent[0]);
    ::close(toChild[1]);
    auto lock = FileLock::make(path);
    const char taken = lock.isSuccess() && (*lock.value())->try_().isSuccess() ? 'y' : 'n';
    (void)!::write(toParent[1], &taken, 1);
    char ignored = 0;
    (void)!::read(toChild[0], &ignored, 1);  // until the parent lets go
    ::_exit(0);                               // ends holding the lock
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  char taken = 0;
  ASSERT_EQ(::read(toParent[0], &taken, 1), 1);
  ASSERT_EQ(taken, 'y');

  auto lock = makeLock(path);
  EXPECT_TRUE(lock->try_().error()->matches(FileLockError::alreadyLocked));
  ::close(toChild[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(toParent[0]);
  EXPECT_TRUE(lock->try_().isSuccess());
  EXPECT_TRUE(lock->unlock().isSuccess());
}

}  // namespace
}  // namespace lx::foundation
