#pragma once

// The engine's outgoing queue: text operations waiting to go out as changesets, queued
// messages, and the revisions already sent with their callbacks.
//
// Guarantees:
// - add() checks every operation against the text length expected after the ones before
//   it; one that does not fit rejects the whole list ("Validation failed: " and the
//   operation's description, which never holds the user's text).
// - A new queue holds one empty revision, numbered 0; each changeset taken off the queue
//   becomes the next revision, numbered by the count of revisions before it.
// - Success and failure callbacks of a revision run at most once: acknowledging or failing
//   a revision empties both lists. Revision numbers out of range (also negative ones from
//   the service) are logged and change nothing.
// - Not thread-safe: the engine uses it on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/IncomingMessages.h"
#include "LXCoreApi/backend/Change.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coreapi {

class ChangesetQueue {
 public:
  // Called once a queued message was written (nothing) or could not be (the error).
  using Completion = std::function<void(const std::optional<foundation::Error>& error)>;
  // Builds a queued message's JSON from the number of the last revision created.
  using Builder = std::function<nlohmann::json(std::int64_t revision)>;
  using OnSuccess = std::function<void(const FinishedMessage&)>;
  using OnFail = std::function<void(const std::string&)>;

  struct SendMessage {
    Builder build;  // a record for the JSON encoder
    Completion completion;
  };
  struct SendRawMessage {
    Builder build;  // a raw JSON object
    Completion completion;
  };
  struct Command {
    std::variant<Operation, SendMessage, SendRawMessage> value;
    // Registered against the last command of one add() call.
    OnSuccess onSuccess;
    OnFail onFail;

    [[nodiscard]] bool isOperation() const { return std::holds_alternative<Operation>(value); }
  };

  struct CapiMessage {
    nlohmann::json record;
    Completion completion;
  };
  struct CapiRawMessage {
    nlohmann::json object;
    Completion completion;
  };
  using Message = std::variant<std::shared_ptr<Changeset>, CapiMessage, CapiRawMessage>;

  struct Revision {
    std::shared_ptr<Changeset> changeset;
    std::vector<OnSuccess> onSuccess;
    std::vector<OnFail> onFail;
  };

  ChangesetQueue();

  // Appends one command per operation, or nothing when one does not fit the text.
  void add(const std::vector<Operation>& operations, OnSuccess onSuccess = nullptr, OnFail onFail = nullptr);
  void addMessage(Builder build, Completion completion);
  void addRawMessage(Builder build, Completion completion);

  // Takes the next item off the queue: a queued message, or the leading operations whose
  // lengths add up to at most `limit` as a new revision's changeset.
  std::optional<Message> nextMessage(std::optional<foundation::UTF16Offset> limit);
  // Turns the leading operations into one more revision (or drops a queued message at the
  // head), fails every revision's callbacks with `reason` and expects an empty text.
  void failPending(const std::string& reason);
  // Runs the success callbacks of revision `rev` with `res`.
  void acknowledge(std::int64_t rev, const FinishedMessage& res);
  // The operations after revision `rev`, then those still waiting.
  [[nodiscard]] std::vector<Operation> getChangesSince(std::int64_t rev) const;

  [[nodiscard]] const std::vector<Command>& commands() const { return commands_; }
  [[nodiscard]] const std::vector<Revision>& revisions() const { return revisions_; }
  [[nodiscard]] foundation::UTF16Offset expectedTextLength() const { return expectedTextLength_; }

 private:
  std::optional<Message> takeNext(std::optional<foundation::UTF16Offset> limit);

  std::vector<Command> commands_;
  std::vector<Revision> revisions_;
  foundation::UTF16Offset expectedTextLength_{0};
  foundation::Logger logger_;
};

// "insert at 3, 2 code units" / "delete at 3, 2 code units": no text.
[[nodiscard]] std::string operationDescription(const Operation& operation);

}  // namespace lx::coreapi
