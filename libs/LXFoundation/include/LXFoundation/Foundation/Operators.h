#pragma once

// Compact set-up and key-path predicates.
//
// - configure(value, setup): the configure operator. Copies the value, lets `setup` change
//   the copy in place and yields it. A std::shared_ptr copy is the same object, so the
//   object itself is set up. A setup that throws passes its exception on (and the copy is
//   dropped); a setup that returns Result<void> makes configure return Result<T>.
// - Key-path operators build predicates (callables from an element to bool) and accessors:
//   !kp, kp == value, kp == kp2, kp != value, kp != kp2, kp > value, kp > kp2, kp && kp2,
//   kp || kp2, and valueOr(kp, value). The key paths and the value are captured when the
//   operator is applied; the element's members are read each time the predicate runs. The
//   element's value is always the left operand. && and || do not read the second member
//   when the first decides. There are no <, <= or >= operators of this kind.
// - matches(pattern, value): a predicate or a Boolean key path matched against a value or an
//   optional value; an absent value never matches.
//
//   auto label = configure(Label(), [](Label& l) { l.text = "Title"; });
//   std::ranges::count_if(people, keyPath(&Person::age) > 3);
//   std::ranges::transform(items, out, valueOr(keyPath(&Item::title), std::string("none")));

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "LXFoundation/Foundation/KeyPath.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// The value after `setup` changed it in place (see the top of this header).
template <class T, class Setup>
[[nodiscard]] auto configure(T value, Setup&& setup) {
  using SetupResult = std::invoke_result_t<Setup&, T&>;
  if constexpr (std::is_same_v<SetupResult, Result<void>>) {
    Result<void> outcome = std::invoke(setup, value);
    if (outcome.isFailure()) return Result<T>(*outcome.error());
    return Result<T>(std::move(value));
  } else {
    std::invoke(setup, value);
    return value;
  }
}

namespace detail {
template <class T>
struct IsKeyPath : std::false_type {};
template <class Root, class Value>
struct IsKeyPath<KeyPath<Root, Value>> : std::true_type {};
template <class T>
concept NotKeyPath = !IsKeyPath<std::remove_cvref_t<T>>::value;

template <class Root, class Value, class Body>
auto read(const KeyPath<Root, Value>& path, const auto& element, Body&& body) {
  return path.visit(element, std::forward<Body>(body));
}
}  // namespace detail

template <class Root>
[[nodiscard]] auto operator!(const KeyPath<Root, bool>& path) {
  return [path](const auto& element) { return !detail::read(path, element, [](bool v) { return v; }); };
}

template <class Root, class Value, detail::NotKeyPath Other>
[[nodiscard]] auto operator==(const KeyPath<Root, Value>& path, Other value) {
  return [path, value = std::move(value)](const auto& element) {
    return detail::read(path, element, [&](const Value& v) { return static_cast<bool>(v == value); });
  };
}
template <class Root, class Value>
[[nodiscard]] auto operator==(const KeyPath<Root, Value>& path, const KeyPath<Root, Value>& other) {
  return [path, other](const auto& element) {
    return detail::read(path, element, [&](const Value& a) {
      return detail::read(other, element, [&](const Value& b) { return static_cast<bool>(a == b); });
    });
  };
}

template <class Root, class Value, detail::NotKeyPath Other>
[[nodiscard]] auto operator!=(const KeyPath<Root, Value>& path, Other value) {
  return [equal = (path == std::move(value))](const auto& element) { return !equal(element); };
}
template <class Root, class Value>
[[nodiscard]] auto operator!=(const KeyPath<Root, Value>& path, const KeyPath<Root, Value>& other) {
  return [equal = (path == other)](const auto& element) { return !equal(element); };
}

template <class Root, class Value, detail::NotKeyPath Other>
[[nodiscard]] auto operator>(const KeyPath<Root, Value>& path, Other value) {
  return [path, value = std::move(value)](const auto& element) {
    return detail::read(path, element, [&](const Value& v) { return static_cast<bool>(v > value); });
  };
}
template <class Root, class Value>
[[nodiscard]] auto operator>(const KeyPath<Root, Value>& path, const KeyPath<Root, Value>& other) {
  return [path, other](const auto& element) {
    return detail::read(path, element, [&](const Value& a) {
      return detail::read(other, element, [&](const Value& b) { return static_cast<bool>(a > b); });
    });
  };
}

template <class Root>
[[nodiscard]] auto operator&&(const KeyPath<Root, bool>& path, const KeyPath<Root, bool>& other) {
  return [path, other](const auto& element) {
    const auto value = [](bool v) { return v; };
    return detail::read(path, element, value) && detail::read(other, element, value);
  };
}
template <class Root>
[[nodiscard]] auto operator||(const KeyPath<Root, bool>& path, const KeyPath<Root, bool>& other) {
  return [path, other](const auto& element) {
    const auto value = [](bool v) { return v; };
    return detail::read(path, element, value) || detail::read(other, element, value);
  };
}

// An accessor: the element's value at the optional member when present, otherwise `value`.
template <class Root, class Value, class Default>
[[nodiscard]] auto valueOr(const KeyPath<Root, std::optional<Value>>& path, Default value) {
  return [path, value = Value(std::move(value))](const auto& element) {
    return detail::read(path, element, [&](const std::optional<Value>& v) { return v ? *v : value; });
  };
}

// Whether the predicate (or the Boolean at a key path) is true for the value.
template <class Pattern, class T>
  requires std::is_invocable_r_v<bool, const Pattern&, const T&>
[[nodiscard]] bool matches(const Pattern& pattern, const T& value) {
  return std::invoke(pattern, value);
}
// Whether the value is present and the pattern matches it.
template <class Pattern, class T>
  requires std::is_invocable_r_v<bool, const Pattern&, const T&>
[[nodiscard]] bool matches(const Pattern& pattern, const std::optional<T>& value) {
  return value.has_value() && std::invoke(pattern, *value);
}

}  // namespace lx::foundation
