#pragma once

// Operations on values that may be absent (std::optional, and std::shared_ptr where null is
// the absent value), and OptionalError<Wrapped>, the failure of the unwrap forms.
//
// Guarantees:
// - forceUnwrap ends the process with the caller's message at the caller's file and line
//   when the value is absent; the message is made only then. Use it only where presence is
//   certain by construction; values from outside go through unwrap, which fails instead.
// - unwrap and unwrapAs never stop: absence (or a failed cast) is a failed Result.
// - OptionalError<Wrapped> is a distinct type for every wrapped type, so a handler that
//   looks for the error of one wrapped type does not match the error of another. Its message
//   appears only in debugDescription(), never in the sanitized description.
// - Defaults and makers passed as callables run only when they are needed.
//
//   std::optional<User> user = find(id);
//   Result<User> found = unwrap(user, "no user");           // OptionalError<User>::empty
//   auto name = value(nickname, [] { return defaultName(); });

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/FoundationExtensions/Cast.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// The error of the unwrap forms for optionals of Wrapped.
template <class Wrapped>
class OptionalError final : public ErrorBase {
 public:
  enum class Case {
    // A required value was absent; the message is the caller's.
    empty,
    // A required value was absent and the caller gave no message.
    unexpectedNilError,
  };

  [[nodiscard]] static OptionalError empty(std::string message) { return OptionalError(Case::empty, std::move(message)); }
  [[nodiscard]] static OptionalError unexpectedNilError() { return OptionalError(Case::unexpectedNilError, {}); }

  [[nodiscard]] Case value() const { return case_; }
  // The message of `empty`; empty text for `unexpectedNilError`.
  [[nodiscard]] const std::string& message() const { return message_; }

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation." + typeName(); }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override {
    return "Optional<" + lx::foundation::typeName<Wrapped>() + ">.Error";
  }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override {
    return ErrorCase{case_ == Case::empty ? "empty" : "unexpectedNilError", {}};
  }
  [[nodiscard]] std::string debugDescription() const override {
    return case_ == Case::empty ? "empty(message: \"" + message_ + "\")" : "unexpectedNilError";
  }

  friend bool operator==(const OptionalError& a, const OptionalError& b) {
    return a.case_ == b.case_ && a.message_ == b.message_;
  }

 private:
  OptionalError(Case value, std::string message) : case_(value), message_(std::move(message)) {}

  Case case_;
  std::string message_;
};

// Types that are optionals: std::optional<T>, whose WrappedType is T.
template <class T>
struct OptionalTraits : std::false_type {};
template <class T>
struct OptionalTraits<std::optional<T>> : std::true_type {
  using WrappedType = T;
};
template <class T>
concept OptionalProtocol = OptionalTraits<std::remove_cvref_t<T>>::value;
template <OptionalProtocol O>
using WrappedType = typename OptionalTraits<std::remove_cvref_t<O>>::WrappedType;

namespace detail {

template <class Message>
std::string makeMessage(Message&& message) {
  if constexpr (std::is_invocable_v<Message>) {
    return std::string(std::forward<Message>(message)());
  } else {
    return std::string(std::forward<Message>(message));
  }
}

template <class T>
struct IsOptionalOrPointer : std::false_type {};
template <class T>
struct IsOptionalOrPointer<std::optional<T>> : std::true_type {};
template <class T>
struct IsOptionalOrPointer<std::shared_ptr<T>> : std::true_type {};

}  // namespace detail

// std::optional, or std::shared_ptr with null as the absent value.
template <class O>
concept MaybeValue = detail::IsOptionalOrPointer<std::remove_cvref_t<O>>::value;

namespace detail {
template <class O>
struct Unwrapped {
  using type = O;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
};
}  // namespace detail

// The wrapped type: T for std::optional<T>, the pointer itself for std::shared_ptr<T>.
template <class O>
using UnwrappedType = typename detail::Unwrapped<std::remove_cvref_t<O>>::type;

template <MaybeValue O>
[[nodiscard]] bool isNil(const O& optional) {
  return !static_cast<bool>(optional);
}

namespace detail {
template <class O>
decltype(auto) unwrapped(O&& optional) {
  if constexpr (OptionalProtocol<O>) {
    return *std::forward<O>(optional);
  } else {
    return std::forward<O>(optional);
  }
}

template <class Message>
void requirePresent(bool present, Message&& message, std::source_location location) {
  if (!present) fatalError(makeMessage(std::forward<Message>(message)), location);
}
}  // namespace detail

