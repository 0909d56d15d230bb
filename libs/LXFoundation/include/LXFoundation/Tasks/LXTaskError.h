#pragma once

// LXTaskError: why a task of the task family failed on its own account (as opposed to the
// errors its body raised). Equal by case; the code is the case's position.

#include "LXFoundation/Foundation/Error.h"

namespace lx::foundation {

class LXTaskError final : public CaseError {
 public:
  enum class Case {
    cancelled,         // cancelled before its body ran, or throwIfCancelled() after a cancel
    notImplemented,    // a synchronous task whose subclass gave no execute()
    ownerDeallocated,  // the owner of a producing weak-owner continuation was gone
    noResult,          // analyze() was given neither a value nor an error
  };

  static const LXTaskError cancelled;
  static const LXTaskError notImplemented;
  static const LXTaskError ownerDeallocated;
  static const LXTaskError noResult;

  LXTaskError(Case value);  // NOLINT(google-explicit-constructor): cases convert

  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }
};

// Whether `error` is LXTaskError::cancelled.
[[nodiscard]] bool isCancelledTaskError(const Error& error);

}  // namespace lx::foundation
