#pragma once

// Comparators that order elements with a direction: a comparator of comparable values, one
// that compares a member read through a key path, a chain with tie-breaks, and a
// type-erased hashable comparator; and sorting and order tests with them.
//
// Guarantees:
// - Comparators are values: copies are independent, also for AnyHashableSortComparator,
//   whose shared box is copied before a copy changes its order.
// - compare() gives orderedAscending when the left element comes first, orderedDescending
//   when the right one does, orderedSame otherwise; order reverse swaps the first two.
// - Missing values (compareOptional, and key paths to optional members) come first in
//   forward order and last in reverse order.
// - A ComposedComparator with no comparators stops the process when asked to compare.
// - sorted() keeps elements that compare the same in their input order.
//
//   auto byAge = KeyPathComparator<Person>(&Person::age, SortOrder::reverse);
//   auto people2 = sorted(people, byAge);
//   sorted(people, std::vector<AnyHashableSortComparator<Person>>{byLast, byFirst});

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ranges>
#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Foundation/KeyPath.h"

namespace lx::foundation {

// The platform's three-way comparison result.
enum class ComparisonResult : int { orderedAscending = -1, orderedSame = 0, orderedDescending = 1 };

// Ascending and descending swapped; same stays same.
[[nodiscard]] constexpr ComparisonResult reversed(ComparisonResult result) {
  return static_cast<ComparisonResult>(-static_cast<int>(result));
}

enum class SortOrder : int { forward = 0, reverse = 1 };

// forward becomes reverse and back.
constexpr void toggle(SortOrder& order) {
  order = order == SortOrder::forward ? SortOrder::reverse : SortOrder::forward;
}

// A three-way comparison of two Compared elements with a readable and writable direction.
template <class C>
concept SortComparator = std::copy_constructible<C> &&
                         requires(const C& c, C& m, const typename C::Compared& element, SortOrder order) {
                           { c.compare(element, element) } -> std::same_as<ComparisonResult>;
                           { c.order() } -> std::same_as<SortOrder>;
                           m.setOrder(order);
                         };

// A SortComparator that is also equatable and hashable.
template <class C>
concept HashableSortComparator = SortComparator<C> && std::equality_comparable<C> && requires(const C& c) {
  { c.hashValue() } -> std::convertible_to<std::size_t>;
};

namespace detail {
constexpr ComparisonResult directed(ComparisonResult result, SortOrder order) {
  return order == SortOrder::reverse ? reversed(result) : result;
}
}  // namespace detail

// Both missing: same; one missing: it comes first in forward order, last in reverse order;
// both present: compare().
template <SortComparator C>
[[nodiscard]] ComparisonResult compareOptional(const C& comparator, const std::optional<typename C::Compared>& a,
                                               const std::optional<typename C::Compared>& b) {
  if (!a && !b) return ComparisonResult::orderedSame;
  if (!a) return detail::directed(ComparisonResult::orderedAscending, comparator.order());
  if (!b) return detail::directed(ComparisonResult::orderedDescending, comparator.order());
  return comparator.compare(*a, *b);
}

// A predicate holding a copy of the comparator: true exactly when compare() gives ascending.
template <SortComparator C>
[[nodiscard]] auto areInIncreasingOrder(const C& comparator) {
  return [comparator](const typename C::Compared& a, const typename C::Compared& b) {
    return comparator.compare(a, b) == ComparisonResult::orderedAscending;
  };
}

// Compares comparable values with <; false before true for Booleans.
template <class T>
class DefaultSortComparator {
 public:
  using Compared = T;

  explicit DefaultSortComparator(SortOrder order = SortOrder::forward) : order_(order) {}

  [[nodiscard]] ComparisonResult compare(const T& a, const T& b) const {
    ComparisonResult result = ComparisonResult::orderedSame;
    if (a < b) {
      result = ComparisonResult::orderedAscending;
    } else if (b < a) {
      result = ComparisonResult::orderedDescending;
    }
    return detail::directed(result, order_);
  }

