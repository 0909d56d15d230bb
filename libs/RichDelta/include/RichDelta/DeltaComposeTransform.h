#pragma once

// Definitions of GenericDelta's composition, transformation and position mapping, declared in
// "RichDelta/Delta.h" (which includes this file; include Delta.h, not this).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "RichDelta/AttributeAlgebra.h"
#include "RichDelta/Delta.h"
#include "RichDelta/OperationIterator.h"

namespace lx::delta {

namespace detail {
inline const std::optional<Attributes> kAbsentAttributes;

// lx::delta::compose(a, b, keepNil), with the cases where the result is one side whole decided
// here from the key masks.
[[nodiscard]] inline std::optional<Attributes> composeAttributes(const std::optional<Attributes>& a,
                                                                 const std::optional<Attributes>& b, bool keepNil) {
  const std::uint16_t aKeys = a ? a->keyMask() : 0;
  const std::uint16_t aAbsent = a ? a->absentValueMask() : 0;
  const std::uint16_t bKeys = b ? b->keyMask() : 0;
  if (bKeys == 0) {
    if (aAbsent == 0) return aKeys != 0 ? a : std::nullopt;
  } else if (keepNil || b->absentValueMask() == 0) {
    if ((aKeys & static_cast<std::uint16_t>(~aAbsent) & static_cast<std::uint16_t>(~bKeys)) == 0) return b;
  }
  return lx::delta::compose(a, b, keepNil);
}

// lx::delta::transform(a, b, priority), with the cases where the result is `b` decided here.
[[nodiscard]] inline std::optional<Attributes> transformAttributes(const std::optional<Attributes>& a,
                                                                   const std::optional<Attributes>& b, bool priority) {
  if (!b) return std::nullopt;
  if (!a || !priority) return b;
  if ((a->keyMask() & b->keyMask()) == 0) return b->isEmpty() ? std::nullopt : b;
  return lx::delta::transform(a, b, priority);
}

// a + b, or IndexOffset::max() when the sum would leave the signed 64-bit range upwards.
[[nodiscard]] inline IndexOffset cappedPositionSum(IndexOffset a, IndexOffset b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a.rawValue(), b.rawValue(), &sum)) return b.rawValue() > 0 ? IndexOffset::max() : IndexOffset::min();
  return IndexOffset(sum);
}

}  // namespace detail

template <class Traits>
std::optional<GenericDelta<Traits>> GenericDelta<Traits>::compose(const GenericDelta& other) const {
  return composing(*this, other);
}

