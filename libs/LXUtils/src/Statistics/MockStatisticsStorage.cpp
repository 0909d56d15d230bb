#include "LXUtils/Statistics/MockStatisticsStorage.h"

#include <utility>

namespace lx::utils {

using platform::foundation::Data;
using Dictionary = std::unordered_map<std::string, Data>;

std::optional<Data> MockStatisticsStorage::loadData(const std::string& fileName) {
  return storage_.read([&](const Dictionary& storage) -> std::optional<Data> {
    const auto position = storage.find(fileName);
    if (position == storage.end()) return std::nullopt;
    return position->second;
  });
}

void MockStatisticsStorage::saveData(std::optional<Data> bytes, const std::string& fileName) {
  storage_.write([&](Dictionary& storage) {
    if (bytes) {
      storage.insert_or_assign(fileName, std::move(*bytes));
    } else {
      storage.erase(fileName);
    }
  });
}

void MockStatisticsStorage::modifyData(const std::string& fileName,
                                       const std::function<std::optional<Data>(const std::optional<Data>&)>& transform) {
  const std::optional<Data> current = loadData(fileName);
  saveData(transform(current), fileName);
}

void MockStatisticsStorage::removeData(const std::string& fileName) {
  storage_.write([&](Dictionary& storage) { storage.erase(fileName); });
}

}  // namespace lx::utils