  [[nodiscard]] SortOrder order() const { return order_; }
  void setOrder(SortOrder order) { order_ = order; }

  friend bool operator==(const DefaultSortComparator&, const DefaultSortComparator&) = default;
  [[nodiscard]] std::size_t hashValue() const { return std::hash<int>()(static_cast<int>(order_)); }

 private:
  SortOrder order_;
};

namespace detail {
template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {
  using Wrapped = T;
};
}  // namespace detail

// Compares the members that a key path reads: comparable members with <, Booleans false
// before true, optional members with the missing ones first; reversed in reverse order.
// Equality and hash go by key path and order.
template <class T>
class KeyPathComparator {
 public:
  using Compared = T;

  template <class Value>
  explicit KeyPathComparator(const KeyPath<T, Value>& keyPath, SortOrder order = SortOrder::forward)
      : keyPath_(keyPath), order_(order), innerComparator_(makeInnerComparator(keyPath)) {}
  template <class Value>
    requires(!std::is_function_v<Value>)
  explicit KeyPathComparator(Value T::*member, SortOrder order = SortOrder::forward)
      : KeyPathComparator(KeyPath<T, Value>(member), order) {}
  template <class Result>
  explicit KeyPathComparator(Result (T::*getter)() const, SortOrder order = SortOrder::forward)
      : KeyPathComparator(lx::foundation::keyPath(getter), order) {}
  template <class Result>
  explicit KeyPathComparator(Result (T::*getter)() const noexcept, SortOrder order = SortOrder::forward)
      : KeyPathComparator(lx::foundation::keyPath(getter), order) {}

  [[nodiscard]] ComparisonResult compare(const T& a, const T& b) const {
    return detail::directed(innerComparator_(a, b), order_);
  }

  [[nodiscard]] const PartialKeyPath<T>& keyPath() const { return keyPath_; }
  [[nodiscard]] SortOrder order() const { return order_; }
  void setOrder(SortOrder order) { order_ = order; }

  friend bool operator==(const KeyPathComparator& a, const KeyPathComparator& b) {
    return a.keyPath_ == b.keyPath_ && a.order_ == b.order_;
  }
  [[nodiscard]] std::size_t hashValue() const {
    return detail::hashCombine(keyPath_.hashValue(), static_cast<std::size_t>(order_));
  }

 private:
  template <class Value>
  static std::function<ComparisonResult(const T&, const T&)> makeInnerComparator(const KeyPath<T, Value>& path) {
    return [path](const T& a, const T& b) {
      return path.visit(a, [&](const Value& left) {
        return path.visit(b, [&](const Value& right) {
          if constexpr (detail::IsStdOptional<Value>::value) {
            return compareOptional(DefaultSortComparator<typename detail::IsStdOptional<Value>::Wrapped>(), left,
                                   right);
          } else {
            return DefaultSortComparator<Value>().compare(left, right);
          }
        });
      });
    };
  }

  PartialKeyPath<T> keyPath_;
  SortOrder order_;
  std::function<ComparisonResult(const T&, const T&)> innerComparator_;
};

// A chain of comparators: the first that does not give same decides; the composed order
// reverses the result.
template <SortComparator C>
class ComposedComparator {
 public:
  using Compared = typename C::Compared;

  ComposedComparator(std::initializer_list<C> comparators) : comparators_(comparators) {}
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, C>
  explicit ComposedComparator(const R& comparators, SortOrder order = SortOrder::forward)
      : order_(order), comparators_(std::ranges::begin(comparators), std::ranges::end(comparators)) {}

  [[nodiscard]] ComparisonResult compare(const Compared& a, const Compared& b) const {
    if (comparators_.empty()) fatalError("ComposedComparator has no comparators");
    for (const C& comparator : comparators_) {
      const ComparisonResult result = comparator.compare(a, b);
      if (result != ComparisonResult::orderedSame) return detail::directed(result, order_);
    }
    return ComparisonResult::orderedSame;
  }

