#pragma once

// Either<A, B>: a value that is one of two alternatives, `first` (an A) or `second` (a B).
// The two stay distinct even when A and B are the same type.

#include <utility>
#include <variant>

namespace lx::foundation {

template <class A, class B>
class Either {
 public:
  [[nodiscard]] static Either first(A value) { return Either(std::in_place_index<0>, std::move(value)); }
  [[nodiscard]] static Either second(B value) { return Either(std::in_place_index<1>, std::move(value)); }

  [[nodiscard]] bool isFirst() const { return value_.index() == 0; }
  // The value of that alternative, or null when the other one is held.
  [[nodiscard]] const A* first() const { return std::get_if<0>(&value_); }
  [[nodiscard]] const B* second() const { return std::get_if<1>(&value_); }

  friend bool operator==(const Either&, const Either&) = default;

 private:
  template <std::size_t I, class V>
  Either(std::in_place_index_t<I> index, V&& value) : value_(index, std::forward<V>(value)) {}
  std::variant<A, B> value_;
};

}  // namespace lx::foundation
