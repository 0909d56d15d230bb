#pragma once

// StatisticsStorage: a keyed store of coded statistics values. A key is a file name that also
// fixes the type of the value stored under it.
//
// Guarantees:
// - Nothing reports an error. A load gives the default (or none) when there is no entry or
//   the entry does not decode as the key's type; keys of different types with one file name
//   address the same entry.
// - Values are stored as JSON. A value that cannot be encoded (a NaN or an infinity in it,
//   text that is not UTF-8) is never stored: the save removes the entry it was meant to
//   replace, so a later load gives the default.
// - modify() reads, calls the callback without any lock held, then writes: a save of the same
//   name between the two is overwritten.
// - Implementations may be used from any thread.
//
//   const StatisticsStorageKey<Totals> totalsKey("totals.json");
//   storage.modify(totalsKey, Totals{}, [](Totals& totals) { totals.count += 1; });
//   Totals totals = storage.load(totalsKey, Totals{});
//
// This header includes the full JSON library, since the templates below code values with it.

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/Data.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::utils {

// The address of one stored value of type Value.
template <class Value>
struct StatisticsStorageKey {
  explicit StatisticsStorageKey(std::string fileName) : fileName(std::move(fileName)) {}

  std::string fileName;

  friend bool operator==(const StatisticsStorageKey&, const StatisticsStorageKey&) = default;
};

namespace detail {

[[nodiscard]] bool containsNonFiniteNumber(const nlohmann::json& json);

// The value that JSON bytes code, or none when they are not JSON of that shape. An optional
// Value reads null as its empty value.
template <class Value>
[[nodiscard]] std::optional<Value> decodeStatisticsValue(const platform::foundation::Data& bytes) {
  try {
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
    if constexpr (lx::foundation::OptionalProtocol<Value>) {
      if (json.is_null()) return std::optional<Value>(std::in_place, std::nullopt);
      return std::optional<Value>(std::in_place, json.template get<lx::foundation::WrappedType<Value>>());
    } else {
      return json.template get<Value>();
    }
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  } catch (const lx::foundation::Error&) {
    return std::nullopt;
  }
}

// The JSON bytes of a value, or none when it cannot be encoded. An empty optional is null.
template <class Value>
[[nodiscard]] std::optional<platform::foundation::Data> encodeStatisticsValue(const Value& value) {
  try {
    nlohmann::json json;
    if constexpr (lx::foundation::OptionalProtocol<Value>) {
      if (value) json = *value;
    } else {
      json = value;
    }
    if (containsNonFiniteNumber(json)) return std::nullopt;
    const std::string text = json.dump();
    return platform::foundation::Data(text.begin(), text.end());
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  } catch (const lx::foundation::Error&) {
    return std::nullopt;
  }
}

}  // namespace detail

class StatisticsStorage {
 public:
  virtual ~StatisticsStorage() = default;

  // The stored value, or `default_`.
  template <class Value>
  [[nodiscard]] Value load(const StatisticsStorageKey<Value>& key, std::type_identity_t<Value> default_) {
    if (auto bytes = loadData(key.fileName)) {
      if (auto value = detail::decodeStatisticsValue<Value>(*bytes)) return std::move(*value);
    }
    return default_;
  }

  // Stores `value` under the key's file name, replacing any entry; removes the entry when
  // the value cannot be encoded.
  template <class Value>
  void save(const std::type_identity_t<Value>& value, const StatisticsStorageKey<Value>& key) {
    saveData(detail::encodeStatisticsValue<Value>(value), key.fileName);
  }

  // Calls `callback` with the stored value (or `initial` when there is none that decodes),
  // then stores what it left, as save() does.
  template <class Value, class F>
    requires std::invocable<F&, Value&>
  void modify(const StatisticsStorageKey<Value>& key, std::type_identity_t<Value> initial, F&& callback) {
    modifyData(key.fileName, [&](const std::optional<platform::foundation::Data>& bytes) {
      std::optional<Value> value;
      if (bytes) value = detail::decodeStatisticsValue<Value>(*bytes);
      if (!value) value.emplace(std::move(initial));
      callback(*value);
      return detail::encodeStatisticsValue<Value>(*value);
    });
  }

  // Removes the entry of the key's file name, if any.
  template <class Value>
  void remove(const StatisticsStorageKey<Value>& key) {
    removeData(key.fileName);
  }

  virtual void barrier() = 0;
  virtual void refresh() = 0;

  // The stored value, or none.
  template <class Value>
    requires(!lx::foundation::OptionalProtocol<Value>)
  [[nodiscard]] std::optional<Value> load(const StatisticsStorageKey<Value>& key) {
    if (auto bytes = loadData(key.fileName)) return detail::decodeStatisticsValue<Value>(*bytes);
    return std::nullopt;
  }

  // For keys of optional values: the stored value, or none.
  template <lx::foundation::OptionalProtocol Value>
  [[nodiscard]] Value load(const StatisticsStorageKey<Value>& key) {
    return load(key, Value());
  }
  // For keys of optional values: modify() starting from none.
  template <lx::foundation::OptionalProtocol Value, class F>
    requires std::invocable<F&, Value&>
  void modify(const StatisticsStorageKey<Value>& key, F&& callback) {
    modify(key, Value(), std::forward<F>(callback));
  }

 protected:
  // The coded bytes stored under `fileName`.
  [[nodiscard]] virtual std::optional<platform::foundation::Data> loadData(const std::string& fileName) = 0;
  // Stores `bytes` under `fileName`; none removes the entry.
  virtual void saveData(std::optional<platform::foundation::Data> bytes, const std::string& fileName) = 0;
  // Reads the entry, calls `transform` with it (none when absent) without holding a lock,
  // and stores what it gives as saveData() does.
  virtual void modifyData(const std::string& fileName,
                          const std::function<std::optional<platform::foundation::Data>(
                              const std::optional<platform::foundation::Data>&)>& transform) = 0;
  virtual void removeData(const std::string& fileName) = 0;
};

}  // namespace lx::utils

template <class Value>
struct std::hash<lx::utils::StatisticsStorageKey<Value>> {
  std::size_t operator()(const lx::utils::StatisticsStorageKey<Value>& key) const noexcept {
    return std::hash<std::string>()(key.fileName);
  }
};
