#pragma once

// The length of a half-open range of typed offsets, as an offset of the same view: the
// range of UTF-16 offsets 3..<10 has the UTF-16 length 7, an empty range 0.

#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::foundation {

template <IndexOffsetProtocol O>
[[nodiscard]] constexpr O length(const Range<O>& range) {
  return O(range.lowerBound.distance(range.upperBound));
}

}  // namespace lx::foundation