template <class Traits>
template <class Self>
std::optional<GenericDelta<Traits>> GenericDelta<Traits>::composing(Self& self, const GenericDelta& other) {
  // A receiver given as a mutable delta is used up: its operations are moved, not copied.
  constexpr bool consumes = !std::is_const_v<Self>;
  auto take = [](auto& operation) -> decltype(auto) {
    if constexpr (consumes) {
      return std::move(operation);
    } else {
      return static_cast<const Operation&>(operation);
    }
  };
  auto& ops = self.operations_;
  OperationIterator<Traits> b(other.operations_);
  std::vector<Operation> copied;
  std::size_t start = 0;

  // A plain leading retain of B passes over A's inserts: they are copied as they are (what A's
  // iterator would hand out whole).
  if (const Operation* first = b.peek(); first && first->isRetain() && isEmpty(first->attributes())) {
    const IndexOffset n = first->count();
    IndexOffset left = n;
    copied.reserve(ops.size() + other.operations_.size());
    while (start < ops.size() && ops[start].isInsert() && ops[start].length() <= left) {
      left -= ops[start].length();
      copied.push_back(take(ops[start]));
      ++start;
    }
    if (n - left >= IndexOffset(1) && !b.next(n - left)) return std::nullopt;
  }
  OperationIterator<Traits> a(ops, start);

  GenericDelta result(std::move(copied));
  result.operations_.reserve(ops.size() + other.operations_.size());
  for (;;) {
    const IndexOffset aLength = a.peekLength();
    const IndexOffset bLength = b.peekLength();
    if (aLength == IndexOffset::max() && bLength == IndexOffset::max()) break;  // neither hasNext()
    const Operation* aOperation = a.peek();
    const Operation* bOperation = b.peek();
    if (bOperation && bOperation->isInsert()) {
      std::optional<Operation> piece = b.next();
      if (!piece) return std::nullopt;
      if (piece->length() != IndexOffset()) result.push(std::move(*piece));
      continue;
    }
    if (aOperation && aOperation->isDelete()) {
      std::optional<Operation> piece = a.next();
      if (!piece) return std::nullopt;
      if (piece->length() != IndexOffset()) result.push(std::move(*piece));
      continue;
    }
    const IndexOffset pieceLength = std::min(aLength, bLength);
    if (pieceLength < IndexOffset()) return std::nullopt;  // a negative count
    if (pieceLength == IndexOffset()) {
      // Operations of length 0 change nothing; a piece of 0 units of an embedded object would
      // otherwise hand the object out twice.
      if (aLength == IndexOffset()) (void)a.next();
      if (bLength == IndexOffset()) (void)b.next();
      continue;
    }
    // Only the content of an insert of A is copied; the pieces are read where they stand.
    const bool bDeletes = bOperation && bOperation->isDelete();
    const bool aInserts = aOperation && aOperation->isInsert();
    std::optional<Content> aContent;
    if (aInserts && !bDeletes) {
      const auto from = static_cast<std::size_t>(a.offset().rawValue());
      if (!a.advance(pieceLength)) return std::nullopt;
      if (const std::u16string* text = aOperation->text()) {
        aContent = Content::text(text->substr(from, static_cast<std::size_t>(pieceLength.rawValue())));
      } else {
        aContent = *aOperation->content();
      }
    } else if (aOperation && !a.advance(pieceLength)) {
      return std::nullopt;
    }
    if (bOperation && !b.advance(pieceLength)) return std::nullopt;

    if (!bOperation || bOperation->isRetain()) {
      const bool keepNil = !aOperation || aOperation->isRetain();
      const std::optional<Attributes>& aAttributes = aOperation ? aOperation->attributes() : detail::kAbsentAttributes;
      const std::optional<Attributes>& bAttributes = bOperation ? bOperation->attributes() : detail::kAbsentAttributes;
      std::optional<Attributes> attributes = detail::composeAttributes(aAttributes, bAttributes, keepNil);
      Operation built = aContent ? Operation::insert(std::move(*aContent), std::move(attributes))
                                 : Operation::retain(pieceLength, std::move(attributes));
      if (b.hasNext()) {
        result.push(std::move(built));
        continue;
      }
      // Early finish: once B has run out and the built operation stands last, the rest of A is
      // appended as it is.
      const Operation kept = built;
      result.push(std::move(built));
      if (result.operations_.back() == kept) {
        // concat() and chop(), in place: the current operation's remainder goes through push.
        if (a.hasNext()) {
          auto index = static_cast<std::size_t>(a.index());
          if (a.offset() != IndexOffset()) {
            std::optional<Operation> piece = a.next();
            if (!piece) return std::nullopt;
            result.push(std::move(*piece));
          } else {
            result.push(take(ops[index]));
          }
          for (++index; index < ops.size(); ++index) result.operations_.push_back(take(ops[index]));
        }
        result.chopInPlace();
        return result;
      }
      continue;
    }
    // B's piece is a delete: it removes a retained run, or cancels an inserted one.
    if (!aOperation || aOperation->isRetain()) result.push(Operation::delete_(pieceLength));
  }
  result.chopInPlace();
  return result;
}

template <class Traits>
std::optional<GenericDelta<Traits>> GenericDelta<Traits>::compose(std::span<const GenericDelta> others) const
  requires std::same_as<Traits, DeltaTraitsStandard>
{
  GenericDelta current = *this;
  for (const GenericDelta& other : others) {
    std::optional<GenericDelta> next = composing(current, other);  // uses up `current`
    if (!next) return std::nullopt;
    current = std::move(*next);
  }
  return current;
}

