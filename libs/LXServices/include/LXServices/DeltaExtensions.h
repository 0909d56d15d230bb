#pragma once

// Small operations on document deltas and on ranges of UTF-16 offsets, for code that renders
// a document line by line.
//
// Guarantees:
// - Pure except the in-place builders retain()/insert(), which change only the given delta
//   (through its own building operations and merge rules).
// - eachLine() calls the body on the calling thread, in line order.
//
//   Delta d = inserting(Delta(), true, u"ab\ncd");
//   eachLine(d, Range(IndexOffset(3), IndexOffset(3)), u"\n", body);  // visits line 1 only

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Attributes.h"
#include "RichDelta/Delta.h"

namespace lx::services {

using OffsetRange = foundation::Range<delta::IndexOffset>;

// Appends a retain of `characters` with `attributes` when `condition` holds.
void retain(delta::Delta& delta, bool condition, delta::IndexOffset characters,
            std::optional<delta::Attributes> attributes = std::nullopt);
// The same on a copy; the unchanged delta when `condition` fails.
[[nodiscard]] delta::Delta retaining(const delta::Delta& delta, bool condition, delta::IndexOffset characters,
                                     std::optional<delta::Attributes> attributes = std::nullopt);
// Appends an insert of `text` with `attributes` when `condition` holds.
void insert(delta::Delta& delta, bool condition, std::u16string text, std::optional<delta::Attributes> attributes = std::nullopt);
// The same on a copy.
[[nodiscard]] delta::Delta inserting(const delta::Delta& delta, bool condition, std::u16string text,
                                     std::optional<delta::Attributes> attributes = std::nullopt);

// The length of the first operation when it is a retain without attributes (none or empty),
// else 0: {retain 3, insert "a"} -> 3; {retain 3 bold} -> 0.
[[nodiscard]] delta::IndexOffset cursorStart(const delta::Delta& delta);
// The sum of the delete counts.
[[nodiscard]] delta::IndexOffset deletedLength(const delta::Delta& delta);
// The sum of the insert lengths.
[[nodiscard]] delta::IndexOffset insertedLength(const delta::Delta& delta);

// notFound..<notFound: the range of no text (shared; readable and replaceable from any thread).
[[nodiscard]] OffsetRange invalidRange();
void setInvalidRange(OffsetRange range);

// body(lineIndex, lineRange, line, attributes) -> go on?
using LineInRangeBody =
    std::function<bool(std::int64_t, OffsetRange, const delta::Delta&, const std::optional<delta::Attributes>&)>;

// Walks the lines of `delta` split at `separator` that meet `range`: line 0 starts at 0, each
// later line one separator after the previous line's end, and a line ends at its start plus
// its change length. A line starting after range's upper bound ends the walk; a line ending
// before its lower bound is skipped, so a line that only touches the range is visited. A
// failure thrown by the body is returned.
//   {insert "ab\ncd"}, range 2..<2  ->  body(0, 0..<2, {insert "ab"}, none) only
foundation::Result<void> eachLine(const delta::Delta& delta, OffsetRange range, std::u16string_view separator,
                                  const LineInRangeBody& body);

}  // namespace lx::services
