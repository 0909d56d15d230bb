#pragma once

// Values made on first use and kept.
//
// Guarantees:
// - Lazy<V>: the factory runs at most once, under the lazy's lock, on the thread of the
//   first read; every read then gives the same object, which never changes. A condition
//   checker, if any, is asked once, just before the factory runs; it only reports.
// - LazyContext<V, C>: the factory takes a context and may fail; a failure caches nothing
//   and the next read tries again with its own context. Made under a lock.
// - RetryingLazy<V>: the factory may fail and is tried again on the next read. No lock: one
//   thread at a time.
// - The locks are not re-entrant: a factory or checker must not read the lazy it makes; it
//   may read others.
// - lazyMap and the combiners hold their inputs strongly; inputs are held by std::shared_ptr.
//
//   auto config = std::make_shared<Lazy<Config>>(nullptr, [] { return loadConfig(); });
//   auto name = config->lazyMap(&Config::name);
//   auto both = makeLazy(config, name, [](const Config& c, const std::string& n) { ... });

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "LXFoundation/Tasks/Lock.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// Reads of a value that is made or loaded on demand.
template <class L>
concept LazySemantics = requires(L& lazy, const L& constLazy) {
  typename L::Value;
  lazy.value();
  { constLazy.isValueLoaded() } -> std::same_as<bool>;
  { constLazy.valueIfLoaded() } -> std::same_as<std::optional<typename L::Value>>;
};

// Told just before a Lazy makes its value; reports (a value made too early, say) and never
// prevents the making.
class AssertingLazyConditionChecker {
 public:
  virtual ~AssertingLazyConditionChecker() = default;
  // `lazyName` gives the name of the lazy value; call it only when the name is needed.
  virtual void checkCondition(const std::function<std::string()>& lazyName) = 0;
};

// Asks each of its checkers in order, with the same name callback.
class CompositeConditionChecker final : public AssertingLazyConditionChecker {
 public:
  explicit CompositeConditionChecker(std::vector<std::shared_ptr<AssertingLazyConditionChecker>> conditionCheckers)
      : conditionCheckers_(std::move(conditionCheckers)) {}

  void checkCondition(const std::function<std::string()>& lazyName) override {
    for (const auto& checker : conditionCheckers_) checker->checkCondition(lazyName);
  }
  [[nodiscard]] const std::vector<std::shared_ptr<AssertingLazyConditionChecker>>& conditionCheckers() const {
    return conditionCheckers_;
  }

 private:
  std::vector<std::shared_ptr<AssertingLazyConditionChecker>> conditionCheckers_;
};

namespace detail {
// The type's own name without namespaces: "Config" for lx::app::Config.
[[nodiscard]] std::string unqualifiedTypeName(const std::type_info& type);
}  // namespace detail

template <class V>
class Lazy : public std::enable_shared_from_this<Lazy<V>> {
 public:
  using Value = V;
  using Factory = std::function<Value()>;

  // `conditionChecker` may be null.
  Lazy(std::shared_ptr<AssertingLazyConditionChecker> conditionChecker, Factory factory)
      : conditionChecker_(std::move(conditionChecker)), factory_(std::move(factory)) {}
  Lazy(const Lazy&) = delete;
  Lazy& operator=(const Lazy&) = delete;

  // The value, made on the first read. The reference stays valid as long as the lazy.
  [[nodiscard]] const Value& value() {
    if (loaded_.load(std::memory_order_acquire)) return *cachedValue_;
    std::lock_guard guard(lock_);
    if (!cachedValue_) {
      if (conditionChecker_) {
        conditionChecker_->checkCondition([] { return detail::unqualifiedTypeName(typeid(Value)); });
      }
      cachedValue_.emplace(factory_());
      loaded_.store(true, std::memory_order_release);
    }
    return *cachedValue_;
  }
  [[nodiscard]] bool isValueLoaded() const { return loaded_.load(std::memory_order_acquire); }
  [[nodiscard]] std::optional<Value> valueIfLoaded() const {
    if (!isValueLoaded()) return std::nullopt;
    return *cachedValue_;
  }

  [[nodiscard]] const std::shared_ptr<AssertingLazyConditionChecker>& conditionChecker() const {
    return conditionChecker_;
  }

  // A lazy of transform(value()), with `conditionChecker` (which may be null).
  template <class F>
    requires std::invocable<F&, const Value&>
  [[nodiscard]] auto lazyMap(std::shared_ptr<AssertingLazyConditionChecker> conditionChecker, F transform) {
    using U = std::remove_cvref_t<std::invoke_result_t<F&, const Value&>>;
    auto source = this->shared_from_this();
    return std::make_shared<Lazy<U>>(std::move(conditionChecker),
                                     [source, transform = std::move(transform)]() mutable -> U {
                                       return std::invoke(transform, source->value());
                                     });
  }
  // The same with this lazy's own checker.
  template <class F>
    requires std::invocable<F&, const Value&>
  [[nodiscard]] auto lazyMap(F transform) {
    return lazyMap(conditionChecker_, std::move(transform));
  }

 private:
  std::shared_ptr<AssertingLazyConditionChecker> conditionChecker_;
  Factory factory_;
  std::optional<Value> cachedValue_;
  std::atomic<bool> loaded_{false};
  Lock lock_;
};

