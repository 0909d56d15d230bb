#pragma once

// Result<T>: a success holding a T, or a failure holding an Error.
//
// Functions that can fail return a Result; the caller has to look. Result<void> is a
// success without a value, or a failure. get() and throwIfError() throw the Error of a
// failure; materializeAsResult() turns a callback that throws back into a Result.
//
//   Result<int> parsed = parse(text);
//   if (!parsed) return parsed.error().value();   // or: int n = LX_TRY(parse(text));

#include <concepts>
#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "LXFoundation/Foundation/Error.h"

namespace lx::foundation {

// The Error of the exception being handled: itself when it is an Error, otherwise a
// GenericError naming the exception.
[[nodiscard]] Error errorFromCurrentException();

template <class T>
class [[nodiscard]] Result;

// Whether a type is a Result (ResultProtocol).
template <class R>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};
template <class R>
concept ResultProtocol = IsResult<std::remove_cvref_t<R>>::value;

template <class T>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T>, "Result holds values");

 public:
  using Success = T;
  using Failure = Error;

  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
  template <class E>
    requires std::derived_from<std::remove_cvref_t<E>, ErrorBase>
  Result(E&& error) : Result(Error(std::forward<E>(error))) {}  // NOLINT

  [[nodiscard]] bool isSuccess() const noexcept { return state_.index() == 0; }
  [[nodiscard]] bool isFailure() const noexcept { return !isSuccess(); }
  explicit operator bool() const noexcept { return isSuccess(); }

  // The value of a success; none for a failure.
  [[nodiscard]] std::optional<T> value() const& {
    return isSuccess() ? std::optional<T>(std::get<0>(state_)) : std::nullopt;
  }
  [[nodiscard]] std::optional<T> value() && {
    return isSuccess() ? std::optional<T>(std::move(std::get<0>(state_))) : std::nullopt;
  }
  // The error of a failure; none for a success.
  [[nodiscard]] std::optional<Error> error() const {
    return isSuccess() ? std::nullopt : std::optional<Error>(std::get<1>(state_));
  }

  // The value, or throws the error.
  [[nodiscard]] const T& get() const& {
    throwIfError();
    return std::get<0>(state_);
  }
  [[nodiscard]] T& get() & {
    throwIfError();
    return std::get<0>(state_);
  }
  [[nodiscard]] T get() && {
    throwIfError();
    return std::move(std::get<0>(state_));
  }
  // Throws the error of a failure; returns for a success.
  void throwIfError() const {
    if (isFailure()) throw std::get<1>(state_);
  }

  // Calls exactly one of the callbacks and returns what it returns.
  template <class OnSuccess, class OnFailure>
  auto analysis(OnSuccess&& success, OnFailure&& failure) const& {
    if (isSuccess()) return success(std::get<0>(state_));
    return failure(std::get<1>(state_));
  }

  // Runs `f` once: a success with its value, or a failure with what it threw.
  template <class F>
  static Result materializeAsResult(F&& f) {
    try {
      return Result(f());
    } catch (...) {
      return Result(errorFromCurrentException());
    }
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using Success = void;
  using Failure = Error;

  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design
  template <class E>
    requires std::derived_from<std::remove_cvref_t<E>, ErrorBase>
  Result(E&& error) : Result(Error(std::forward<E>(error))) {}  // NOLINT

  // A success with no value.
  [[nodiscard]] static Result success() { return Result(); }

  [[nodiscard]] bool isSuccess() const noexcept { return !error_.has_value(); }
  [[nodiscard]] bool isFailure() const noexcept { return error_.has_value(); }
  explicit operator bool() const noexcept { return isSuccess(); }
  [[nodiscard]] std::optional<Error> error() const { return error_; }

  void get() const { throwIfError(); }
  void throwIfError() const {
    if (error_) throw *error_;
  }

  template <class OnSuccess, class OnFailure>
  auto analysis(OnSuccess&& success, OnFailure&& failure) const {
    if (isSuccess()) return success();
    return failure(*error_);
  }

  template <class F>
  static Result materializeAsResult(F&& f) {
    try {
      f();
      return Result();
    } catch (...) {
      return Result(errorFromCurrentException());
    }
  }

 private:
  std::optional<Error> error_;
};

namespace detail {

template <class T>
struct ZipValue {
  using type = T;
};
template <>
struct ZipValue<void> {
  using type = std::monostate;
};

template <class... Ts, std::size_t... I>
Result<std::tuple<typename ZipValue<Ts>::type...>> zipResults(std::index_sequence<I...>, const Result<Ts>&... results) {
  std::vector<Error> errors;
  (
      [&] {
        if (auto error = results.error()) errors.push_back(*error);
      }(),
      ...);
  if (!errors.empty()) return Error(ErrorList(std::move(errors)));
  auto valueOf = []<class T>(const Result<T>& result) {
    if constexpr (std::is_void_v<T>) {
      return std::monostate{};
    } else {
      return *result.value();
    }
  };
  return std::tuple<typename ZipValue<Ts>::type...>(valueOf(results)...);
}

}  // namespace detail

// A success with the values in argument order when every result is a success; otherwise a
// failure whose error is the ErrorList of the failures' errors, in argument order.
template <class A, class B, class... More>
auto zip(const Result<A>& a, const Result<B>& b, const Result<More>&... more) {
  static_assert(sizeof...(More) <= 2, "zip combines two to four results");
  return detail::zipResults(std::index_sequence_for<A, B, More...>{}, a, b, more...);
}

// The values of a sequence of results in order, or the ErrorList of all their errors.
template <class Range>
auto zip(const Range& results) -> Result<std::vector<typename std::remove_cvref_t<decltype(*std::begin(results))>::Success>> {
  using V = typename std::remove_cvref_t<decltype(*std::begin(results))>::Success;
  std::vector<V> values;
  std::vector<Error> errors;
  for (const auto& result : results) {
    if (auto error = result.error()) {
      errors.push_back(*error);
    } else if (errors.empty()) {
      values.push_back(*result.value());
    }
  }
  if (!errors.empty()) return Error(ErrorList(std::move(errors)));
  return values;
}

}  // namespace lx::foundation

// Evaluates `expr` (a Result); a failure returns its error from the enclosing function,
// a success gives its value (nothing for Result<void>).
#define LX_TRY(expr)                                                     \
  ({                                                                     \
    auto&& lxTryResult_ = (expr);                                        \
    if (lxTryResult_.isFailure()) return *lxTryResult_.error();          \
    ::lx::foundation::detail::successValue(std::move(lxTryResult_));    \
  })

namespace lx::foundation::detail {
template <class T>
T successValue(Result<T>&& result) {
  return std::move(result).get();
}
inline void successValue(Result<void>&&) {}
}  // namespace lx::foundation::detail
