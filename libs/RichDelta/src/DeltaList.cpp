#include "RichDelta/DeltaList.h"

namespace lx::delta {

std::optional<Delta> squash(std::span<const Delta> deltas) { return Delta().compose(deltas); }

bool isNilOrEmpty(const std::optional<Delta>& delta) { return !delta || delta->isEmpty(); }

}  // namespace lx::delta
