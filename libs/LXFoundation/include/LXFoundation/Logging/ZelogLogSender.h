#pragma once

// ZelogLogSender: posts log entries to the remote log collection service, one HTTPS POST
// of one JSON object per entry, with the identity of the program, the machine and, when
// known, the signed-in user.
//
// Guarantees:
// - send() and the identity calls only schedule work on the sender's serial queue
//   "com.lexivolta.sumologic" and return; the work runs in the order it was scheduled, so an
//   entry sent after setUser() carries the new user. Encoding, hashing and the request are
//   made there, never on the logging thread.
// - Entries with a SensitiveLogExtra payload carry no user id: instead the first 12
//   hexadecimal digits of SHA-256(container id + the payload type's salt), and their request
//   has the query parameter "extended=false". The raw container id is never sent.
// - Each entry is one request: headers "Origin" and "Content-Type:
//   application/json;charset=UTF-8", a 30 s time-out, tried once; responses are ignored.
// - Posts go only to an https endpoint (plain http only to 127.0.0.1 or localhost, for
//   local servers). Any other endpoint disables the sender: one warning on the system log,
//   and every entry is dropped.
// - Memory is bounded: at most 1024 entries wait on the queue and 256 encoded requests wait
//   for one of 4 transfers; an entry beyond either bound is dropped. Dropped entries
//   (bounds, an extra that cannot be encoded, such as one holding a NaN, a disabled
//   endpoint) are counted in droppedEntryCount(); nothing is reported to the caller.
// - Entries still queued when the sender is destroyed are lost.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/DispatchQueue.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

class ZelogLogSender final : public LogSender {
 public:
  // Bounds of the work the sender holds.
  static constexpr std::size_t maxQueuedEntries = 1024;
  static constexpr std::size_t maxTransfersInFlight = 4;
  static constexpr std::size_t maxWaitingRequests = 256;

  ZelogLogSender(std::string baseURL, std::string origin, std::string application, Logger::Environment environment,
                 std::string version, LogLevel minLogLevel);
  ~ZelogLogSender() override;
  ZelogLogSender(const ZelogLogSender&) = delete;
  ZelogLogSender& operator=(const ZelogLogSender&) = delete;

  [[nodiscard]] const std::string& baseURL() const;
  [[nodiscard]] const std::string& origin() const;
  [[nodiscard]] const std::string& application() const;
  [[nodiscard]] Logger::Environment environment() const;
  [[nodiscard]] const std::string& version() const;
  [[nodiscard]] LogLevel minLogLevel() const;
  // The machine's architecture, or "unknown".
  [[nodiscard]] const std::string& osArch() const;
  // "major.minor.patch" of the running system.
  [[nodiscard]] const std::string& osVersion() const;
  // How many entries were dropped (see above).
  [[nodiscard]] std::uint64_t droppedEntryCount() const;

  // At or above minLogLevel.
  [[nodiscard]] bool isEnabled(LogLevel level) const override;
  // Sets the user id and clears the user type.
  void setUserID(std::optional<std::string> userID) override;
  // Sets the user id and type (none clears both).
  void setUser(std::optional<LogUser> user) override;
  // Sets the container id and forgets the container hashes made so far.
  void setContainerID(std::optional<std::string> containerID) override;
  // Schedules the post of one entry. Does not ask isEnabled().
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra& extra,
            std::string_view file, std::uint32_t line, std::string_view function) override;

 private:
  class State;
  std::shared_ptr<State> state_;
  platform::foundation::DispatchQueue queue;
};

}  // namespace lx::foundation
