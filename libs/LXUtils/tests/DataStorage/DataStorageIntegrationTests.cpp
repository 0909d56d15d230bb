#include "LXUtils/DataStorage/DataStorage.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Foundation/DispatchSemaphore.h"
#include "Persistence/PersistenceTestSupport.h"

namespace lx::utils {
namespace {

using foundation::Error;
using foundation::Result;
using platform::foundation::DispatchSemaphore;
namespace fs = std::filesystem;

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

// Waits for one asynchronous result.
template <class T>
class Completion {
 public:
  std::function<void(Result<T>)> callback() {
    return [this](Result<T> result) {
      result_.emplace(std::move(result));
      done_.signal();
    };
  }
  Result<T> wait() {
    done_.wait();
    return *result_;
  }

 private:
  DispatchSemaphore done_{0};
  std::optional<Result<T>> result_;
};

class DataStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { log_ = testing::CapturingLogSender::install(); }
  void TearDown() override { log_->uninstall(); }
  std::vector<testing::LogEntry> logged() const { return log_->entries("DataStorage"); }

  testing::TemporaryFolder folder_;
  std::shared_ptr<testing::CapturingLogSender> log_;
};

TEST_F(DataStorageTest, LoadingAFileNeverSavedFailsAndTheAsynchronousFormLogs) {
  auto storage = FileDataStorage::make(folder_.url("recent.json"));
  EXPECT_TRUE(storage->loadDataSync().isFailure());
  EXPECT_TRUE(logged().empty());

  Completion<Data> loaded;
  storage->loadData(loaded.callback());
  auto result = loaded.wait();
  ASSERT_TRUE(result.isFailure());
  const auto entries = logged();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, foundation::LogLevel::error);
  EXPECT_EQ(entries[0].message, "Failed to perform action " + result.error()->sanitizedDescription());
  EXPECT_TRUE(entries[0].extra.is_string());
}

TEST_F(DataStorageTest, SavesIntoANewFolderChainLoadsAndErases) {
  auto storage = FileDataStorage::make(folder_.url("a/b/c/recent.json"));
  Completion<void> saved;
  storage->saveData([] { return Result<Data>(bytes("one")); }, saved.callback());
  ASSERT_TRUE(saved.wait());
  EXPECT_EQ(storage->loadDataSync().value(), bytes("one"));
  ASSERT_TRUE(storage->saveDataSync(bytes("two")));
  Completion<Data> loaded;
  storage->loadData(loaded.callback());
  EXPECT_EQ(loaded.wait().value(), bytes("two"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path() / "a/b/c"), fs::directory_iterator()), 1)
      << "no temporary file is left behind";

  for (int round = 0; round < 2; ++round) {
    Completion<void> erased;
    storage->eraseData(erased.callback());
    EXPECT_TRUE(erased.wait()) << round;
    EXPECT_TRUE(storage->eraseDataSync()) << round;
  }
  EXPECT_FALSE(fs::exists(folder_.path() / "a/b/c/recent.json"));
  EXPECT_TRUE(logged().empty());
}

TEST_F(DataStorageTest, AFailingProducerLeavesTheFileAlone) {
  auto storage = FileDataStorage::make(folder_.url("recent.json"));
  ASSERT_TRUE(storage->saveDataSync(bytes("old")));
  const Error failure = RAMDataStorage::RAMDataStorageError(RAMDataStorage::RAMDataStorageError::noData);
  Completion<void> saved;
  storage->saveData([&] { return Result<Data>(failure); }, saved.callback());
  auto result = saved.wait();
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->isSameObject(failure));
  EXPECT_EQ(logged().size(), 1u);
  EXPECT_EQ(storage->loadDataSync().value(), bytes("old"));
}

TEST_F(DataStorageTest, AReleasedStorageReportsWithoutRunningTheProducer) {
  auto storage = FileDataStorage::make(folder_.url("recent.json"));
  DispatchSemaphore gate(0);
  std::atomic<bool> secondProducerRan{false};
  Completion<void> first;
  Completion<void> second;
  storage->saveData(
      [&] {
        gate.wait();
        return Result<Data>(bytes("first"));
      },
      first.callback());
  storage->saveData(
      [&] {
        secondProducerRan = true;
        return Result<Data>(bytes("second"));
      },
      second.callback());
  storage.reset();
  gate.signal();
  (void)first.wait();  // the first save may or may not have taken the storage in time
  auto result = second.wait();
  ASSERT_TRUE(result.isFailure());
  EXPECT_TRUE(result.error()->matches(
      FileDataStorage::FileDataStorageError(FileDataStorage::FileDataStorageError::storageDeallocated)));
  EXPECT_FALSE(secondProducerRan);
  EXPECT_TRUE(logged().empty());
}

TEST_F(DataStorageTest, OperationsOnOneFileRunInCallOrder) {
  auto one = FileDataStorage::make(folder_.url("recent.json"));
  auto two = FileDataStorage::make(folder_.url("recent.json"));
  std::vector<std::unique_ptr<Completion<void>>> saves;
  for (int i = 0; i < 40; ++i) {
    saves.push_back(std::make_unique<Completion<void>>());
    auto& storage = i % 2 == 0 ? one : two;
    storage->saveData([i] { return Result<Data>(bytes(std::to_string(i))); }, saves.back()->callback());
  }
  EXPECT_EQ(two->loadDataSync().value(), bytes("39")) << "a synchronous load waits for the saves before it";
  ASSERT_TRUE(one->saveDataSync(bytes("last")));
  for (auto& save : saves) EXPECT_TRUE(save->wait());
  EXPECT_EQ(FileDataStorage::make(folder_.url("recent.json"))->loadDataSync().value(), bytes("last"));
}

TEST(RAMDataStorageTest, HoldsTheBlobUntilErased) {
  RAMDataStorage storage;
  const Error noData = RAMDataStorage::RAMDataStorageError(RAMDataStorage::RAMDataStorageError::noData);
  EXPECT_TRUE(storage.loadDataSync().error()->matches(RAMDataStorage::RAMDataStorageError(RAMDataStorage::RAMDataStorageError::noData)));
  ASSERT_TRUE(storage.saveDataSync(bytes("a")));
  std::optional<Result<Data>> loaded;
  storage.loadData([&](Result<Data> result) { loaded.emplace(std::move(result)); });
  ASSERT_TRUE(loaded) << "callbacks run before the call returns";
  EXPECT_EQ(loaded->value(), bytes("a"));

  std::optional<Result<void>> saved;
  storage.saveData([&] { return Result<Data>(noData); }, [&](Result<void> result) { saved.emplace(result); });
  EXPECT_TRUE(saved->error()->isSameObject(noData));
  EXPECT_EQ(storage.data(), bytes("a"));
  storage.saveData([] { return Result<Data>(bytes("b")); }, [&](Result<void> result) { saved.emplace(result); });
  EXPECT_EQ(storage.data(), bytes("b"));

  std::optional<Result<void>> erased;
  storage.eraseData([&](Result<void> result) { erased.emplace(result); });
  EXPECT_TRUE(*erased);
  EXPECT_TRUE(storage.loadDataSync().isFailure());
}

}  // namespace
}  // namespace lx::utils
