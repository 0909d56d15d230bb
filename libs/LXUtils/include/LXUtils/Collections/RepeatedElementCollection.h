#pragma once

// One element repeated a given number of times, as a collection.
//
// Guarantees:
// - A value that stores the element once, whatever the count; the count is never negative
//   (a count below 1 is stored as 0).
// - Reading at any position gives the element, unchecked. Stepping from a position at or past
//   the count is a programming error that stops the process.
//
//   RepeatedElementCollection<int> retries(5, 3);   // 5, 5, 5

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::utils {

template <class Element>
class RepeatedElementCollection {
 public:
  class Iterator;

  RepeatedElementCollection(Element repeating, std::int64_t count)
      : element_(std::move(repeating)), count_(count < 1 ? 0 : count) {}

  [[nodiscard]] const Element& element() const { return element_; }
  [[nodiscard]] std::int64_t count() const { return count_; }
  [[nodiscard]] bool isEmpty() const { return count_ == 0; }

  [[nodiscard]] std::int64_t startIndex() const { return 0; }
  [[nodiscard]] std::int64_t endIndex() const { return count_; }

  // The element, at every position.
  [[nodiscard]] const Element& operator[](std::int64_t /*position*/) const { return element_; }

  [[nodiscard]] std::int64_t indexAfter(std::int64_t position) const {
    if (position >= count_) foundation::fatalError("RepeatedElementCollection index after the end");
    return position + 1;
  }

  [[nodiscard]] Iterator begin() const { return Iterator(this, startIndex()); }
  [[nodiscard]] Iterator end() const { return Iterator(this, endIndex()); }

  // A forward iterator over positions; each step is checked as indexAfter() checks it. The
  // collection must outlive it.
  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::forward_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using reference = const Element&;
    using pointer = const Element*;

    Iterator() = default;

    reference operator*() const { return (*collection_)[position_]; }
    pointer operator->() const { return &**this; }
    Iterator& operator++() {
      position_ = collection_->indexAfter(position_);
      return *this;
    }
    Iterator operator++(int) {
      Iterator copy = *this;
      ++*this;
      return copy;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.position_ == b.position_; }

   private:
    friend class RepeatedElementCollection;
    Iterator(const RepeatedElementCollection* collection, std::int64_t position)
        : collection_(collection), position_(position) {}

    const RepeatedElementCollection* collection_ = nullptr;
    std::int64_t position_ = 0;
  };

 private:
  Element element_;
  std::int64_t count_;
};

}  // namespace lx::utils
