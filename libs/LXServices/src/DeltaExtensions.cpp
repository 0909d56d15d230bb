#include "LXServices/DeltaExtensions.h"

#include <utility>

#include "LXFoundation/Tasks/Protected.h"

namespace lx::services {

using delta::Delta;
using delta::IndexOffset;

namespace {

foundation::Protected<OffsetRange>& invalidRangeStorage() {
  static auto* value =
      new foundation::Protected<OffsetRange>(OffsetRange(IndexOffset::notFound(), IndexOffset::notFound()));
  return *value;
}

// a + b, stopping at the largest offset instead of overflowing (lengths of a decoded delta
// may be huge).
IndexOffset saturatingSum(IndexOffset a, IndexOffset b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a.rawValue(), b.rawValue(), &sum)) return b.rawValue() < 0 ? IndexOffset::min() : IndexOffset::max();
  return IndexOffset(sum);
}

}  // namespace

void retain(Delta& delta, bool condition, IndexOffset characters, std::optional<delta::Attributes> attributes) {
  if (condition) delta.retain(characters, std::move(attributes));
}

Delta retaining(const Delta& delta, bool condition, IndexOffset characters, std::optional<delta::Attributes> attributes) {
  Delta copy = delta;
  retain(copy, condition, characters, std::move(attributes));
  return copy;
}

void insert(Delta& delta, bool condition, std::u16string text, std::optional<delta::Attributes> attributes) {
  if (condition) delta.insert(std::move(text), std::move(attributes));
}

Delta inserting(const Delta& delta, bool condition, std::u16string text, std::optional<delta::Attributes> attributes) {
  Delta copy = delta;
  insert(copy, condition, std::move(text), std::move(attributes));
  return copy;
}

IndexOffset cursorStart(const Delta& delta) {
  if (delta.operations().empty()) return IndexOffset();
  const auto& first = delta.operations().front();
  if (!first.isRetain() || !delta::isEmpty(first.attributes())) return IndexOffset();
  return first.length();
}

IndexOffset deletedLength(const Delta& delta) {
  IndexOffset sum;
  for (const auto& operation : delta.operations()) {
    if (operation.isDelete()) sum = saturatingSum(sum, operation.length());
  }
  return sum;
}

IndexOffset insertedLength(const Delta& delta) {
  IndexOffset sum;
  for (const auto& operation : delta.operations()) {
    if (operation.isInsert()) sum = saturatingSum(sum, operation.length());
  }
  return sum;
}

OffsetRange invalidRange() { return invalidRangeStorage().wrappedValue(); }

void setInvalidRange(OffsetRange range) { invalidRangeStorage().setWrappedValue(range); }

foundation::Result<void> eachLine(const Delta& delta, OffsetRange range, std::u16string_view separator,
                                  const LineInRangeBody& body) {
  const IndexOffset separatorLength(static_cast<std::int64_t>(separator.size()));
  IndexOffset start;
  return delta.eachLine(separator, [&](std::int64_t index, const Delta& line, const std::optional<delta::Attributes>& attributes) {
    if (start > range.upperBound) return false;
    const IndexOffset lineStart = start;
    const IndexOffset end = saturatingSum(lineStart, line.changeLength());
    start = saturatingSum(end, separatorLength);
    if (end < range.lowerBound) return true;
    return body(index, OffsetRange(lineStart, end), line, attributes);
  });
}

}  // namespace lx::services
