#include "LXCoreApi/ChangesFlushController.h"

#include <algorithm>

#include "LXFoundation/FoundationExtensions/StringViews.h"

namespace lx::coreapi {
namespace {

std::int64_t characterCount(const std::u16string& text) { return foundation::CharacterView(text).count(); }

// Steps shared by both controllers; the single-change rule is left to the caller.
std::optional<bool> sharedDecision(const std::vector<Change>& changes, bool forceImmediateCheck) {
  if (changes.empty()) return false;
  if (changes.size() > 1 || forceImmediateCheck) return true;
  return std::nullopt;
}

bool flushesAsSingleChange(const Change& change, const std::vector<std::u16string>& flushCharacters) {
  if (change.type == ChangeType::delete_ && characterCount(change.text) == 1) return true;
  return std::find(flushCharacters.begin(), flushCharacters.end(), change.text) != flushCharacters.end();
}

}  // namespace

bool DefaultChangesFlushController::shouldFlush(const std::vector<Change>& changes, bool forceImmediateCheck) const {
  if (auto decided = sharedDecision(changes, forceImmediateCheck)) return *decided;
  return flushesAsSingleChange(changes.front(), flushTriggeringCharacters_);
}

double DefaultChangesFlushController::flushDelay(const std::vector<Change>&) const { return 0; }

bool DlpChangesFlushController::shouldFlush(const std::vector<Change>& changes, bool forceImmediateCheck) const {
  if (auto decided = sharedDecision(changes, forceImmediateCheck)) return *decided;
  const Change& change = changes.front();
  return flushesAsSingleChange(change, flushTriggeringCharacters_) ||
         characterCount(change.text) >= bigTextChunkCharCount_;
}

double DlpChangesFlushController::flushDelay(const std::vector<Change>& changes) const {
  return shouldFlush(changes, false) ? 0 : sendDelay_;
}

}  // namespace lx::coreapi
