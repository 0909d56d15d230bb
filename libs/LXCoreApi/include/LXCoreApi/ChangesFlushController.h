#pragma once

// Whether typed changes go to the checking service at once or wait for more keystrokes.
//
// - A list of two or more changes, or a forced immediate check, always flushes; no changes
//   never do.
// - One change flushes when it deletes exactly one character, or when its whole text is one
//   of the controller's flush characters. The DLP controller also flushes a single change of
//   ten or more characters. Characters are grapheme clusters.
// - Controllers hold no state beyond `sendDelay`; they are used on one thread.

#include <string>
#include <vector>

#include "LXCoreApi/backend/Change.h"

namespace lx::coreapi {

class ChangesFlushController {
 public:
  virtual ~ChangesFlushController() = default;
  [[nodiscard]] virtual bool shouldFlush(const std::vector<Change>& changes, bool forceImmediateCheck) const = 0;
};

// How long the revision plugin waits before sending queued changes.
class RevisionFlushStrategy {
 public:
  virtual ~RevisionFlushStrategy() = default;
  // Seconds.
  [[nodiscard]] virtual double sendDelay() const = 0;
  // Seconds to wait before sending `changes`.
  [[nodiscard]] virtual double flushDelay(const std::vector<Change>& changes) const = 0;
};

class DefaultChangesFlushController final : public ChangesFlushController, public RevisionFlushStrategy {
 public:
  DefaultChangesFlushController() = default;

  [[nodiscard]] bool shouldFlush(const std::vector<Change>& changes, bool forceImmediateCheck) const override;
  [[nodiscard]] double sendDelay() const override { return sendDelay_; }
  void setSendDelay(double seconds) { sendDelay_ = seconds; }
  // Always 0.
  [[nodiscard]] double flushDelay(const std::vector<Change>& changes) const override;

 private:
  // " ", ",", ".", "?", "!", "\n".
  const std::vector<std::u16string> flushTriggeringCharacters_{u" ", u",", u".", u"?", u"!", u"\n"};
  double sendDelay_ = 1.5;
};

class DlpChangesFlushController final : public ChangesFlushController, public RevisionFlushStrategy {
 public:
  DlpChangesFlushController() = default;

  [[nodiscard]] bool shouldFlush(const std::vector<Change>& changes, bool forceImmediateCheck) const override;
  [[nodiscard]] double sendDelay() const override { return sendDelay_; }
  void setSendDelay(double seconds) { sendDelay_ = seconds; }
  // 0 when the changes flush by themselves, else sendDelay().
  [[nodiscard]] double flushDelay(const std::vector<Change>& changes) const override;

 private:
  // No full stop here: sentences end without a flush under DLP.
  const std::vector<std::u16string> flushTriggeringCharacters_{u" ", u",", u"?", u"!", u"\n", u"\t", u"\r", u";"};
  const std::int64_t bigTextChunkCharCount_ = 10;
  double sendDelay_ = 4.0;
};

// How the facade sends changes: typed changes (with the flag handed to shouldFlush) or the
// session's initial text.
struct CAPISendChangesStrategy {
  enum class Case { default_, initialText };
  Case value = Case::default_;
  bool forceImmediateCheck = false;

  [[nodiscard]] static CAPISendChangesStrategy default_(bool forceImmediateCheck) {
    return {Case::default_, forceImmediateCheck};
  }
  [[nodiscard]] static CAPISendChangesStrategy initialText() { return {Case::initialText, false}; }

  friend bool operator==(const CAPISendChangesStrategy&, const CAPISendChangesStrategy&) = default;
};

}  // namespace lx::coreapi
