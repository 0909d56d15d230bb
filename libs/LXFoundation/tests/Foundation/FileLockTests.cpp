#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "LXFoundation/Foundation/FileLock.h"

namespace lx::foundation {
namespace {

TEST(FileLockErrorTest, TextsOfEveryCase) {
  const struct {
    FileLockError error;
    std::string text;
  } rows[] = {
      {FileLockError::errno_(ENOENT), "No such file or directory (errno 2)"},
      {FileLockError::errno_(EISDIR), "Is a directory (errno 21)"},
      {FileLockError::errno_(99999), "Error: errno 99999"},
      {FileLockError::unbalancedUnlockCalls, "Unbalanced number of calls: unlock() has been called more than lock()."},
      {FileLockError::alreadyLocked, "The file is already locked."},
      {FileLockError::noFileDescriptorForUnlock, "No opened File Descriptor found to unlock the file."},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.error.description(), row.text);
    EXPECT_EQ(row.error.errorDescription(), row.text);
  }
}

TEST(FileLockErrorTest, EqualityComparesTheCaseAndTheNumber) {
  EXPECT_EQ(FileLockError::errno_(EACCES), FileLockError::errno_(EACCES));
  EXPECT_NE(FileLockError::errno_(EACCES), FileLockError::errno_(EPERM));
  EXPECT_NE(FileLockError::alreadyLocked, FileLockError::unbalancedUnlockCalls);
  EXPECT_EQ(FileLockError::alreadyLocked, FileLockError::alreadyLocked);
}

TEST(FileLockErrorTest, SanitizedDescriptionNamesTheCaseButNotTheNumber) {
  EXPECT_EQ(Error(FileLockError::errno_(EACCES)).sanitizedDescription(),
            "{Domain=LXFoundation.FileLockError, Code=0, Case=errno}");
  EXPECT_EQ(Error(FileLockError::alreadyLocked).sanitizedDescription(),
            "{Domain=LXFoundation.FileLockError, Code=2, Case=alreadyLocked}");
}

}  // namespace
}  // namespace lx::foundation
