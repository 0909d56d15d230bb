#pragma once

// PrintLogSender: the console of every build. Writes each entry to the system log
// (SystemLog.h) under the subsystem "com.lexivolta" and the logger's name as category;
// WARN entries with type error, ERROR entries with type fault, the rest with type default.
// Breadcrumbs go to the category "System".
//
// Guarantees:
// - With clearsSensitiveInfo, private values are written as "<private>"; without it, in full.
// - An entry whose name is not in allowedNames (when set) is dropped before its text is
//   rendered. allowedNames may be replaced while other threads log.
// - The file, line and function of an entry are not written; user and container ids are
//   ignored.
// - Safe to use from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Protected.h"

namespace lx::foundation {

class PrintLogSender final : public LogSender, public BreadcrumbSender {
 public:
  static constexpr std::string_view subsystem = "com.lexivolta";

  PrintLogSender(LogLevel minLogLevel, bool clearsSensitiveInfo, bool printExtra);

  // When set, only entries whose name is in the set are written.
  [[nodiscard]] std::optional<std::set<Logger::Name>> allowedNames() const;
  void setAllowedNames(std::optional<std::set<Logger::Name>> names);

  [[nodiscard]] LogLevel minLogLevel() const { return minLogLevel_; }
  [[nodiscard]] bool clearsSensitiveInfo() const { return clearsSensitiveInfo_; }
  [[nodiscard]] bool printExtra() const { return printExtra_; }

  // At or above minLogLevel.
  [[nodiscard]] bool isEnabled(LogLevel level) const override;
  void setUserID(std::optional<std::string> userID) override;
  void setUser(std::optional<LogUser> user) override;
  void setContainerID(std::optional<std::string> containerID) override;
  // Writes one line: the message, then " | extra: " and the extra's text when printExtra.
  // Does not ask isEnabled() again.
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra& extra,
            std::string_view file, std::uint32_t line, std::string_view function) override;
  // Writes one breadcrumb line: the message, then " | extra: " and the data as
  // ["key": "value", ...] when printExtra.
  void send(const std::optional<Logger::Message>& message, const std::map<std::string, std::string>& data,
            std::string_view file, std::uint32_t line, std::string_view function) override;

 private:
  [[nodiscard]] bool allows(const Logger::Name& name) const;

  using NameSet = std::shared_ptr<const std::set<Logger::Name>>;
  std::atomic<bool> filtered_{false};
  Protected<NameSet> allowedNames_;
  const LogLevel minLogLevel_;
  const bool clearsSensitiveInfo_;
  const bool printExtra_;
};

}  // namespace lx::foundation
