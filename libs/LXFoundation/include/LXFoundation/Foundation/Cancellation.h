#pragma once

// Cancellation: one side cancels, the other asks whether it has been cancelled.
//
// Guarantees:
// - A source and its token share one flag. It starts false and becomes true once, by
//   cancel() or by the end of the source; it never returns to false.
// - The flag is read and written under a lock: cancel(), and the end of the source, may
//   happen on any thread while other threads read the token.
// - A token never cancels anything itself; it may outlive its source and then reads as
//   cancelled.
//
//   auto source = std::make_shared<CancellationSource>();
//   queue.async([token = source->token()] {
//     while (work()) {
//       if (token.isCancelled()) return;
//     }
//   });

#include <memory>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Protected.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// The flag that a source and its token share.
class CancellationFlag {
 public:
  CancellationFlag() = default;
  CancellationFlag(const CancellationFlag&) = delete;
  CancellationFlag& operator=(const CancellationFlag&) = delete;

  [[nodiscard]] bool isCancelled() const { return isCancelledValue_.wrappedValue(); }
  void cancel() { isCancelledValue_.setWrappedValue(true); }

 private:
  Protected<bool> isCancelledValue_{false};
};

// The reading side. Copies read the same flag.
class CancellationToken {
 public:
  // The error of throwIfCancelled(). Any two values are equal.
  class Error final : public CaseError {
   public:
    enum class Case { operationCancelled };
    static const Error operationCancelled;

    explicit Error(Case value = Case::operationCancelled);
  };

  explicit CancellationToken(std::shared_ptr<const CancellationFlag> flag) : flag_(std::move(flag)) {}

  [[nodiscard]] bool isCancelled() const { return flag_->isCancelled(); }
  // A failure with Error::operationCancelled once the flag is set; a success before.
  [[nodiscard]] Result<void> throwIfCancelled() const;

 private:
  std::shared_ptr<const CancellationFlag> flag_;
};

// The cancelling side. Ending the source cancels its token.
class CancellationSource {
 public:
  CancellationSource();
  ~CancellationSource();
  CancellationSource(const CancellationSource&) = delete;
  CancellationSource& operator=(const CancellationSource&) = delete;

  // The one token of this source.
  [[nodiscard]] const CancellationToken& token() const { return token_; }
  // Sets the flag; again changes nothing.
  void cancel() { flag_->cancel(); }
  // Does nothing: a callback that captures the source and calls this keeps the token
  // uncancelled for as long as the callback lives.
  void keepAlive() const {}

 private:
  std::shared_ptr<CancellationFlag> flag_;
  CancellationToken token_;
};

}  // namespace lx::foundation