template <class Traits>
std::optional<GenericDelta<Traits>> GenericDelta<Traits>::transform(const GenericDelta& other, bool priority) const {
  OperationIterator<Traits> a(operations_);
  OperationIterator<Traits> b(other.operations_);
  GenericDelta result;
  result.operations_.reserve(operations_.size() + other.operations_.size());
  while (a.hasNext() || b.hasNext()) {
    const bool bIsInsert = b.peek() && b.peek()->isInsert();
    if (a.peek() && a.peek()->isInsert() && (priority || !bIsInsert)) {
      const IndexOffset length = a.peekLength();
      if (!a.advance()) return std::nullopt;
      result.retain(length);
      continue;
    }
    if (bIsInsert) {
      std::optional<Operation> piece = b.next();
      if (!piece) return std::nullopt;
      result.push(std::move(*piece));
      continue;
    }
    const IndexOffset pieceLength = std::min(a.peekLength(), b.peekLength());
    if (pieceLength < IndexOffset()) return std::nullopt;  // a negative count
    if (pieceLength == IndexOffset()) {
      // Operations of length 0 change nothing.
      if (a.peekLength() == IndexOffset()) (void)a.next();
      if (b.peekLength() == IndexOffset()) (void)b.next();
      continue;
    }
    // Neither side is an insert here: the pieces are read where they stand.
    const Operation* aOperation = a.peek();
    const Operation* bOperation = b.peek();
    if (aOperation && !a.advance(pieceLength)) return std::nullopt;
    if (bOperation && !b.advance(pieceLength)) return std::nullopt;

    if (aOperation && aOperation->isDelete()) continue;
    if (bOperation && bOperation->isDelete()) {
      result.push(Operation::delete_(pieceLength, bOperation->attributes()));
      continue;
    }
    std::optional<Attributes> attributes;
    if (bOperation) {
      attributes = detail::transformAttributes(aOperation ? aOperation->attributes() : detail::kAbsentAttributes,
                                               bOperation->attributes(), priority);
    }
    result.retain(pieceLength, std::move(attributes));
  }
  result.chopInPlace();
  return result;
}

template <class Traits>
IndexOffset GenericDelta<Traits>::transformCursorPosition(IndexOffset index, bool priority) const {
  IndexOffset walked;
  IndexOffset result = index;
  for (const Operation& operation : operations_) {
    if (walked > result) break;
    const IndexOffset length = operation.length();
    switch (operation.type()) {
      case OperationType::delete_:
        result -= std::min(length, result - walked);
        break;
      case OperationType::insert:
        if (walked < result || !priority) result = detail::cappedPositionSum(result, length);
        walked = detail::cappedPositionSum(walked, length);
        break;
      case OperationType::retain:
        walked = detail::cappedPositionSum(walked, length);
        break;
    }
  }
  return result;
}

template <class Traits>
std::optional<IndexOffset> GenericDelta<Traits>::transformTextPosition(IndexOffset index) const {
  IndexOffset walked;
  IndexOffset result = index;
  for (const Operation& operation : operations_) {
    if (walked > result) break;
    const IndexOffset length = operation.length();
    switch (operation.type()) {
      case OperationType::delete_:
        if (result < detail::cappedPositionSum(walked, length)) return std::nullopt;
        result -= std::min(length, result - walked);
        break;
      case OperationType::insert:
        result = detail::cappedPositionSum(result, length);
        walked = detail::cappedPositionSum(walked, length);
        break;
      case OperationType::retain:
        walked = detail::cappedPositionSum(walked, length);
        break;
    }
  }
  return result;
}

template <class Traits>
std::optional<foundation::Range<IndexOffset>> GenericDelta<Traits>::transform(foundation::Range<IndexOffset> range) const
  requires std::same_as<Traits, DeltaTraitsStandard>
{
  const IndexOffset lower = transformCursorPosition(range.lowerBound, false);
  const IndexOffset upper = transformCursorPosition(range.upperBound, false);
  std::int64_t before = 0;
  std::int64_t after = 0;
  if (__builtin_sub_overflow(range.upperBound.rawValue(), range.lowerBound.rawValue(), &before) ||
      __builtin_sub_overflow(upper.rawValue(), lower.rawValue(), &after) || before != after) {
    return std::nullopt;
  }
  return foundation::Range<IndexOffset>(lower, upper);
}

}  // namespace lx::delta
