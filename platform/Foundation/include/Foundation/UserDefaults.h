#pragma once

// The per-user preferences store, file-backed.
//
// Guarantees:
// - Each suite (domain) is one file in the defaults folder, shared by every process of the
//   user: a line with the JSON dictionary of all values (PropertyList.h), then one line per
//   later change. The standard store is the suite named by the main bundle's identifier, or
//   "standard" when the main bundle has none.
// - Every write reaches the file before set() returns: under an exclusive flock on the
//   suite's ".lock" file the changes other processes made are read first, then the change
//   is appended as one line. When the appended lines outgrow the dictionary, the file is
//   written anew and replaces the old one atomically (temporary file, then rename).
//   Writers in several processes therefore lose no key, and a process that ends abruptly
//   right after set() has still written it. synchronize() also flushes the file to disk.
// - Reads notice changes another process made: each read compares the file's inode and
//   size with what was read (one stat), reads only the appended lines, or the whole file
//   when it was replaced. A line still being appended is left for the next read.
// - Values registered with registerDefaults() answer for keys that hold nothing; they are
//   never written to the file.
// - A file that cannot be read as a dictionary is kept aside (".corrupt") and the suite
//   starts empty; an unreadable change line is skipped. Both are reported through the log
//   handler. Nothing throws.
// - Safe to use from any thread. Copies share the suite.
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
  // The store of the suite `suiteName`; stores of one suite share their values. Characters
  // other than letters, digits, '.', '-' and '_' become '_' in the file name, which is the
  // suite name followed by ".json".
  explicit UserDefaults(std::string suiteName);
  // The suite `suiteName`, or none for a name that cannot name a suite (empty, or the
  // global domain "NSGlobalDomain").
  [[nodiscard]] static std::optional<UserDefaults> suite(std::string suiteName);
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
  // Writes are immediate; this reloads what other processes wrote and flushes the file to
  // disk. False when the last write of this suite failed (a full disk, a folder that cannot
  // be written).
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
