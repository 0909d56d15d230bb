#pragma once

// RuntimeHacks: guarded access to what is reachable only by name at run time.
//
// Guarantees:
// - Every look-up gives a value or a RuntimeHacks::Error; nobody holds an unresolved handle.
// - A name is given as parts joined without separator ({"Foo", "Bar"} looks up "FooBar");
//   the parts are not changed otherwise.
// - Libraries and symbols are real (dlopen with lazy binding, dlsym). A library is never
//   closed; a missing library and a missing symbol both give libraryNotFound.
// - Classes, methods and instance variables: Linux has no object runtime that answers by
//   name, so Class::make always gives classNotFound, ClassMethod and InstanceMethod give
//   classNotFound for an absent class and methodNotFound otherwise, and Ivar::make gives
//   ivarNotFound. The message-send entry they would call is looked up like any symbol and is
//   never callable unresolved.
// - cast() is a checked dynamic cast (invalidCast on a mismatch or a null object); bridge()
//   converts by the rules of lx::foundation::tryCast (invalidBridge when they fail).
//
//   auto library = LX_TRY(RuntimeHacks::Library::make({"libm", ".so.6"}));
//   auto cosine = LX_TRY(RuntimeHacks::Function<double (*)(double)>::make(library, {"cos"}));
//   double one = cosine.invoke(0.0);
//   auto dog = LX_TRY(RuntimeHacks::cast<Dog>(animal));

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Cast.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::utils::RuntimeHacks {

using lx::foundation::Result;
using NameParts = std::initializer_list<std::string_view>;

class Error final : public lx::foundation::CaseError {
 public:
  enum class Case { invalidCast, invalidBridge, libraryNotFound, methodNotFound, ivarNotFound, classNotFound };

  static const Error invalidCast;
  static const Error invalidBridge;
  static const Error libraryNotFound;
  static const Error methodNotFound;
  static const Error ivarNotFound;
  static const Error classNotFound;

  Error(Case value);  // NOLINT(google-explicit-constructor): cases convert
  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }
};

// The parts joined without separator.
[[nodiscard]] std::string joined(NameParts parts);

// An opened dynamic library.
struct Library {
  void* handle;

  // Opens the joined path (RTLD_LAZY).
  [[nodiscard]] static Result<Library> make(NameParts path);
  // The address of the joined symbol name.
  [[nodiscard]] Result<void*> symbol(NameParts name) const;
};

// A symbol of a library as a callable function; F is a function pointer type.
template <class F>
struct Function {
  static_assert(std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>,
                "Function holds a function pointer");
  static_assert(sizeof(F) == sizeof(void*), "a function type must be exactly as wide as a pointer");

  F invoke;

  [[nodiscard]] static Result<Function> make(const Library& library, NameParts name) {
    auto address = library.symbol(name);
    if (address.isFailure()) return *address.error();
    return Function{reinterpret_cast<F>(*address.value())};
  }
};

// A class of the object runtime, found by name.
struct Class {
  const std::type_info* cls;

  [[nodiscard]] static Result<Class> make(NameParts name);
};

// The object runtime's message-send entry as F, resolved once ("objc_msgSend" in
// "libobjc.A.dylib"); libraryNotFound where there is none.
[[nodiscard]] Result<void*> messageSendEntry();

namespace detail {
// methodNotFound: no class answers a selector by name here.
[[nodiscard]] Result<std::string> respondingSelector(const Class& cls, NameParts name);
}  // namespace detail

// A selector that the class answers as a class method (F: the method's function type).
template <class F>
struct ClassMethod {
  static_assert(sizeof(F) == sizeof(void*), "a method type must be exactly as wide as a pointer");
  std::string selector;

  [[nodiscard]] static Result<ClassMethod> make(const std::optional<Class>& cls, NameParts name) {
    if (!cls) return Error::classNotFound;
    auto selector = detail::respondingSelector(*cls, name);
    if (selector.isFailure()) return *selector.error();
    return ClassMethod{std::move(selector).get()};
  }
  // The message-send entry typed as F.
  [[nodiscard]] Result<F> invoke() const {
    auto entry = messageSendEntry();
    if (entry.isFailure()) return *entry.error();
    return reinterpret_cast<F>(*entry.value());
  }
};

// A selector that the class's instances answer.
template <class F>
struct InstanceMethod {
  static_assert(sizeof(F) == sizeof(void*), "a method type must be exactly as wide as a pointer");
  std::string selector;

  [[nodiscard]] static Result<InstanceMethod> make(const std::optional<Class>& cls, NameParts name) {
    if (!cls) return Error::classNotFound;
    auto selector = detail::respondingSelector(*cls, name);
    if (selector.isFailure()) return *selector.error();
    return InstanceMethod{std::move(selector).get()};
  }
  [[nodiscard]] Result<F> invoke() const {
    auto entry = messageSendEntry();
    if (entry.isFailure()) return *entry.error();
    return reinterpret_cast<F>(*entry.value());
  }
};

// An instance variable of Cls holding a T, found by name.
template <class T>
struct Ivar {
  const void* ivar;

  template <class Cls>
  [[nodiscard]] static Result<Ivar> make(NameParts /*name*/) {
    return Error::ivarNotFound;
  }
};

// `object` as a Target when its dynamic type is Target or derives from it.
template <class Target, class Source>
[[nodiscard]] Result<std::shared_ptr<Target>> cast(const std::shared_ptr<Source>& object) {
  if (auto cast = lx::foundation::tryCast<std::shared_ptr<Target>>(object)) return std::move(*cast);
  return Error::invalidCast;
}
template <class Target, class Source>
[[nodiscard]] Result<Target*> cast(Source* object) {
  if (auto cast = lx::foundation::tryCast<Target*>(object)) return *cast;
  return Error::invalidCast;
}

// `object` converted to Target: the value an any or variant holds, or the same object under
// another static type.
template <class Target, class Source>
[[nodiscard]] Result<Target> bridge(const Source& object) {
  if (auto bridged = lx::foundation::tryCast<Target>(object)) return std::move(*bridged);
  return Error::invalidBridge;
}

}  // namespace lx::utils::RuntimeHacks