  [[nodiscard]] SortOrder order() const { return order_; }
  void setOrder(SortOrder order) { order_ = order; }
  [[nodiscard]] const std::vector<C>& comparators() const { return comparators_; }
  [[nodiscard]] std::vector<C>& comparators() { return comparators_; }

  friend bool operator==(const ComposedComparator& a, const ComposedComparator& b)
    requires std::equality_comparable<C>
  {
    return a.order_ == b.order_ && a.comparators_ == b.comparators_;
  }
  [[nodiscard]] std::size_t hashValue() const
    requires HashableSortComparator<C>
  {
    std::size_t seed = static_cast<std::size_t>(order_);
    for (const C& comparator : comparators_) seed = detail::hashCombine(seed, comparator.hashValue());
    return seed;
  }

 private:
  SortOrder order_ = SortOrder::forward;
  std::vector<C> comparators_;
};

template <class T>
class AnyHashableSortComparator;

namespace detail {

// A holder that erases the type of the comparator it holds; copy() makes an independent one.
class AnySortComparatorBox {
 public:
  virtual ~AnySortComparatorBox() = default;
  [[nodiscard]] virtual std::shared_ptr<AnySortComparatorBox> copy() const = 0;
};
template <class C>
class SortComparatorBox final : public AnySortComparatorBox {
 public:
  explicit SortComparatorBox(C boxed) : boxed(std::move(boxed)) {}
  [[nodiscard]] std::shared_ptr<AnySortComparatorBox> copy() const override {
    return std::make_shared<SortComparatorBox>(boxed);
  }
  C boxed;
};

template <class T>
struct IsAnyHashableSortComparator : std::false_type {};
template <class T>
struct IsAnyHashableSortComparator<AnyHashableSortComparator<T>> : std::true_type {};

}  // namespace detail

// A type-erased, hashable comparator of Compared elements. Equal when both wrap comparators
// of the same concrete type that are equal; the hash is the wrapped comparator's.
template <class T>
class AnyHashableSortComparator {
 public:
  using Compared = T;
  using Box = detail::AnySortComparatorBox;

  struct EquatableMethods {
    bool (*isEqualTo)(const Box&, const Box&);
  };
  struct HashableMethods {
    std::size_t (*hash)(const Box&);
  };
  struct SortComparatorMethods {
    SortOrder (*getOrder)(const Box&);
    void (*setOrder)(Box&, SortOrder);
    ComparisonResult (*compare)(const Box&, const T&, const T&);
  };
  // The callbacks made for one concrete comparator type.
  struct Methods {
    EquatableMethods equatable;
    HashableMethods hashable;
    SortComparatorMethods sortComparator;
  };

  template <HashableSortComparator C>
    requires std::same_as<typename C::Compared, T> && (!detail::IsAnyHashableSortComparator<C>::value)
  AnyHashableSortComparator(C comparator)  // NOLINT: any hashable comparator converts
      : box_(std::make_shared<detail::SortComparatorBox<C>>(std::move(comparator))), methods_(&methodsFor<C>()) {}

  [[nodiscard]] ComparisonResult compare(const T& a, const T& b) const {
    return methods_->sortComparator.compare(*box_, a, b);
  }

  [[nodiscard]] SortOrder order() const { return methods_->sortComparator.getOrder(*box_); }
  // A box shared with another wrapper is copied first, so the other keeps its order.
  void setOrder(SortOrder order) {
    if (order == this->order()) return;
    if (box_.use_count() > 1) box_ = box_->copy();
    methods_->sortComparator.setOrder(*box_, order);
  }

  friend bool operator==(const AnyHashableSortComparator& a, const AnyHashableSortComparator& b) {
    return a.methods_->equatable.isEqualTo(*a.box_, *b.box_);
  }
  [[nodiscard]] std::size_t hashValue() const { return methods_->hashable.hash(*box_); }

