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
// - The operations are never changed. A list passed as an lvalue is borrowed, not copied: it
//   must outlive the iterator; a temporary list is kept by the iterator.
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

  // Walks a list it borrows: the list must outlive the iterator and stay unchanged meanwhile.
  explicit OperationIterator(const std::vector<Operation>& operations)
      : operations_(&operations), data_(operations.data()), size_(operations.size()) {}
  // Walks a list it keeps (a temporary list).
  explicit OperationIterator(std::vector<Operation>&& operations)
      : owned_(std::move(operations)), operations_(&owned_), data_(owned_.data()), size_(owned_.size()) {}
  // Walks a borrowed list from the operation at `start` on; index() counts from the list's front.
  OperationIterator(const std::vector<Operation>& operations, std::size_t start)
      : operations_(&operations),
        data_(operations.data()),
        size_(operations.size()),
        index_(static_cast<std::int64_t>(start)) {}

  OperationIterator(const OperationIterator& other) { *this = other; }
  OperationIterator(OperationIterator&& other) noexcept { *this = std::move(other); }
  OperationIterator& operator=(const OperationIterator& other) {
    if (this == &other) return *this;
    owned_ = other.owned_;
    operations_ = other.operations_ == &other.owned_ ? &owned_ : other.operations_;
    data_ = operations_->data();
    size_ = operations_->size();
    index_ = other.index_;
    offset_ = other.offset_;
    failedCut_ = other.failedCut_;
    return *this;
  }
  OperationIterator& operator=(OperationIterator&& other) noexcept {
    if (this == &other) return *this;
    const bool ownsList = other.operations_ == &other.owned_;
    owned_ = std::move(other.owned_);
    operations_ = ownsList ? &owned_ : other.operations_;
    data_ = operations_->data();
    size_ = operations_->size();
    if (ownsList) {
      other.data_ = other.owned_.data();
      other.size_ = other.owned_.size();
    }
    index_ = other.index_;
    offset_ = other.offset_;
    failedCut_ = other.failedCut_;
    return *this;
  }
  ~OperationIterator() = default;

  [[nodiscard]] const std::vector<Operation>& operations() const { return *operations_; }
  [[nodiscard]] std::int64_t index() const { return index_; }
  [[nodiscard]] IndexOffset offset() const { return offset_; }
  // True once a piece could not be made (a cut inside a surrogate pair, a negative maximum).
  [[nodiscard]] bool failedCut() const { return failedCut_; }

  // The current operation whole, or null at the end.
  [[nodiscard, gnu::always_inline]] const Operation* peek() const { return atEnd() ? nullptr : &data_[currentIndex()]; }
  // Units still to hand out from the current operation; max() at the end.
  [[nodiscard, gnu::always_inline]] IndexOffset peekLength() const {
    if (atEnd()) return IndexOffset::max();
    return data_[currentIndex()].length() - offset_;
  }
  [[nodiscard, gnu::always_inline]] bool hasNext() const { return peekLength() < IndexOffset::max(); }

  // The next piece of at most maxLength units (no maximum: the rest of the current operation).
  std::optional<Operation> next(std::optional<IndexOffset> maxLength = std::nullopt) {
    const std::optional<Cut> piece = cut(maxLength);
    if (!piece) return std::nullopt;
    const Operation& current = *piece->operation;
    switch (current.type()) {
      case OperationType::delete_:
        return Operation::delete_(piece->length, current.attributes());
      case OperationType::retain:
        return Operation::retain(piece->length, current.attributes());
      case OperationType::insert:
        break;
    }
    const std::u16string* text = current.text();
    if (!text) return current;
    return Operation::insert(Content::text(text->substr(static_cast<std::size_t>(piece->start.rawValue()),
                                                        static_cast<std::size_t>(piece->length.rawValue()))),
                             current.attributes());
  }

  // Everything not yet handed out, the current operation cut down to its remainder.
  std::vector<Operation> rest() {
    if (!hasNext()) return {};
    if (offset_ == IndexOffset()) {
      return std::vector<Operation>(operations_->begin() + static_cast<std::ptrdiff_t>(index_), operations_->end());
    }
    std::optional<Operation> piece = next();
    std::vector<Operation> result;
    if (piece) result.push_back(std::move(*piece));
    result.reserve(1 + operations_->size() - currentIndex());
    result.insert(result.end(), operations_->begin() + static_cast<std::ptrdiff_t>(index_), operations_->end());
    return result;
  }

 private:
  template <class>
  friend class GenericDelta;

  // next() without making the piece: moves on (or fails and logs) exactly as next() does;
  // false where next() gives none.
  bool advance(std::optional<IndexOffset> maxLength = std::nullopt) { return cut(maxLength).has_value(); }

  // Where the next piece lies in its operation.
  struct Cut {
    const Operation* operation;
    IndexOffset start;
    IndexOffset length;
  };

  // Moves past the next piece of at most maxLength units and tells where it lies; none (after
  // logging, with failedCut() set) for a negative maxLength or a cut inside a surrogate pair.
  std::optional<Cut> cut(std::optional<IndexOffset> maxLength) {
    if (atEnd()) return std::nullopt;
    const IndexOffset limit = maxLength.value_or(IndexOffset::max());
    if (limit < IndexOffset()) {
      detail::logNegativeMaxLength(limit);
      failedCut_ = true;
      return std::nullopt;
    }
    const Operation& current = data_[currentIndex()];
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
    if (const std::u16string* text = current.text()) {
      const auto from = static_cast<std::size_t>(start.rawValue());
      const auto count = static_cast<std::size_t>(pieceLength.rawValue());
      if (cutsSurrogatePair(*text, from) || cutsSurrogatePair(*text, from + count)) {
        detail::logFailedTextCut();
        failedCut_ = true;
        return std::nullopt;
      }
    }
    return Cut{&current, start, pieceLength};
  }

  [[nodiscard, gnu::always_inline]] bool atEnd() const { return index_ >= static_cast<std::int64_t>(size_); }
  [[nodiscard, gnu::always_inline]] std::size_t currentIndex() const { return static_cast<std::size_t>(index_); }
  // Whether position lies between the two halves of a surrogate pair.
  static bool cutsSurrogatePair(const std::u16string& text, std::size_t position) {
    if (position == 0 || position >= text.size()) return false;
    const char16_t before = text[position - 1];
    const char16_t after = text[position];
    return before >= 0xD800 && before <= 0xDBFF && after >= 0xDC00 && after <= 0xDFFF;
  }

  std::vector<Operation> owned_;
  const std::vector<Operation>* operations_ = &owned_;
  // The list's elements, read on every step.
  const Operation* data_ = nullptr;
  std::size_t size_ = 0;
  std::int64_t index_ = 0;
  IndexOffset offset_;
  bool failedCut_ = false;
};

}  // namespace lx::delta
