#pragma once

// The definitions of GenericDelta's slice, invert and eachLine (declared in Delta.h, which
// includes this file at its end; include Delta.h, not this).
//
// Guarantees:
// - None of them changes the receiver or the base.
// - A cut that falls between the two halves of a surrogate pair loses no text: the iterator
//   logs it under "System", and slice and invert give no delta at all (std::nullopt, the form
//   compose and transform share) instead of a shortened one; eachLine stops there without
//   handing out the line it was collecting. An operation of negative count (only a delta built
//   from a list can hold one) gives no delta either.
// - eachLine calls the body on the calling thread, in line order; the body's failure (a failed
//   Result or a thrown Error) ends the walk and is returned.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/AttributeAlgebra.h"
#include "RichDelta/Delta.h"
#include "RichDelta/DeltaComposeTransform.h"
#include "RichDelta/OperationIterator.h"

namespace lx::delta {

namespace detail {

// Walks a base document forward for invert: positions only grow, so one iterator serves all
// the slices that invert takes, in order.
template <class Traits>
class ForwardSlicer {
 public:
  using Operation = GenericOperation<Traits>;

  explicit ForwardSlicer(const std::vector<Operation>& operations) : iterator_(operations) {}

  // Calls `each` with the pieces between `from` and `to` (what base.slice(from, to) holds);
  // false when a cut failed.
  template <class Each>
  bool slice(IndexOffset from, IndexOffset to, Each&& each) {
    while (position_ < to && iterator_.hasNext()) {
      const bool skipping = position_ < from;
      std::optional<Operation> piece = iterator_.next(skipping ? from - position_ : to - position_);
      if (!piece || piece->length() < IndexOffset()) return false;
      position_ = cappedPositionSum(position_, piece->length());
      if (!skipping) each(std::move(*piece));
    }
    return true;
  }

 private:
  OperationIterator<Traits> iterator_;
  IndexOffset position_;
};

// Calls a line body and reads its answer: a body returns bool or Result<bool>; a thrown Error
// counts as a failure.
template <class Traits, class Body>
foundation::Result<bool> callLineBody(Body& body, std::int64_t lineNumber, const GenericDelta<Traits>& line,
                                      const std::optional<Attributes>& attributes) {
  return foundation::Result<bool>::materializeAsResult([&]() -> bool {
    if constexpr (foundation::ResultProtocol<std::invoke_result_t<Body&, std::int64_t, const GenericDelta<Traits>&,
                                                                  const std::optional<Attributes>&>>) {
      return body(lineNumber, line, attributes).get();
    } else {
      return static_cast<bool>(body(lineNumber, line, attributes));
    }
  });
}

}  // namespace detail

template <class Traits>
std::optional<GenericDelta<Traits>> GenericDelta<Traits>::slice(IndexOffset from, IndexOffset to) const {
  std::vector<Operation> pieces;
  OperationIterator<Traits> iterator(operations_);
  IndexOffset position;
  while (position < to && iterator.hasNext()) {
    if (position < from) {
      std::optional<Operation> piece = iterator.next(from - position);
      if (!piece || piece->length() < IndexOffset()) return std::nullopt;
      position = detail::cappedPositionSum(position, piece->length());
    } else {
      std::optional<Operation> piece = iterator.next(to - position);
      if (!piece || piece->length() < IndexOffset()) return std::nullopt;
      position = detail::cappedPositionSum(position, piece->length());
      pieces.push_back(std::move(*piece));
    }
  }
  return GenericDelta(std::move(pieces));
}

template <class Traits>
std::optional<GenericDelta<Traits>> GenericDelta<Traits>::invert(const GenericDelta& base) const {
  GenericDelta inverse;
  detail::ForwardSlicer<Traits> baseSlicer(base.operations_);
  IndexOffset basePosition;
  for (const Operation& operation : operations_) {
    if (operation.count() < IndexOffset()) return std::nullopt;
    switch (operation.type()) {
      case OperationType::insert:
        inverse.delete_(operation.length());
        break;
      case OperationType::delete_: {
        const IndexOffset end = detail::cappedPositionSum(basePosition, operation.count());
        const bool cut = baseSlicer.slice(basePosition, end, [&](Operation piece) { inverse.push(std::move(piece)); });
        if (!cut) return std::nullopt;
        basePosition = end;
        break;
      }
      case OperationType::retain: {
        const IndexOffset end = detail::cappedPositionSum(basePosition, operation.count());
        if (isEmpty(operation.attributes())) {
          inverse.retain(operation.count());
        } else {
          const bool cut = baseSlicer.slice(basePosition, end, [&](const Operation& piece) {
            inverse.retain(piece.length(), inverted(operation.attributes(), piece.attributes()));
          });
          if (!cut) return std::nullopt;
        }
        basePosition = end;
        break;
      }
    }
  }
  inverse.chopInPlace();
  return inverse;
}

template <class Traits>
template <class Body>
foundation::Result<void> GenericDelta<Traits>::eachLine(std::u16string_view separator, Body&& body) const {
  const auto separatorLength = IndexOffset(static_cast<std::int64_t>(separator.size()));
  OperationIterator<Traits> iterator(operations_);
  GenericDelta line;
  std::int64_t lineNumber = 0;
  while (iterator.hasNext()) {
    const Operation& current = *iterator.peek();
    if (!current.isInsert()) return {};
    const std::u16string* text = current.text();
    if (!text) {
      line.push(*iterator.next());
      continue;
    }
    const auto restLength = static_cast<std::size_t>(iterator.peekLength().rawValue());
    if (restLength == 0) {
      // An empty insert (only decoded JSON holds one) hands out nothing and ends no line.
      (void)iterator.next();
      continue;
    }
    const std::u16string_view rest = std::u16string_view(*text).substr(text->size() - restLength);
    // An empty separator never occurs, so that the walk always moves on.
    std::size_t distance = separator.empty() ? std::u16string_view::npos : rest.find(separator);
    if (distance == std::u16string_view::npos) distance = rest.size();
    if (distance >= 1) {
      std::optional<Operation> piece = iterator.next(IndexOffset(static_cast<std::int64_t>(distance)));
      if (!piece) return {};
      line.push(std::move(*piece));
      continue;
    }
    std::optional<Operation> separatorPiece = iterator.next(separatorLength);
    if (iterator.failedCut()) return {};
    const std::optional<Attributes> attributes = separatorPiece ? separatorPiece->attributes() : std::nullopt;
    const bool goOn = LX_TRY(detail::callLineBody<Traits>(body, lineNumber, line, attributes));
    if (!goOn) return {};
    ++lineNumber;
    line = GenericDelta();
  }
  if (!iterator.failedCut() && line.length() >= IndexOffset(1)) {
    (void)LX_TRY(detail::callLineBody<Traits>(body, lineNumber, line, std::nullopt));
  }
  return {};
}

}  // namespace lx::delta
