#pragma once

// OperationIterator: walks a list of operations in pieces of a requested UTF-16 length.
//
// Guarantees:
// - Past the end, peekLength() is IndexOffset::max() (an endless retain) and next() gives none.
// - Embedded objects are never cut: a piece of one is the whole object.
// - A text cut inside a surrogate pair makes no text: next() logs an ERROR under "System",
//   returns none, and sets failedCut() so that callers can tell the failure from the end and
//   stop instead of losing the text silently. A negative maximum is refused the same way
//   (logged, none, nothing moves, failedCut() set).
// - The operations are never changed.
//
//   OperationIterator<DeltaTraitsStandard> it(delta.operations());
//   while (it.hasNext()) auto piece = it.next(IndexOffset(2));

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RichDelta/Operation.h"

namespace lx::delta {

namespace detail {
void logFailedTextCut();
void logNegativeMaxLength(IndexOffset maxLength);
}  // namespace detail

template <class Traits>
class OperationIterator {
 public:
  using Operation = GenericOperation<Traits>;
  using Content = GenericContent<Traits>;

  explicit OperationIterator(std::vector<Operation> operations) : operations_(std::move(operations)) {}

  [[nodiscard]] const std::vector<Operation>& operations() const { return operations_; }
  [[nodiscard]] std::int64_t index() const { return index_; }
  [[nodiscard]] IndexOffset offset() const { return offset_; }
  // True once a piece could not be made (a cut inside a surrogate pair, a negative maximum).
  [[nodiscard]] bool failedCut() const { return failedCut_; }

  // The current operation whole, or null at the end.
  [[nodiscard]] const Operation* peek() const { return atEnd() ? nullptr : &operations_[currentIndex()]; }
  // Units still to hand out from the current operation; max() at the end.
  [[nodiscard]] IndexOffset peekLength() const {
    if (atEnd()) return IndexOffset::max();
    return operations_[currentIndex()].length() - offset_;
  }
  [[nodiscard]] bool hasNext() const { return peekLength() < IndexOffset::max(); }

  // The next piece of at most maxLength units (no maximum: the rest of the current operation).
  std::optional<Operation> next(std::optional<IndexOffset> maxLength = std::nullopt) {
    if (atEnd()) return std::nullopt;
    const IndexOffset limit = maxLength.value_or(IndexOffset::max());
    if (limit < IndexOffset()) {
      detail::logNegativeMaxLength(limit);
      failedCut_ = true;
      return std::nullopt;
    }
    const Operation& current = operations_[currentIndex()];
    const IndexOffset remaining = current.length() - offset_;
    const IndexOffset start = offset_;
    IndexOffset pieceLength;
    if (limit < remaining) {
      pieceLength = limit;
      offset_ += limit;
    } else {
      pieceLength = remaining;
      ++index_;
      offset_ = IndexOffset();
    }
    switch (current.type()) {
      case OperationType::delete_:
        return Operation::delete_(pieceLength, current.attributes());
      case OperationType::retain:
        return Operation::retain(pieceLength, current.attributes());
      case OperationType::insert:
        break;
    }
    const std::u16string* text = current.text();
    if (!text) return current;
    const auto from = static_cast<std::size_t>(start.rawValue());
    const auto count = static_cast<std::size_t>(pieceLength.rawValue());
    if (cutsSurrogatePair(*text, from) || cutsSurrogatePair(*text, from + count)) {
      detail::logFailedTextCut();
      failedCut_ = true;
      return std::nullopt;
    }
    return Operation::insert(Content::text(text->substr(from, count)), current.attributes());
  }

  // Everything not yet handed out, the current operation cut down to its remainder.
  std::vector<Operation> rest() {
    if (!hasNext()) return {};
    if (offset_ == IndexOffset()) {
      return std::vector<Operation>(operations_.begin() + static_cast<std::ptrdiff_t>(index_), operations_.end());
    }
    std::optional<Operation> piece = next();
    std::vector<Operation> result;
    if (piece) result.push_back(std::move(*piece));
    result.insert(result.end(), operations_.begin() + static_cast<std::ptrdiff_t>(index_), operations_.end());
    return result;
  }

 private:
  [[nodiscard]] bool atEnd() const { return index_ >= static_cast<std::int64_t>(operations_.size()); }
  [[nodiscard]] std::size_t currentIndex() const { return static_cast<std::size_t>(index_); }
  // Whether position lies between the two halves of a surrogate pair.
  static bool cutsSurrogatePair(const std::u16string& text, std::size_t position) {
    if (position == 0 || position >= text.size()) return false;
    const char16_t before = text[position - 1];
    const char16_t after = text[position];
    return before >= 0xD800 && before <= 0xDBFF && after >= 0xDC00 && after <= 0xDFFF;
  }

  std::vector<Operation> operations_;
  std::int64_t index_ = 0;
  IndexOffset offset_;
  bool failedCut_ = false;
};

}  // namespace lx::delta