// The value; when absent, ends the process with `message` (a text, or a callable that makes
// it) at the caller's place.
template <class T, class Message>
[[nodiscard]] const T& forceUnwrap(const std::optional<T>& optional, Message&& message,
                                   std::source_location location = std::source_location::current()) {
  detail::requirePresent(optional.has_value(), std::forward<Message>(message), location);
  return *optional;
}
template <class T, class Message>
[[nodiscard]] T& forceUnwrap(std::optional<T>& optional, Message&& message,
                             std::source_location location = std::source_location::current()) {
  detail::requirePresent(optional.has_value(), std::forward<Message>(message), location);
  return *optional;
}
template <class T, class Message>
[[nodiscard]] T forceUnwrap(std::optional<T>&& optional, Message&& message,
                            std::source_location location = std::source_location::current()) {
  detail::requirePresent(optional.has_value(), std::forward<Message>(message), location);
  return std::move(*optional);
}
template <class T, class Message>
[[nodiscard]] const std::shared_ptr<T>& forceUnwrap(const std::shared_ptr<T>& pointer, Message&& message,
                                                    std::source_location location = std::source_location::current()) {
  detail::requirePresent(pointer != nullptr, std::forward<Message>(message), location);
  return pointer;
}

// The value, or a failure with OptionalError<Wrapped>::empty(message).
template <MaybeValue O>
[[nodiscard]] Result<UnwrappedType<O>> unwrap(O&& optional, std::string_view message) {
  if (!optional) return OptionalError<UnwrappedType<O>>::empty(std::string(message));
  return UnwrappedType<O>(detail::unwrapped(std::forward<O>(optional)));
}

// The value, or a failure with `error` unchanged.
template <MaybeValue O>
[[nodiscard]] Result<UnwrappedType<O>> unwrap(O&& optional, Error error) {
  if (!optional) return error;
  return UnwrappedType<O>(detail::unwrapped(std::forward<O>(optional)));
}

// The value cast to T (tryCast's rules), or a failure with `error`, for absence and for a
// failed cast alike.
template <class T, MaybeValue O>
[[nodiscard]] Result<T> unwrapAs(const O& optional, Error error) {
  if (!optional) return error;
  if (auto cast = tryCast<T>(detail::unwrapped(optional))) return std::move(*cast);
  return error;
}

// The value, or `defaultValue` (a value, or a callable that makes it only when needed).
template <class T, class Default>
[[nodiscard]] T value(const std::optional<T>& optional, Default&& defaultValue) {
  if (optional) return *optional;
  if constexpr (std::is_invocable_v<Default>) {
    return T(std::forward<Default>(defaultValue)());
  } else {
    return T(std::forward<Default>(defaultValue));
  }
}
template <class T, class Default>
[[nodiscard]] T value(std::optional<T>&& optional, Default&& defaultValue) {
  if (optional) return std::move(*optional);
  if constexpr (std::is_invocable_v<Default>) {
    return T(std::forward<Default>(defaultValue)());
  } else {
    return T(std::forward<Default>(defaultValue));
  }
}

// A value made by `maker` when `condition` holds (the maker runs only then), else none.
template <class Maker>
[[nodiscard]] auto when(bool condition, Maker&& maker) -> std::optional<std::remove_cvref_t<std::invoke_result_t<Maker>>> {
  if (!condition) return std::nullopt;
  return std::forward<Maker>(maker)();
}

// The present value; when absent, stores the maker's value in the optional and returns it.
template <class T, class Maker>
T& getOrInitialize(std::optional<T>& optional, Maker&& maker) {
  if (!optional) optional.emplace(std::forward<Maker>(maker)());
  return *optional;
}

// The value, leaving the optional empty.
template <class T>
[[nodiscard]] std::optional<T> getAndReset(std::optional<T>& optional) {
  std::optional<T> taken = std::move(optional);
  optional.reset();
  return taken;
}

// The inner optional; an absent outer value gives the inner none.
template <class T>
[[nodiscard]] std::optional<T> flatten(const std::optional<std::optional<T>>& optional) {
  return optional ? *optional : std::nullopt;
}

// Whether the optional is absent or holds an empty collection.
template <class T>
  requires requires(const T& collection) { collection.empty(); }
[[nodiscard]] bool isNilOrEmpty(const std::optional<T>& optional) {
  return !optional || optional->empty();
}

// The collection, or a new empty one.
template <class T>
  requires requires(const T& collection) { collection.empty(); } && std::is_default_constructible_v<T>
[[nodiscard]] T valueOrEmpty(const std::optional<T>& optional) {
  return optional ? *optional : T();
}

}  // namespace lx::foundation
