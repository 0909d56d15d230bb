#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DispatchSemaphore.h"
#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Protected.h"

namespace lx::foundation {
namespace {

TEST(LockTest, TryFailsWhileAnotherThreadHoldsTheLock) {
  Lock lock;
  ASSERT_TRUE(lock.try_());
  bool otherGotIt = true;
  std::thread([&] { otherGotIt = lock.try_(); }).join();
  EXPECT_FALSE(otherGotIt);
  lock.unlock();
  std::thread([&] {
    otherGotIt = lock.try_();
    lock.unlock();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

TEST(LockTest, SyncReleasesTheLockWhenTheCallbackThrows) {
  Lock lock;
  EXPECT_THROW(lock.sync([]() -> int { throw std::runtime_error("inside"); }), std::runtime_error);
  EXPECT_TRUE(lock.try_());
  lock.unlock();
  EXPECT_EQ(lock.sync([] { return 4; }), 4);
}

TEST(LockTest, SyncOnPlatformLocks) {
  std::mutex mutex;
  EXPECT_EQ(sync(mutex, [] { return 1; }), 1);
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();

  platform::foundation::DispatchSemaphore semaphore(1);
  EXPECT_THROW(sync(semaphore, [] { throw std::logic_error("x"); }), std::logic_error);
  EXPECT_EQ(semaphore.wait(platform::foundation::DispatchTime::now()), platform::foundation::DispatchTimeoutResult::success);
}

TEST(ProtectedTest, WriteIsAtomicAcrossThreads) {
  Protected<int> counter(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) counter.write([](int& value) { ++value; });
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter.wrappedValue(), 4000);
}

TEST(ProtectedTest, ReadWriteAndMembers) {
  struct Record {
    std::string name;
    int count = 0;
  };
  Protected<Record> record(Record{"a", 1});
  EXPECT_EQ(&record.projectedValue(), &record.projectedValue());
  EXPECT_EQ(record.get(&Record::name), "a");
  record.set(&Record::count, 5);
  EXPECT_EQ(record.read([](const Record& r) { return r.count; }), 5);

  // Changes made before a throw stay.
  EXPECT_THROW(record.write([](Record& r) {
    r.name = "changed";
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(record.get(&Record::name), "changed");
  record.setWrappedValue(Record{"b", 2});
  EXPECT_EQ(record.wrappedValue().name, "b");
}

}  // namespace
}  // namespace lx::foundation