namespace detail {

template <class T>
struct IsLazyPointer : std::false_type {};
template <class T>
struct IsLazyPointer<std::shared_ptr<Lazy<T>>> : std::true_type {};

template <class Combine, class Inputs, std::size_t... I>
auto combineLazies(std::shared_ptr<AssertingLazyConditionChecker> checker, Inputs inputs, Combine combine,
                   std::index_sequence<I...>) {
  using U = std::remove_cvref_t<
      std::invoke_result_t<Combine&, const typename std::tuple_element_t<I, Inputs>::element_type::Value&...>>;
  return std::make_shared<Lazy<U>>(std::move(checker), [inputs = std::move(inputs),
                                                        combine = std::move(combine)]() mutable -> U {
    // Braced initialisation reads the inputs in argument order.
    std::tuple<const typename std::tuple_element_t<I, Inputs>::element_type::Value&...> values{
        std::get<I>(inputs)->value()...};
    return std::apply(combine, values);
  });
}

template <class Inputs, std::size_t... I>
std::shared_ptr<AssertingLazyConditionChecker> compositeOfInputs(const Inputs& inputs, std::index_sequence<I...>) {
  std::vector<std::shared_ptr<AssertingLazyConditionChecker>> checkers;
  (
      [&] {
        if (auto checker = std::get<I>(inputs)->conditionChecker()) checkers.push_back(std::move(checker));
      }(),
      ...);
  if (checkers.empty()) return nullptr;
  return std::make_shared<CompositeConditionChecker>(std::move(checkers));
}

template <std::size_t Offset, class Tuple, std::size_t... I>
auto sliceTuple(Tuple&& tuple, std::index_sequence<I...>) {
  return std::make_tuple(std::get<Offset + I>(std::forward<Tuple>(tuple))...);
}

}  // namespace detail

// A lazy made by `factory`, watched by `conditionChecker` (which may be null).
template <class F>
  requires std::invocable<F&>
[[nodiscard]] auto makeLazy(std::shared_ptr<AssertingLazyConditionChecker> conditionChecker, F factory) {
  using V = std::remove_cvref_t<std::invoke_result_t<F&>>;
  return std::make_shared<Lazy<V>>(std::move(conditionChecker), std::move(factory));
}

// Combines 2 to 6 lazies: makeLazy(a, b, ..., combine) or makeLazy(a, b, ..., checker,
// combine). The new lazy reads the inputs' values in argument order and passes them to
// combine. Without a checker argument it gets a CompositeConditionChecker of the inputs'
// checkers that are set, in argument order, or none when no input has one.
template <class First, class... Rest>
  requires detail::IsLazyPointer<std::remove_cvref_t<First>>::value && (sizeof...(Rest) >= 2)
[[nodiscard]] auto makeLazy(First&& first, Rest&&... rest) {
  constexpr std::size_t count = 1 + sizeof...(Rest);
  auto all = std::forward_as_tuple(std::forward<First>(first), std::forward<Rest>(rest)...);
  using Penultimate = std::remove_cvref_t<std::tuple_element_t<count - 2, decltype(all)>>;
  auto combine = std::get<count - 1>(all);
  if constexpr (detail::IsLazyPointer<Penultimate>::value) {
    constexpr std::size_t inputCount = count - 1;
    static_assert(inputCount >= 2 && inputCount <= 6, "makeLazy combines 2 to 6 lazies");
    auto inputs = detail::sliceTuple<0>(all, std::make_index_sequence<inputCount>{});
    auto checker = detail::compositeOfInputs(inputs, std::make_index_sequence<inputCount>{});
    return detail::combineLazies(std::move(checker), std::move(inputs), std::move(combine),
                                 std::make_index_sequence<inputCount>{});
  } else {
    constexpr std::size_t inputCount = count - 2;
    static_assert(inputCount >= 2 && inputCount <= 6, "makeLazy combines 2 to 6 lazies");
    auto inputs = detail::sliceTuple<0>(all, std::make_index_sequence<inputCount>{});
    std::shared_ptr<AssertingLazyConditionChecker> checker = std::get<count - 2>(all);
    return detail::combineLazies(std::move(checker), std::move(inputs), std::move(combine),
                                 std::make_index_sequence<inputCount>{});
  }
}

// A lazy whose factory takes a context and may fail (return a failed Result or throw).
template <class V, class Context>
class LazyContext {
 public:
  using Value = V;
  using Factory = std::function<Result<Value>(const Context&)>;

  explicit LazyContext(Factory factory) : factory_(std::move(factory)) {}
  LazyContext(const LazyContext&) = delete;
  LazyContext& operator=(const LazyContext&) = delete;

  // The cached value (the context is then ignored), or the value made with `context`, or the
  // factory's error.
  [[nodiscard]] Result<Value> value(const Context& context) {
    std::lock_guard guard(lock_);
    if (cachedValue_) return *cachedValue_;
    Result<Value> made = Result<Value>::materializeAsResult([&] { return factory_(context).get(); });
    if (made.isSuccess()) cachedValue_ = made.value();
    return made;
  }

 private:
  Factory factory_;
  std::optional<Value> cachedValue_;
  Lock lock_;
};

// A lazy whose factory may fail and is tried again on the next read. One thread at a time.
template <class V>
class RetryingLazy {
 public:
  using Value = V;
  using Factory = std::function<Result<Value>()>;

  explicit RetryingLazy(Factory factory) : factory_(std::move(factory)) {}

  // The cached value, or the value made now, or the factory's error (nothing cached).
  [[nodiscard]] Result<Value> getValue() {
    if (cachedValue_) return *cachedValue_;
    Result<Value> made = Result<Value>::materializeAsResult([&] { return factory_().get(); });
    if (made.isSuccess()) cachedValue_ = made.value();
    return made;
  }
  [[nodiscard]] bool isValueLoaded() const { return cachedValue_.has_value(); }
  [[nodiscard]] std::optional<Value> valueIfLoaded() const { return cachedValue_; }

 private:
  Factory factory_;
  std::optional<Value> cachedValue_;
};

}  // namespace lx::foundation
