#pragma once

// UserDefaultsProtocol: the operations on user defaults that the system needs, so that the
// platform store or a substitute can stand behind them; isFirstOccurrence on any of them;
// and PlatformUserDefaults, the platform store (Foundation/UserDefaults.h) behind the
// interface.
//
// Guarantees:
// - Values are property-list values (Foundation/PropertyList.h). bool_() is false when the
//   key is absent; set() with no value removes the key.
// - isFirstOccurrence(defaults, key) answers true the first time it is asked about a key and
//   marks the key (stores true, then synchronizes); later calls answer false until the key is
//   removed. A key that already holds a value reading as true counts as seen. It reads, then
//   writes, without a lock: two threads or processes asking at the same moment about the same
//   unseen key may both be answered true.
//
//   if (isFirstOccurrence(defaults, "didShowWelcome")) showWelcome();

#include <optional>
#include <string>

#include "Foundation/Data.h"
#include "Foundation/PropertyList.h"

namespace platform::foundation {
class UserDefaults;
}

namespace lx::foundation {

class UserDefaultsProtocol {
 public:
  virtual ~UserDefaultsProtocol() = default;

  [[nodiscard]] virtual std::optional<platform::foundation::PropertyListValue> object(const std::string& key) const = 0;
  [[nodiscard]] virtual std::optional<std::string> string(const std::string& key) const = 0;
  [[nodiscard]] virtual std::optional<platform::foundation::PropertyListValue::Dictionary> dictionary(
      const std::string& key) const = 0;
  [[nodiscard]] virtual std::optional<platform::foundation::Data> data(const std::string& key) const = 0;
  // False when the key is absent.
  [[nodiscard]] virtual bool bool_(const std::string& key) const = 0;
  // No value removes the key.
  virtual void set(std::optional<platform::foundation::PropertyListValue> value, const std::string& key) = 0;
  virtual void removeObject(const std::string& key) = 0;
  // Whether the store was written.
  virtual bool synchronize() = 0;
};

// True the first time for a key (which it then marks), false afterwards.
[[nodiscard]] bool isFirstOccurrence(UserDefaultsProtocol& defaults, const std::string& key);

// The platform's user-defaults store behind the interface. The store must outlive it.
class PlatformUserDefaults final : public UserDefaultsProtocol {
 public:
  explicit PlatformUserDefaults(platform::foundation::UserDefaults& store) : store_(&store) {}

  [[nodiscard]] std::optional<platform::foundation::PropertyListValue> object(const std::string& key) const override;
  [[nodiscard]] std::optional<std::string> string(const std::string& key) const override;
  [[nodiscard]] std::optional<platform::foundation::PropertyListValue::Dictionary> dictionary(
      const std::string& key) const override;
  [[nodiscard]] std::optional<platform::foundation::Data> data(const std::string& key) const override;
  [[nodiscard]] bool bool_(const std::string& key) const override;
  void set(std::optional<platform::foundation::PropertyListValue> value, const std::string& key) override;
  void removeObject(const std::string& key) override;
  bool synchronize() override;

 private:
  platform::foundation::UserDefaults* store_;
};

}  // namespace lx::foundation
