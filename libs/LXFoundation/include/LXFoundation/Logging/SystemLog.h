#pragma once

// SystemLog: where the console sender writes, in place of the desktop platform's unified
// system log. Every entry is keyed by a subsystem ("com.lexivolta") and a category (a logger
// name) and has a type (default, error or fault).
//
// Guarantees:
// - Until a sink is installed, entries go to standard error, one line each, written with a
//   single write call so that lines of different threads never interleave:
//     2025-01-31 09:41:07.123 [4242] com.lexivolta:Network <Error> text
//   Line breaks inside the text are written as "\n" and "\r", so an entry is one line.
// - A sink can be installed (and replaced) while other threads write; each entry goes
//   wholly to the old or to the new sink.
// - SystemLogCapture records what is written while it is in scope (for tests) and puts the
//   previous sink back when it ends.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lx::foundation {

enum class SystemLogType { default_, error, fault };

// "Default", "Error", "Fault".
[[nodiscard]] std::string_view rawValue(SystemLogType type);

struct SystemLogEntry {
  std::string subsystem;
  std::string category;
  SystemLogType type;
  std::string text;
  friend bool operator==(const SystemLogEntry&, const SystemLogEntry&) = default;
};

// Receives the entries of the system log. Called from any thread, concurrently.
class SystemLogSink {
 public:
  virtual ~SystemLogSink() = default;
  virtual void write(std::string_view subsystem, std::string_view category, SystemLogType type,
                     std::string_view text) = 0;
};

class SystemLog {
 public:
  SystemLog() = delete;

  // Writes one entry to the installed sink.
  static void write(std::string_view subsystem, std::string_view category, SystemLogType type,
                    std::string_view text);

  // Installs `sink` (null: standard error again) and returns the previous one.
  static std::shared_ptr<SystemLogSink> setSink(std::shared_ptr<SystemLogSink> sink);

  // The standard-error sink (what is installed when nothing else is).
  [[nodiscard]] static std::shared_ptr<SystemLogSink> standardError();
};

// Records every entry written while it is in scope. Scopes nest.
class SystemLogCapture {
 public:
  SystemLogCapture();
  ~SystemLogCapture();
  SystemLogCapture(const SystemLogCapture&) = delete;
  SystemLogCapture& operator=(const SystemLogCapture&) = delete;

  // The entries so far, in the order they were written.
  [[nodiscard]] std::vector<SystemLogEntry> entries() const;
  // Only the texts of the entries.
  [[nodiscard]] std::vector<std::string> texts() const;

 private:
  class Recorder;
  std::shared_ptr<Recorder> recorder_;
  std::shared_ptr<SystemLogSink> previous_;
};

}  // namespace lx::foundation