  // The methods record of this wrapper (shared by every wrapper of the same concrete type).
  [[nodiscard]] const Methods& methods() const { return *methods_; }

 private:
  template <class C>
  static const C& unbox(const Box& box) {
    return static_cast<const detail::SortComparatorBox<C>&>(box).boxed;
  }

  template <class C>
  static const Methods& methodsFor() {
    static const Methods methods{
        EquatableMethods{[](const Box& a, const Box& b) {
          const auto* other = dynamic_cast<const detail::SortComparatorBox<C>*>(&b);
          return other != nullptr && unbox<C>(a) == other->boxed;
        }},
        HashableMethods{[](const Box& box) -> std::size_t { return unbox<C>(box).hashValue(); }},
        SortComparatorMethods{
            [](const Box& box) { return unbox<C>(box).order(); },
            [](Box& box, SortOrder order) { static_cast<detail::SortComparatorBox<C>&>(box).boxed.setOrder(order); },
            [](const Box& box, const T& a, const T& b) { return unbox<C>(box).compare(a, b); },
        },
    };
    return methods;
  }

  std::shared_ptr<Box> box_;
  const Methods* methods_;
};

// Order tests and sorting.

// Walks the sequence once; false at the first element for which
// `areInIncreasingOrder(element, previous)` is true; true otherwise. A predicate that throws
// ends the walk and its exception reaches the caller.
template <std::ranges::input_range S, class Predicate>
[[nodiscard]] bool isSortedWith(const S& sequence, Predicate&& areInIncreasingOrder) {
  auto it = std::ranges::begin(sequence);
  const auto end = std::ranges::end(sequence);
  if (it == end) return true;
  auto previous = *it;
  for (++it; it != end; ++it) {
    if (std::invoke(areInIncreasingOrder, *it, previous)) return false;
    previous = *it;
  }
  return true;
}

// The predicate form with the comparator's areInIncreasingOrder.
template <std::ranges::input_range S, SortComparator C>
[[nodiscard]] bool isSorted(const S& sequence, const C& comparator) {
  return isSortedWith(sequence, areInIncreasingOrder(comparator));
}

// The elements sorted with the comparator (stable).
template <std::ranges::input_range S, SortComparator C>
[[nodiscard]] std::vector<std::ranges::range_value_t<S>> sorted(const S& sequence, const C& comparator) {
  std::vector<std::ranges::range_value_t<S>> result(std::ranges::begin(sequence), std::ranges::end(sequence));
  std::stable_sort(result.begin(), result.end(), areInIncreasingOrder(comparator));
  return result;
}

// The elements sorted with a forward ComposedComparator of `comparators`.
template <std::ranges::input_range S, std::ranges::input_range Comparators>
  requires SortComparator<std::ranges::range_value_t<Comparators>>
[[nodiscard]] std::vector<std::ranges::range_value_t<S>> sorted(const S& sequence, const Comparators& comparators) {
  return sorted(sequence, ComposedComparator<std::ranges::range_value_t<Comparators>>(comparators));
}

}  // namespace lx::foundation

template <class T>
struct std::hash<lx::foundation::DefaultSortComparator<T>> {
  std::size_t operator()(const lx::foundation::DefaultSortComparator<T>& c) const { return c.hashValue(); }
};
template <class T>
struct std::hash<lx::foundation::KeyPathComparator<T>> {
  std::size_t operator()(const lx::foundation::KeyPathComparator<T>& c) const { return c.hashValue(); }
};
template <class C>
struct std::hash<lx::foundation::ComposedComparator<C>> {
  std::size_t operator()(const lx::foundation::ComposedComparator<C>& c) const { return c.hashValue(); }
};
template <class T>
struct std::hash<lx::foundation::AnyHashableSortComparator<T>> {
  std::size_t operator()(const lx::foundation::AnyHashableSortComparator<T>& c) const { return c.hashValue(); }
};
