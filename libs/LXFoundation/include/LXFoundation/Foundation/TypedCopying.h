#pragma once

// Copies of platform objects typed as the right class.
//
// Guarantees:
// - A type adopts TypedCopying by naming its CopyType and giving copy(), which returns a
//   std::shared_ptr to a new object; TypedMutableCopying adds MutableCopyType and
//   mutableCopy(). The copies are independent of the source.
// - typedCopy() and typedMutableCopy() cast the copy with forceCast, so a copy of another
//   class stops the process with forceCast's report, at the caller's place.
//
//   std::shared_ptr<MutableText> editable = typedMutableCopy(text);

#include <memory>
#include <source_location>

#include "LXFoundation/FoundationExtensions/Cast.h"

namespace lx::foundation {

template <class T>
concept TypedCopying = requires(const T& object) {
  typename T::CopyType;
  object.copy();
};

template <class T>
concept TypedMutableCopying = TypedCopying<T> && requires(const T& object) {
  typename T::MutableCopyType;
  object.mutableCopy();
};

// object.copy() as CopyType.
template <TypedCopying T>
[[nodiscard]] std::shared_ptr<typename T::CopyType> typedCopy(
    const T& object, std::source_location location = std::source_location::current()) {
  return forceCast<std::shared_ptr<typename T::CopyType>>(object.copy(), location);
}

// object.mutableCopy() as MutableCopyType.
template <TypedMutableCopying T>
[[nodiscard]] std::shared_ptr<typename T::MutableCopyType> typedMutableCopy(
    const T& object, std::source_location location = std::source_location::current()) {
  return forceCast<std::shared_ptr<typename T::MutableCopyType>>(object.mutableCopy(), location);
}

}  // namespace lx::foundation
