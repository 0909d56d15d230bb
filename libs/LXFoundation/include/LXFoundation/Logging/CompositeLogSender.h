#pragma once

// CompositeLogSender: hands every entry to a list of senders, in order.
//
// Guarantees:
// - isEnabled() answers true when any member is enabled for the level (asking in order,
//   stopping at the first); an empty composite is enabled for no level.
// - send() passes an entry only to the members that are enabled for its level, so each
//   member's own minimum level still applies. The identity calls reach every member.
// - Every call works on an immutable snapshot of the list, taken under the lock; members are
//   called after the lock was released, so a member may log, and the list may change, while
//   an entry is being sent. A snapshot keeps its members alive until the call ends.
// - Members are held strongly and compared by identity.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::foundation {

class CompositeLogSender final : public LogSender {
 public:
  using Loggers = std::vector<std::shared_ptr<LogSender>>;

  explicit CompositeLogSender(Loggers loggers);
  CompositeLogSender(const CompositeLogSender&) = delete;
  CompositeLogSender& operator=(const CompositeLogSender&) = delete;

  // The present senders of `loggers` (null entries dropped): the one sender itself when
  // exactly one is left, otherwise a composite of them in order (also an empty one).
  [[nodiscard]] static std::shared_ptr<LogSender> make(const Loggers& loggers);

  // A snapshot of the members.
  [[nodiscard]] Loggers loggers() const;
  // Adds `logger` at the end.
  void append(std::shared_ptr<LogSender> logger);
  // Removes every occurrence of `logger` (by identity).
  void remove(const LogSender* logger);

  [[nodiscard]] bool isEnabled(LogLevel level) const override;
  void setUserID(std::optional<std::string> userID) override;
  void setUser(std::optional<LogUser> user) override;
  void setContainerID(std::optional<std::string> containerID) override;
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra& extra,
            std::string_view file, std::uint32_t line, std::string_view function) override;

 private:
  using Snapshot = std::shared_ptr<const Loggers>;
  [[nodiscard]] Snapshot snapshot() const;

  mutable Lock lock;
  Snapshot _loggers;
};

}  // namespace lx::foundation
