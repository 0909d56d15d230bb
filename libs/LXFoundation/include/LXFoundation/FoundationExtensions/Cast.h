#pragma once

// forceCast: a cast that must succeed, and the checked casts the optional helpers build on.
//
// Guarantees:
// - forceCast<T>(value) returns the value as T when its dynamic type is T or a subtype of
//   T; otherwise it ends the process with "Force cast failed: expected <T>, got <dynamic type>"
//   at the caller's file and line. Use it only where the type is certain by construction;
//   values from outside go through tryCast or unwrapAs (Optional.h), which fail instead.
// - The forms C++ can check at run time: std::shared_ptr and raw pointers to polymorphic
//   classes (dynamic_cast; a static upcast otherwise), std::any (the held type), std::variant
//   (the held alternative, itself cast by these rules), and a value of exactly type T. Any
//   other pair of types compiles and fails at run time, as a wrong cast does.
// - Type names are printed without namespaces ("string", "int", "Dog"); a pointer's name is
//   the name of the class it points to.
//
//   std::shared_ptr<Animal> animal = std::make_shared<Dog>();
//   auto dog = forceCast<std::shared_ptr<Dog>>(animal);        // the same object
//   forceCast<std::string>(5);   // stops: "Force cast failed: expected string, got int"

#include <any>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {

// The name of a type without namespaces and with the standard strings shortened:
// "int", "string", "u16string", "vector<int>", "Dog".
[[nodiscard]] std::string typeName(const std::type_info& type);
template <class T>
[[nodiscard]] std::string typeName() {
  return typeName(typeid(T));
}

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};

template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

}  // namespace detail

// The value as Target when its dynamic type allows it (the rules above), else none. A null
// pointer casts to nothing.
template <class Target, class Value>
[[nodiscard]] std::optional<Target> tryCast(const Value& value) {
  using V = std::remove_cvref_t<Value>;
  if constexpr (std::is_same_v<V, Target>) {
    return value;
  } else if constexpr (detail::IsSharedPtr<V>::value && detail::IsSharedPtr<Target>::value) {
    using From = typename detail::IsSharedPtr<V>::Element;
    using To = typename detail::IsSharedPtr<Target>::Element;
    if (!value) return std::nullopt;
    if constexpr (std::is_polymorphic_v<From>) {
      if (auto cast = std::dynamic_pointer_cast<To>(value)) return Target(std::move(cast));
      return std::nullopt;
    } else if constexpr (std::is_base_of_v<To, From>) {
      return Target(value);
    } else {
      return std::nullopt;
    }
  } else if constexpr (std::is_pointer_v<V> && std::is_pointer_v<Target>) {
    using From = std::remove_pointer_t<V>;
    using To = std::remove_pointer_t<Target>;
    if (value == nullptr) return std::nullopt;
    if constexpr (std::is_polymorphic_v<From>) {
      if (auto cast = dynamic_cast<To*>(value)) return cast;
      return std::nullopt;
    } else if constexpr (std::is_base_of_v<To, From>) {
      return static_cast<Target>(value);
    } else {
      return std::nullopt;
    }
  } else if constexpr (std::is_same_v<V, std::any>) {
    if (value.type() != typeid(Target)) return std::nullopt;
    return std::optional<Target>(std::in_place, *std::any_cast<Target>(&value));
  } else if constexpr (detail::IsVariant<V>::value) {
    return std::visit([](const auto& alternative) { return tryCast<Target>(alternative); }, value);
  } else {
    return std::nullopt;
  }
}

// The name of the value's dynamic type: the class an object pointer points to, the type an
// any or a variant holds; "nil" for a null pointer or an empty any.
template <class Value>
[[nodiscard]] std::string dynamicTypeName(const Value& value) {
  using V = std::remove_cvref_t<Value>;
  if constexpr (detail::IsSharedPtr<V>::value || std::is_pointer_v<V>) {
    using From = std::remove_cvref_t<decltype(*value)>;
    if (!value) return "nil";
    if constexpr (std::is_polymorphic_v<From>) {
      return typeName(typeid(*value));
    } else {
      return typeName<From>();
    }
  } else if constexpr (std::is_same_v<V, std::any>) {
    return value.has_value() ? typeName(value.type()) : "nil";
  } else if constexpr (detail::IsVariant<V>::value) {
    return std::visit([](const auto& alternative) { return dynamicTypeName(alternative); }, value);
  } else {
    return typeName<V>();
  }
}

// The name forceCast reports for a target type: a pointer's pointee, otherwise the type.
template <class Target>
[[nodiscard]] std::string castTargetName() {
  if constexpr (detail::IsSharedPtr<Target>::value) {
    return typeName<typename detail::IsSharedPtr<Target>::Element>();
  } else if constexpr (std::is_pointer_v<Target>) {
    return typeName<std::remove_pointer_t<Target>>();
  } else {
    return typeName<Target>();
  }
}

// The value as Target, or the end of the process (see the top of this header).
template <class Target, class Value>
[[nodiscard]] Target forceCast(const Value& value, std::source_location location = std::source_location::current()) {
  if (auto cast = tryCast<Target>(value)) return std::move(*cast);
  fatalError("Force cast failed: expected " + castTargetName<Target>() + ", got " + dynamicTypeName(value),
             location);
}

}  // namespace lx::foundation
