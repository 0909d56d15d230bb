#pragma once

// Objects that receive a bundle of dependencies after they are made.
//
// Guarantees:
// - DependencyInjectable<Dependencies> names the bundle (InjectableDependencies) and takes
//   it through injectDependencies(). With the empty bundle (std::tuple<>) injection has a
//   default that does nothing.
// - injectingDependencies(object, dependencies) injects and yields the object itself (the
//   same std::shared_ptr), so construction and injection chain.
//
//   auto view = injectingDependencies(std::make_shared<View>(), View::InjectableDependencies{store});

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lx::foundation {

template <class Dependencies>
class DependencyInjectable {
 public:
  using InjectableDependencies = Dependencies;
  virtual ~DependencyInjectable() = default;
  virtual void injectDependencies(InjectableDependencies dependencies) = 0;
};

template <>
class DependencyInjectable<std::tuple<>> {
 public:
  using InjectableDependencies = std::tuple<>;
  virtual ~DependencyInjectable() = default;
  virtual void injectDependencies(InjectableDependencies /*dependencies*/) {}
};

template <class T>
concept Injectable = std::derived_from<T, DependencyInjectable<typename T::InjectableDependencies>>;

// Injects `dependencies` and yields the object.
template <Injectable T>
std::shared_ptr<T> injectingDependencies(std::shared_ptr<T> object, typename T::InjectableDependencies dependencies) {
  object->injectDependencies(std::move(dependencies));
  return object;
}
template <Injectable T>
T& injectingDependencies(T& object, typename T::InjectableDependencies dependencies) {
  object.injectDependencies(std::move(dependencies));
  return object;
}
template <Injectable T>
T injectingDependencies(T&& object, typename T::InjectableDependencies dependencies) {
  object.injectDependencies(std::move(dependencies));
  return std::move(object);
}

}  // namespace lx::foundation
