#pragma once

// KeyPath<Root, Value>: a typed reference to a readable member of Root (a data member, or a
// const member function without arguments), and PartialKeyPath<Root>, the same with the
// member's type erased, comparable and hashable.
//
// Guarantees:
// - Reading through a key path never copies the member unless the caller asks for a copy
//   (operator()); visit() hands the member to a callback by reference.
// - Roots may be given directly or through a pointer (raw or smart) to the root.
// - Two key paths are the same key path when they name the same member the same way; that
//   identity is isSameKeyPath(), and == of PartialKeyPath. (== between two KeyPath values
//   builds a predicate: see Operators.h.)
//
//   struct Person { std::string name; bool isActive() const; };
//   auto name = keyPath(&Person::name);          // KeyPath<Person, std::string>
//   auto active = keyPath(&Person::isActive);    // KeyPath<Person, bool>
//   name(person) == person.name

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace lx::foundation {

namespace detail {

// The root itself, or what a pointer to it points to.
template <class Root, class Element>
const Root& rootOf(const Element& element) {
  if constexpr (std::is_convertible_v<const Element&, const Root&>) {
    return element;
  } else {
    return *element;
  }
}

inline std::size_t hashCombine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// The bytes of a member pointer, for identity and hashing.
struct MemberBytes {
  std::array<unsigned char, 16> bytes{};
  friend bool operator==(const MemberBytes&, const MemberBytes&) = default;
  [[nodiscard]] std::size_t hash() const {
    std::size_t seed = 0;
    for (unsigned char byte : bytes) seed = hashCombine(seed, byte);
    return seed;
  }
};
template <class Pointer>
MemberBytes memberBytes(Pointer pointer) {
  static_assert(sizeof(Pointer) <= 16, "member pointers are at most two words");
  MemberBytes result;
  std::memcpy(result.bytes.data(), &pointer, sizeof(Pointer));
  return result;
}

}  // namespace detail

template <class Root, class Value>
class KeyPath {
 public:
  using RootType = Root;
  using ValueType = Value;
  using DataMember = Value Root::*;
  using ValueGetter = Value (Root::*)() const;
  using ReferenceGetter = const Value& (Root::*)() const;

  KeyPath(DataMember member) : access_(member) {}          // NOLINT: member pointers are key paths
  KeyPath(ValueGetter getter) : access_(getter) {}         // NOLINT
  KeyPath(ReferenceGetter getter) : access_(getter) {}     // NOLINT

  // Calls `body` with the root's member (by reference where the member is stored) and gives
  // what it returns, as a value.
  template <class Element, class Body>
  auto visit(const Element& element, Body&& body) const {
    const Root& root = detail::rootOf<Root>(element);
    switch (access_.index()) {
      case 0:
        return std::forward<Body>(body)(root.*std::get<0>(access_));
      case 1:
        return std::forward<Body>(body)((root.*std::get<1>(access_))());
      default:
        return std::forward<Body>(body)((root.*std::get<2>(access_))());
    }
  }

  // A copy of the root's member.
  template <class Element>
  Value operator()(const Element& element) const {
    return visit(element, [](const Value& value) { return value; });
  }

  [[nodiscard]] bool isSameKeyPath(const KeyPath& other) const { return access_ == other.access_; }
  [[nodiscard]] std::size_t accessKind() const { return access_.index(); }
  [[nodiscard]] detail::MemberBytes memberBytes() const {
    return std::visit([](auto pointer) { return detail::memberBytes(pointer); }, access_);
  }

 private:
  std::variant<DataMember, ValueGetter, ReferenceGetter> access_;
};

template <class Root, class Value>
  requires(!std::is_function_v<Value>)
KeyPath(Value Root::*) -> KeyPath<Root, Value>;
template <class Root, class Value>
KeyPath(Value (Root::*)() const) -> KeyPath<Root, std::remove_cvref_t<Value>>;
template <class Root, class Value>
KeyPath(Value (Root::*)() const noexcept) -> KeyPath<Root, std::remove_cvref_t<Value>>;

// The key path of a data member or a getter, with its types deduced.
template <class Root, class Value>
  requires(!std::is_function_v<Value>)
[[nodiscard]] KeyPath<Root, Value> keyPath(Value Root::*member) {
  return KeyPath<Root, Value>(member);
}
template <class Root, class Result>
[[nodiscard]] KeyPath<Root, std::remove_cvref_t<Result>> keyPath(Result (Root::*getter)() const) {
  return KeyPath<Root, std::remove_cvref_t<Result>>(getter);
}
template <class Root, class Result>
[[nodiscard]] KeyPath<Root, std::remove_cvref_t<Result>> keyPath(Result (Root::*getter)() const noexcept) {
  using Plain = Result (Root::*)() const;
  return KeyPath<Root, std::remove_cvref_t<Result>>(static_cast<Plain>(getter));
}

// A key path of Root whose member type is erased: equal when it names the same member the
// same way; hashable.
template <class Root>
class PartialKeyPath {
 public:
  template <class Value>
  PartialKeyPath(const KeyPath<Root, Value>& keyPath)  // NOLINT: every key path converts
      : type_(&typeid(KeyPath<Root, Value>)), kind_(keyPath.accessKind()), bytes_(keyPath.memberBytes()) {}

  friend bool operator==(const PartialKeyPath& a, const PartialKeyPath& b) {
    return *a.type_ == *b.type_ && a.kind_ == b.kind_ && a.bytes_ == b.bytes_;
  }
  [[nodiscard]] std::size_t hashValue() const {
    return detail::hashCombine(detail::hashCombine(type_->hash_code(), kind_), bytes_.hash());
  }

 private:
  const std::type_info* type_;
  std::size_t kind_;
  detail::MemberBytes bytes_;
};

}  // namespace lx::foundation
