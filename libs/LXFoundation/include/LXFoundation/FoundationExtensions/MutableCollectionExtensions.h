#pragma once

// In-place updates of mutable sequences (std::vector, std::deque, std::list and the like).

#include <concepts>
#include <iterator>
#include <type_traits>
#include <utility>

#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {

// Replaces the last element by `element`, or appends it to an empty collection.
//   [1, 2] -> [1, 5];  [] -> [5]
template <class Collection>
void replaceLastOrAppendIfEmpty(Collection& collection, typename Collection::value_type element) {
  if (collection.empty()) {
    collection.push_back(std::move(element));
  } else {
    *std::prev(collection.end()) = std::move(element);
  }
}

// A copy with the last element replaced, or with `element` appended when empty.
template <class Collection>
[[nodiscard]] Collection replacingLastOrAppendingIfEmpty(Collection collection,
                                                        typename Collection::value_type element) {
  replaceLastOrAppendIfEmpty(collection, std::move(element));
  return collection;
}

// Calls `mutate` on each element in place, first to last. `mutate` may return nothing or a
// Result<void>: the first failure stops the walk and is returned; elements already handled
// keep their changes. An exception likewise stops the walk and passes on.
template <class Collection, class Mutate>
  requires std::invocable<Mutate&, typename Collection::value_type&>
[[nodiscard]] Result<void> mutateEach(Collection& collection, Mutate&& mutate) {
  for (auto& element : collection) {
    using Returned = std::invoke_result_t<Mutate&, typename Collection::value_type&>;
    if constexpr (ResultProtocol<Returned>) {
      Result<void> result = mutate(element);
      if (result.isFailure()) return result;
    } else {
      mutate(element);
    }
  }
  return Result<void>::success();
}

}  // namespace lx::foundation
