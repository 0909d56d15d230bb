#include "LXCoreApi/backend/ChangesetQueue.h"

#include <utility>

#include "LXFoundation/Logging/JSONLogExtra.h"

namespace lx::coreapi {

using foundation::JSONLogExtra;
using foundation::Logger;
using foundation::UTF16Offset;

std::string operationDescription(const Operation& operation) {
  return std::string(operation.kind == Operation::Kind::insert ? "insert" : "delete") + " at " +
         std::to_string(operation.pos.rawValue()) + ", " + std::to_string(operation.tlen.rawValue()) + " code units";
}

ChangesetQueue::ChangesetQueue() : logger_(Logger::Name::capi()) {
  revisions_.push_back(Revision{std::make_shared<Changeset>(std::vector<Operation>{}, 0), {}, {}});
}

void ChangesetQueue::add(const std::vector<Operation>& operations, OnSuccess onSuccess, OnFail onFail) {
  if (operations.empty()) return;
  std::int64_t length = expectedTextLength_.rawValue();
  for (const Operation& operation : operations) {
    const std::int64_t pos = operation.pos.rawValue();
    const std::int64_t tlen = operation.tlen.rawValue();
    const bool fits = operation.kind == Operation::Kind::insert
                          ? pos >= 0 && tlen >= 0 && pos <= length
                          : pos >= 0 && tlen >= 0 && tlen <= length - pos;
    if (!fits) {
      if (onFail) onFail("Validation failed: " + operationDescription(operation));
      return;
    }
    length += operation.kind == Operation::Kind::insert ? tlen : -tlen;
  }
  for (const Operation& operation : operations) commands_.push_back(Command{operation, nullptr, nullptr});
  commands_.back().onSuccess = std::move(onSuccess);
  commands_.back().onFail = std::move(onFail);
  expectedTextLength_ = UTF16Offset(length);
}

void ChangesetQueue::addMessage(Builder build, Completion completion) {
  commands_.push_back(Command{SendMessage{std::move(build), std::move(completion)}, nullptr, nullptr});
}

void ChangesetQueue::addRawMessage(Builder build, Completion completion) {
  commands_.push_back(Command{SendRawMessage{std::move(build), std::move(completion)}, nullptr, nullptr});
}

std::optional<ChangesetQueue::Message> ChangesetQueue::nextMessage(std::optional<UTF16Offset> limit) {
  return takeNext(limit);
}

std::optional<ChangesetQueue::Message> ChangesetQueue::takeNext(std::optional<UTF16Offset> limit) {
  if (commands_.empty()) return std::nullopt;
  const auto lastRevision = static_cast<std::int64_t>(revisions_.size()) - 1;
  if (auto* message = std::get_if<SendMessage>(&commands_.front().value)) {
    SendMessage taken = std::move(*message);
    commands_.erase(commands_.begin());
    return CapiMessage{taken.build(lastRevision), std::move(taken.completion)};
  }
  if (auto* raw = std::get_if<SendRawMessage>(&commands_.front().value)) {
    SendRawMessage taken = std::move(*raw);
    commands_.erase(commands_.begin());
    return CapiRawMessage{taken.build(lastRevision), std::move(taken.completion)};
  }
  std::size_t count = 0;
  std::int64_t total = 0;
  while (count < commands_.size()) {
    const auto* operation = std::get_if<Operation>(&commands_[count].value);
    if (!operation) break;
    if (limit && total + operation->tlen.rawValue() > limit->rawValue()) break;
    total += operation->tlen.rawValue();
    ++count;
  }
  if (count == 0) {
    const std::int64_t maxLength = limit ? limit->rawValue() : 0;
    logger_.error([&] { return Logger::Message("Failed limit allowed operations by " + std::to_string(maxLength)); },
                  [&] {
                    return std::make_shared<const JSONLogExtra>(nlohmann::json{{"maxChangeUTF16Length", maxLength}});
                  });
    return std::nullopt;
  }
  Revision revision;
  std::vector<Operation> operations;
  operations.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Command& command = commands_[i];
    operations.push_back(std::get<Operation>(command.value));
    if (command.onSuccess) revision.onSuccess.push_back(std::move(command.onSuccess));
    if (command.onFail) revision.onFail.push_back(std::move(command.onFail));
  }
  commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(count));
  revision.changeset =
      std::make_shared<Changeset>(std::move(operations), static_cast<std::int64_t>(revisions_.size()));
  revisions_.push_back(revision);
  return revision.changeset;
}

void ChangesetQueue::failPending(const std::string& reason) {
  (void)takeNext(std::nullopt);
  for (Revision& revision : revisions_) {
    auto callbacks = std::exchange(revision.onFail, {});
    revision.onSuccess.clear();
    for (const OnFail& onFail : callbacks) onFail(reason);
  }
  expectedTextLength_ = UTF16Offset(0);
}

void ChangesetQueue::acknowledge(std::int64_t rev, const FinishedMessage& res) {
  if (rev < 0 || rev >= static_cast<std::int64_t>(revisions_.size())) {
    logger_.error(
        [&] {
          return Logger::Message("Revision got to acknowledge " + std::to_string(rev) +
                                 " is greater than an array size: " + std::to_string(revisions_.size()));
        },
        [&] {
          return std::make_shared<const JSONLogExtra>(
              nlohmann::json{{"rev", rev}, {"revisions.count", revisions_.size()}});
        });
    return;
  }
  Revision& revision = revisions_[static_cast<std::size_t>(rev)];
  auto callbacks = std::exchange(revision.onSuccess, {});
  revision.onFail.clear();
  for (const OnSuccess& onSuccess : callbacks) onSuccess(res);
}

std::vector<Operation> ChangesetQueue::getChangesSince(std::int64_t rev) const {
  if (rev < 0 || rev >= static_cast<std::int64_t>(revisions_.size())) {
    logger_.error(
        [&] {
          return Logger::Message("Revision number " + std::to_string(rev) +
                                 " is greater or equal than total number of items " +
                                 std::to_string(revisions_.size()));
        },
        [&] {
          return std::make_shared<const JSONLogExtra>(
              nlohmann::json{{"rev", rev}, {"revisions.count", revisions_.size()}});
        });
    return {};
  }
  std::vector<Operation> result;
  for (auto i = static_cast<std::size_t>(rev) + 1; i < revisions_.size(); ++i) {
    const auto& operations = revisions_[i].changeset->operations;
    result.insert(result.end(), operations.begin(), operations.end());
  }
  for (const Command& command : commands_) {
    if (const auto* operation = std::get_if<Operation>(&command.value)) result.push_back(*operation);
  }
  return result;
}

}  // namespace lx::coreapi
