#pragma once

// InstanceTracker<T>: weak references to live objects of one type; each track() writes
// "<T> instance count: <n> [live object addresses]" to the system log. `limit` is kept and
// given back; nothing consults it. Not locked.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace lx::utils {

namespace detail {
// The unqualified, demangled name of a type.
[[nodiscard]] std::string unqualifiedTypeName(const char* mangledName);
void writeInstanceCount(std::string_view typeName, std::size_t count, std::string_view members);
}  // namespace detail

template <class T>
class InstanceTracker {
 public:
  explicit InstanceTracker(std::int64_t limit) : limit_(limit) {}

  [[nodiscard]] std::int64_t limit() const { return limit_; }
  // The objects still alive.
  [[nodiscard]] std::vector<std::shared_ptr<T>> instances() const {
    std::vector<std::shared_ptr<T>> live;
    for (const auto& weak : instances_) {
      if (auto strong = weak.lock()) live.push_back(std::move(strong));
    }
    return live;
  }

  void track(const std::shared_ptr<T>& object) {
    std::erase_if(instances_, [](const std::weak_ptr<T>& weak) { return weak.expired(); });
    bool present = false;
    for (const auto& weak : instances_) present = present || weak.lock() == object;
    if (!present) instances_.push_back(object);
    std::string members;
    for (const auto& live : instances()) {
      members += members.empty() ? "" : ", ";
      members += std::to_string(reinterpret_cast<std::uintptr_t>(live.get()));
    }
    detail::writeInstanceCount(detail::unqualifiedTypeName(typeid(T).name()), instances_.size(), members);
  }

 private:
  std::int64_t limit_;
  std::vector<std::weak_ptr<T>> instances_;
};

}  // namespace lx::utils
