#pragma once

// Clamping a value into a range, and wrappers that keep a stored value inside limits.
//
// Guarantees:
// - clamp(value, range) is min(max(value, lowerBound), upperBound); for a half-open range
//   the result can be the upper bound itself. A NaN value stays NaN.
// - The wrappers store their initial value unchanged; only later assignments are limited.
//   Their limits never change after construction.
// - Clamping stops the process at an assignment when min > max (a programming error); build
//   it with Clamping::checked when the limits come from outside. ClampingThrough and
//   ClampingFrom never stop: a NaN assignment stores the limit.
//
//   Clamping<int> percent(15, 0, 10);   // reads 15
//   percent = 12;                       // reads 10

#include <algorithm>
#include <utility>

#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/Range.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// The smaller of (the larger of the value and lowerBound) and upperBound.
template <AnyRange R>
[[nodiscard]] RangeBound<R> clamp(const RangeBound<R>& value, const R& range) {
  const auto& raised = value < range.lowerBound ? range.lowerBound : value;
  return range.upperBound < raised ? range.upperBound : raised;
}

// A value kept inside min...max on assignment.
template <class V>
class Clamping {
 public:
  Clamping(V wrappedValue, V min, V max) : value_(std::move(wrappedValue)), min_(std::move(min)), max_(std::move(max)) {}
  Clamping(V wrappedValue, const ClosedRange<V>& limits)
      : Clamping(std::move(wrappedValue), limits.lowerBound, limits.upperBound) {}

  // A wrapper whose assignments cannot stop: invalidBounds unless min <= max.
  [[nodiscard]] static Result<Clamping> checked(V wrappedValue, V min, V max) {
    if (!(min < max) && !(min == max)) return RangeError::invalidBounds();
    return Clamping(std::move(wrappedValue), std::move(min), std::move(max));
  }

  [[nodiscard]] const V& wrappedValue() const { return value_; }
  void setWrappedValue(const V& newValue, std::source_location location = std::source_location::current()) {
    if (max_ < min_) fatalError("Clamping requires min <= max", location);
    value_ = clamp(newValue, ClosedRange<V>(min_, max_));
  }
  Clamping& operator=(const V& newValue) {
    setWrappedValue(newValue);
    return *this;
  }
  Clamping& operator+=(const V& amount) {
    setWrappedValue(value_ + amount);
    return *this;
  }
  Clamping& operator-=(const V& amount) {
    setWrappedValue(value_ - amount);
    return *this;
  }

  [[nodiscard]] const V& min() const { return min_; }
  [[nodiscard]] const V& max() const { return max_; }

 private:
  V value_;
  V min_;
  V max_;
};

// A value kept at or below max on assignment.
template <class V>
class ClampingThrough {
 public:
  ClampingThrough(V wrappedValue, V max) : value_(std::move(wrappedValue)), max_(std::move(max)) {}

  [[nodiscard]] const V& wrappedValue() const { return value_; }
  void setWrappedValue(const V& newValue) { value_ = (newValue < max_ || newValue == max_) ? newValue : max_; }
  ClampingThrough& operator=(const V& newValue) {
    setWrappedValue(newValue);
    return *this;
  }
  ClampingThrough& operator+=(const V& amount) {
    setWrappedValue(value_ + amount);
    return *this;
  }
  ClampingThrough& operator-=(const V& amount) {
    setWrappedValue(value_ - amount);
    return *this;
  }

  [[nodiscard]] const V& max() const { return max_; }

 private:
  V value_;
  V max_;
};

// A value kept at or above min on assignment.
template <class V>
class ClampingFrom {
 public:
  ClampingFrom(V wrappedValue, V min) : value_(std::move(wrappedValue)), min_(std::move(min)) {}

  [[nodiscard]] const V& wrappedValue() const { return value_; }
  void setWrappedValue(const V& newValue) { value_ = (min_ < newValue || newValue == min_) ? newValue : min_; }
  ClampingFrom& operator=(const V& newValue) {
    setWrappedValue(newValue);
    return *this;
  }
  ClampingFrom& operator+=(const V& amount) {
    setWrappedValue(value_ + amount);
    return *this;
  }
  ClampingFrom& operator-=(const V& amount) {
    setWrappedValue(value_ - amount);
    return *this;
  }

  [[nodiscard]] const V& min() const { return min_; }

 private:
  V value_;
  V min_;
};

}  // namespace lx::foundation
