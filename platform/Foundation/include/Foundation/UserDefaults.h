#pragma once

// The per-user preferences store, file-backed.
//
// Guarantees:
// - Each suite is one JSON file (PropertyList.h) in the defaults folder; the standard store
//   is the suite "standard". Writes reach the file at once (temporary file, then rename), so
//   other processes of the user see them; reads notice changes another process made.
// - Values registered with registerDefaults() answer for keys that hold nothing; they are
//   never written to the file.
// - A file that cannot be read as a dictionary is kept aside (".corrupt") and the suite
//   starts empty; the problem is reported through the log handler.
// - Safe to use from any thread.
//
// The folder is, in order: what setRootDirectory() set (tests use a temporary folder), the
// environment variable LX_DEFAULTS_DIR, $XDG_CONFIG_HOME/lexivolta/defaults, or
// ~/.config/lexivolta/defaults. It is made with permissions 0700, its files 0600.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/PropertyList.h"

namespace platform::foundation {

class UserDefaults {
 public:
  // The store of the suite `suiteName`; stores of one suite share their values.
  explicit UserDefaults(std::string suiteName);
  [[nodiscard]] static UserDefaults& standard();

  [[nodiscard]] static std::filesystem::path rootDirectory();
  static void setRootDirectory(std::optional<std::filesystem::path> directory);

  [[nodiscard]] const std::string& suiteName() const { return suiteName_; }

  [[nodiscard]] std::optional<PropertyListValue> object(const std::string& key) const;
  [[nodiscard]] std::optional<std::string> string(const std::string& key) const;
  [[nodiscard]] std::optional<PropertyListValue::Dictionary> dictionary(const std::string& key) const;
  [[nodiscard]] std::optional<PropertyListValue::Array> array(const std::string& key) const;
  [[nodiscard]] std::optional<Data> data(const std::string& key) const;
  // False when absent or not convertible.
  [[nodiscard]] bool bool_(const std::string& key) const;
  // 0 when absent or not convertible.
  [[nodiscard]] std::int64_t integer(const std::string& key) const;
  [[nodiscard]] double double_(const std::string& key) const;

  // Stores `value` under `key`; none removes the key.
  void set(std::optional<PropertyListValue> value, const std::string& key);
  void removeObject(const std::string& key);
  // Values that answer for keys holding nothing.
  void registerDefaults(const PropertyListValue::Dictionary& defaults);
  // Every stored and registered value.
  [[nodiscard]] PropertyListValue::Dictionary dictionaryRepresentation() const;
  // Writes are immediate; flushes the file to disk. Whether it succeeded.
  bool synchronize();
  // Empties the suite and deletes its file.
  void removePersistentDomain();

 private:
  struct Suite;
  static std::shared_ptr<Suite> suiteFor(const std::string& suiteName);
  std::string suiteName_;
  std::shared_ptr<Suite> suite_;
};

}  // namespace platform::foundation
