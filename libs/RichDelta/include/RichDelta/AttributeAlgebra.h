#pragma once

// The attribute algebra: how the delta algorithms combine the attribute sets of operations.
//
// Three states are kept apart throughout: a missing entry (the set has nothing under a key), an
// absent value (the entry exists and holds none: "remove this formatting"), and an absent set
// (an optional set holding nothing).
//
// Guarantees:
// - Pure functions of values; the in-place forms (formCompose, formIntersection) only replace
//   their receiver.
// - Each operation exists for a set and for an optional set; an absent receiver follows the rule
//   given with the operation.
// - compose, intersection, diff and first never return an empty set: an empty result is absent.
//   transform returns absent for an empty result in its priority case and `other` unchanged
//   otherwise. inverted and filter on a present receiver always return a present set.
// - Nothing fails on its own; filter and first pass on the first failure of the predicate.
//
//   compose(Attributes{bold(true)}, Attributes{italic(true)}, false);   // {bold: true, italic: true}
//   compose(Attributes{bold(true)}, Attributes{bold(nil)}, false);      // absent
//   diff(Attributes{bold(true), header(1)}, Attributes{bold(true)});    // {header: nil}

#include <functional>
#include <optional>

#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Attributes.h"

namespace lx::delta {

// A predicate on attributes that may fail.
using AttributePredicate = std::function<foundation::Result<bool>(const Attributes::Attribute&)>;

// The formatting `other` applied over the earlier formatting `receiver`. Entries of `other` win;
// with keepNil false its absent-valued entries are dropped. Absent-valued entries of the
// receiver are never carried over. An absent receiver counts as empty.
//   compose({link: a, bold: true}, {link: b}, false)  ->  {link: b, bold: true}
[[nodiscard]] std::optional<Attributes> compose(const Attributes& receiver, const std::optional<Attributes>& other,
                                                bool keepNil);
[[nodiscard]] std::optional<Attributes> compose(const std::optional<Attributes>& receiver,
                                                const std::optional<Attributes>& other, bool keepNil);
// Replaces a set with the result, or with the empty set when the result is absent.
void formCompose(Attributes& receiver, const std::optional<Attributes>& other, bool keepNil);
// Replaces an optional set with the result, absent included.
void formCompose(std::optional<Attributes>& receiver, const std::optional<Attributes>& other, bool keepNil);

// The entries the two sets hold alike; absent when there are none.
//   intersection({bold: true, italic: true}, {bold: true, italic: false})  ->  {bold: true}
[[nodiscard]] std::optional<Attributes> intersection(const Attributes& receiver, const std::optional<Attributes>& other);
[[nodiscard]] std::optional<Attributes> intersection(const std::optional<Attributes>& receiver,
                                                     const std::optional<Attributes>& other);
void formIntersection(Attributes& receiver, const std::optional<Attributes>& other);
void formIntersection(std::optional<Attributes>& receiver, const std::optional<Attributes>& other);

// The attribute that undoes `receiver`, applied where the document held `upon` under the same
// key; absent when nothing needs undoing.
//   inverted(bold(true), none) -> bold(nil);  inverted(bold(true), bold(false)) -> bold(false)
[[nodiscard]] std::optional<Attributes::Attribute> inverted(const Attributes::Attribute& receiver,
                                                            const std::optional<Attributes::Attribute>& upon);
[[nodiscard]] std::optional<Attributes::Attribute> inverted(const std::optional<Attributes::Attribute>& receiver,
                                                            const std::optional<Attributes::Attribute>& upon);
// The set that undoes a change's set upon the document's set, key by key in catalogue order.
// Always present for a present receiver, possibly empty.
//   inverted({bold: true, link: x}, {link: y, italic: true})  ->  {bold: nil, link: y}
[[nodiscard]] std::optional<Attributes> inverted(const Attributes& receiver, const std::optional<Attributes>& upon);
[[nodiscard]] std::optional<Attributes> inverted(const std::optional<Attributes>& receiver,
                                                 const std::optional<Attributes>& upon);

// `other` rebased over the applied `receiver`. Without priority, `other` unchanged; with it,
// only the entries of `other` whose key the receiver lacks (absent when none). An absent
// receiver gives `other` unchanged.
//   transform({bold: nil}, {bold: true, italic: true}, true)  ->  {italic: true}
[[nodiscard]] std::optional<Attributes> transform(const Attributes& receiver, const std::optional<Attributes>& other,
                                                  bool priority);
[[nodiscard]] std::optional<Attributes> transform(const std::optional<Attributes>& receiver,
                                                  const std::optional<Attributes>& other, bool priority);

// The attribute of the same kind with an absent value.
[[nodiscard]] Attributes::Attribute nillified(const Attributes::Attribute& attribute);

// The change that turns the receiver's formatting into `other`'s (an absent set counts as empty).
//   diff({bold: true, header: 1}, {bold: true, italic: true})  ->  {header: nil, italic: true}
[[nodiscard]] std::optional<Attributes> diff(const Attributes& receiver, const std::optional<Attributes>& other);
[[nodiscard]] std::optional<Attributes> diff(const std::optional<Attributes>& receiver,
                                             const std::optional<Attributes>& other);

// True when the set holds an equal attribute under the attribute's key.
[[nodiscard]] bool contains(const Attributes& receiver, const Attributes::Attribute& attribute);
[[nodiscard]] bool contains(const std::optional<Attributes>& receiver, const Attributes::Attribute& attribute);

// The entries whose attribute the predicate accepts; the first failure of the predicate fails it.
[[nodiscard]] foundation::Result<Attributes> filter(const Attributes& receiver, const AttributePredicate& predicate);
[[nodiscard]] foundation::Result<std::optional<Attributes>> filter(const std::optional<Attributes>& receiver,
                                                                   const AttributePredicate& predicate);

// A set of the first entry (in map order) whose attribute the predicate accepts; absent when none.
[[nodiscard]] foundation::Result<std::optional<Attributes>> first(const Attributes& receiver,
                                                                  const AttributePredicate& predicate);
[[nodiscard]] foundation::Result<std::optional<Attributes>> first(const std::optional<Attributes>& receiver,
                                                                  const AttributePredicate& predicate);

}  // namespace lx::delta
