#pragma once

// MockStatisticsStorage: the statistics storage in memory, a dictionary from file name to the
// JSON bytes of the value.
//
// Guarantees:
// - Every operation holds the dictionary's lock while it reads or changes it, and never
//   while it codes a value or runs a callback; it may be used from any thread.
// - modify() takes the lock twice, to read and to write: a save of the same name in between
//   is overwritten.
// - barrier() and refresh() do nothing. Starts empty; nothing outlives the object.

#include <optional>
#include <string>
#include <unordered_map>

#include "LXFoundation/Tasks/Protected.h"
#include "LXUtils/Statistics/StatisticsStorage.h"

namespace lx::utils {

class MockStatisticsStorage final : public StatisticsStorage {
 public:
  MockStatisticsStorage() = default;
  MockStatisticsStorage(const MockStatisticsStorage&) = delete;
  MockStatisticsStorage& operator=(const MockStatisticsStorage&) = delete;

  void barrier() override {}
  void refresh() override {}

 protected:
  [[nodiscard]] std::optional<platform::foundation::Data> loadData(const std::string& fileName) override;
  void saveData(std::optional<platform::foundation::Data> bytes, const std::string& fileName) override;
  void modifyData(const std::string& fileName,
                  const std::function<std::optional<platform::foundation::Data>(
                      const std::optional<platform::foundation::Data>&)>& transform) override;
  void removeData(const std::string& fileName) override;

 private:
  lx::foundation::Protected<std::unordered_map<std::string, platform::foundation::Data>> storage_;
};

}  // namespace lx::utils
