#pragma once

// A doubly linked list with positional access, positional insertion and removal, and
// bidirectional iteration through indices.
//
// Guarantees:
// - count() and isEmpty() take constant time, append() takes constant time, and positional
//   operations walk from the nearer end (at most count() / 2 steps).
// - The list owns its first node, every node owns its successor and links back weakly, so
//   the structure has no ownership cycle. Releasing a list (or a node) frees its chain one
//   node at a time, without recursion: a list of any length is released in constant stack
//   depth. A node still held elsewhere (by an index or an iterator) stays alive with the
//   rest of its chain.
// - Positional reads and removals report misses as absent results.
// - An Index belongs to the list whose first node it was made with. Using an index with a
//   list whose first node is another one (an index of another list, or one kept across a
//   change of the first node), stepping past either end, or reading at the end position is
//   a programming error that stops the process.
// - No locking: one thread at a time uses a list.
//
//   LinkedList<int> list{1, 2, 3};
//   list.insert(0, 1);          // [1 ->0 ->2 ->3 ->]
//   list.removeValue(0);        // 1
//   *list[2];                   // 3

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::utils {

template <class Element>
class LinkedList {
  class Node;

 public:
  class Index;
  class Iterator;
  class IndexIterator;

  LinkedList() = default;
  // The values in array order.
  explicit LinkedList(std::vector<Element> values) {
    for (auto& value : values) append(std::move(value));
  }
  LinkedList(std::initializer_list<Element> values) {
    for (const auto& value : values) append(value);
  }
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;
  ~LinkedList() {
    // The head's destructor frees the chain; the tail is released last, after the chain
    // walk has let go of it.
    head_.reset();
    tail_.reset();
  }

  [[nodiscard]] std::int64_t count() const { return count_; }
  [[nodiscard]] bool isEmpty() const { return count_ == 0; }

  [[nodiscard]] std::optional<Element> firstValue() const {
    return head_ ? std::optional<Element>(head_->value) : std::nullopt;
  }
  [[nodiscard]] std::optional<Element> lastValue() const {
    return tail_ ? std::optional<Element>(tail_->value) : std::nullopt;
  }

  // Appends `value` at the end; gives back the stored value.
  const Element& append(Element value) {
    auto node = std::make_shared<Node>(std::move(value));
    node->previous = tail_;
    if (!head_) head_ = node;
    if (tail_) tail_->next = node;
    tail_ = std::move(node);
    ++count_;
    return tail_->value;
  }

  // Inserts `value` so that it stands at position `at`; a position at or past the end
  // appends. False, and no change, for a negative position.
  bool insert(Element value, std::int64_t at) {
    if (at < 0) return false;
    if (at >= count_) {
      append(std::move(value));
      return true;
    }
    const std::shared_ptr<Node> successor = nodeAt(at);
    if (!successor) return false;
    auto node = std::make_shared<Node>(std::move(value));
    std::shared_ptr<Node> predecessor = successor->previous.lock();
    node->next = successor;
    node->previous = predecessor;
    if (at == 0) head_ = node;
    if (predecessor) predecessor->next = node;
    successor->previous = node;
    ++count_;
    return true;
  }

  // Removes the value at position `at` and gives it; absent, and no change, for a position
  // outside the list.
  std::optional<Element> removeValue(std::int64_t at) {
    const std::shared_ptr<Node> removed = nodeAt(at);
    if (!removed) return std::nullopt;
    const std::shared_ptr<Node> predecessor = removed->previous.lock();
    if (at == 0) head_ = head_->next;
    if (at == count_ - 1) tail_ = tail_->previous.lock();
    if (predecessor) predecessor->next = removed->next;
    if (removed->next) removed->next->previous = removed->previous;
    --count_;
    // The removed node keeps its own links: an index that still holds it can step on.
    return removed->value;
  }

  // The value at position `at`, or absent.
  [[nodiscard]] std::optional<Element> operator[](std::int64_t at) const {
    const std::shared_ptr<Node> node = nodeAt(at);
    return node ? std::optional<Element>(node->value) : std::nullopt;
  }

  // Indices.

  [[nodiscard]] Index startIndex() const { return Index(head_, head_, 0); }
  [[nodiscard]] Index endIndex() const { return Index(head_, nullptr, count_); }

  // The value at `index`; stops the process at the end position.
  [[nodiscard]] const Element& operator[](const Index& index) const {
    requireOwnIndex(index);
    if (!index.node_) foundation::fatalError("Unexpected Nil Node");
    return index.node_->value;
  }

  [[nodiscard]] Index indexAfter(const Index& index) const {
    requireOwnIndex(index);
    if (index == endIndex() || !index.node_) foundation::fatalError("LinkedList index after the end");
    return Index(head_, index.node_->next, index.offset_ + 1);
  }

  [[nodiscard]] Index indexBefore(const Index& index) const {
    requireOwnIndex(index);
    if (index.node_ == head_ && index.offset_ == 0) foundation::fatalError("LinkedList index before the start");
    if (index.node_ == nullptr && index.offset_ == count_) return Index(head_, tail_, count_ - 1);
    if (index.offset_ <= 0 || !index.node_) foundation::fatalError("LinkedList index before the start");
    return Index(head_, index.node_->previous.lock(), index.offset_ - 1);
  }

  // Iteration.

  // An iterator over the values from the first to the last.
  [[nodiscard]] Iterator makeIterator() const { return Iterator(head_); }

  // Iterators over the indices, for range-for and the standard algorithms.
  [[nodiscard]] IndexIterator begin() const { return IndexIterator(this, startIndex()); }
  [[nodiscard]] IndexIterator end() const { return IndexIterator(this, endIndex()); }

  // "[1 ->2 ->3 ->]"; "[]" for an empty list. Each value in its stream form, or its
  // description() when it has one.
  [[nodiscard]] std::string description() const {
    std::ostringstream text;
    text << '[';
    for (const Node* node = head_.get(); node != nullptr; node = node->next.get()) {
      if constexpr (requires(const Element& value) { value.description(); }) {
        text << node->value.description();
      } else {
        text << node->value;
      }
      text << " ->";
    }
    text << ']';
    return text.str();
  }

  // Same count and pairwise equal values.
  friend bool operator==(const LinkedList& a, const LinkedList& b)
    requires std::equality_comparable<Element>
  {
    if (a.count_ != b.count_) return false;
    const Node* x = a.head_.get();
    const Node* y = b.head_.get();
    for (; x != nullptr && y != nullptr; x = x->next.get(), y = y->next.get()) {
      if (!(x->value == y->value)) return false;
    }
    return true;
  }

  // A position in a list: the list's first node when it was made (which names the list),
  // the node at the position (none at the end) and the offset from the start.
  class Index {
   public:
    [[nodiscard]] std::int64_t offset() const { return offset_; }

    friend bool operator==(const Index& a, const Index& b) {
      requireSameList(a, b);
      return a.node_ == b.node_ && a.offset_ == b.offset_;
    }
    friend bool operator<(const Index& a, const Index& b) {
      requireSameList(a, b);
      return a.offset_ < b.offset_;
    }
    friend bool operator>(const Index& a, const Index& b) { return b < a; }
    friend bool operator<=(const Index& a, const Index& b) { return !(b < a); }
    friend bool operator>=(const Index& a, const Index& b) { return !(a < b); }

   private:
    friend class LinkedList;
    Index(std::shared_ptr<Node> head, std::shared_ptr<Node> node, std::int64_t offset)
        : head_(std::move(head)), node_(std::move(node)), offset_(offset) {}

    static void requireSameList(const Index& a, const Index& b) {
      if (a.head_ != b.head_) foundation::fatalError("LinkedList indices of different lists");
    }

    std::shared_ptr<Node> head_;
    std::shared_ptr<Node> node_;
    std::int64_t offset_;
  };

  // Walks the values from the first node it was made with. Once it has given the last value
  // it stays finished, also when values are appended later.
  class Iterator {
   public:
    // The next value, or absent at the end.
    [[nodiscard]] std::optional<Element> next() {
      if (isFinished_) return std::nullopt;
      pointer_ = pointer_ ? pointer_->next : head_;
      if (!pointer_) {
        isFinished_ = true;
        return std::nullopt;
      }
      if (!pointer_->next) isFinished_ = true;
      return pointer_->value;
    }

   private:
    friend class LinkedList;
    explicit Iterator(std::shared_ptr<Node> head) : head_(std::move(head)) {}

    std::shared_ptr<Node> head_;
    std::shared_ptr<Node> pointer_;
    bool isFinished_ = false;
  };

  // A bidirectional iterator over a list's indices; every step is checked as indexAfter()
  // and indexBefore() check it. The list must outlive it.
  class IndexIterator {
   public:
    using iterator_concept = std::bidirectional_iterator_tag;
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using reference = const Element&;
    using pointer = const Element*;

    IndexIterator() = default;

    reference operator*() const { return (*list_)[*index_]; }
    pointer operator->() const { return &**this; }
    IndexIterator& operator++() {
      index_ = list_->indexAfter(*index_);
      return *this;
    }
    IndexIterator operator++(int) {
      IndexIterator copy = *this;
      ++*this;
      return copy;
    }
    IndexIterator& operator--() {
      index_ = list_->indexBefore(*index_);
      return *this;
    }
    IndexIterator operator--(int) {
      IndexIterator copy = *this;
      --*this;
      return copy;
    }
    friend bool operator==(const IndexIterator& a, const IndexIterator& b) {
      if (!a.index_ || !b.index_) return !a.index_ && !b.index_;
      return *a.index_ == *b.index_;
    }

    [[nodiscard]] const Index& index() const { return *index_; }

   private:
    friend class LinkedList;
    IndexIterator(const LinkedList* list, Index index) : list_(list), index_(std::move(index)) {}

    const LinkedList* list_ = nullptr;
    std::optional<Index> index_;
  };

 private:
  class Node {
   public:
    explicit Node(Element value) : value(std::move(value)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() {
      // Release the chain of successors iteratively: detach each successor that only this
      // chain holds before it dies, so no destructor recurses into the next one.
      std::shared_ptr<Node> successor = std::move(next);
      while (successor && successor.use_count() == 1) {
        std::shared_ptr<Node> following = std::move(successor->next);
        successor = std::move(following);
      }
    }

    const Element value;
    std::shared_ptr<Node> next;
    std::weak_ptr<Node> previous;
  };

  void requireOwnIndex(const Index& index) const {
    if (index.head_ != head_) foundation::fatalError("LinkedList index of another list");
  }

  // The node at position `at`, walking from the nearer end; none outside the list.
  [[nodiscard]] std::shared_ptr<Node> nodeAt(std::int64_t at) const {
    if (at < 0 || at >= count_) return nullptr;
    if (at < count_ / 2) {
      std::shared_ptr<Node> node = head_;
      for (std::int64_t step = 0; step < at && node; ++step) node = node->next;
      return node;
    }
    std::shared_ptr<Node> node = tail_;
    for (std::int64_t step = 0; step < count_ - 1 - at && node; ++step) node = node->previous.lock();
    return node;
  }

  std::shared_ptr<Node> head_;
  std::shared_ptr<Node> tail_;
  std::int64_t count_ = 0;
};

}  // namespace lx::utils
