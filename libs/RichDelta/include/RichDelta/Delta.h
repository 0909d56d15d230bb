#pragma once

// GenericDelta: a document (inserts only) or a change (inserts, deletes, retains) as an
// ordered list of operations, kept in canonical form by the building operations.
//
// Guarantees:
// - insert/delete_/retain drop empty runs and store absent attributes for empty maps; every
//   added operation goes through push(), which merges neighbours.
// - Counts are added with overflow checks: two runs whose sum would leave the signed 64-bit
//   range stay separate operations instead of wrapping.
// - A value: copies are independent; the measuring and structural operations never change it.
//
//   Delta delta;
//   delta.retain(IndexOffset(3));
//   delta.insert(u"ab", Attributes{Attributes::Attribute::bold(true)});
//   delta.changeLength();    // 2
//
// JSON coding lives in "RichDelta/DeltaCoding.h" (instantiated for the standard traits).

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "RichDelta/DeltaError.h"
#include "RichDelta/Operation.h"

namespace lx::delta {

// Limits on JSON text read from outside.
struct JSONInputLimits {
  std::size_t maxBytes = 64u * 1024u * 1024u;
  std::size_t maxDepth = 32;
};

template <class Traits>
class GenericDelta {
 public:
  using Operation = GenericOperation<Traits>;
  using Content = GenericContent<Traits>;

  GenericDelta() = default;
  // The list as given: nothing merged, nothing dropped.
  explicit GenericDelta(std::vector<Operation> operations) : operations_(std::move(operations)) {}

  [[nodiscard]] const std::vector<Operation>& operations() const { return operations_; }

  // --- building, in place

  // Appends one operation with the merge rules; zero-length operations and empty maps stay.
  void push(Operation&& operation);
  void push(const Operation& operation) { push(Operation(operation)); }

  void insert(Content content, std::optional<Attributes> attributes = std::nullopt) {
    if (const auto* text = content.textValue(); text && text->empty()) return;
    push(Operation::insert(std::move(content), normalized(std::move(attributes))));
  }
  void insert(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
    insert(Content::text(std::move(text)), std::move(attributes));
  }
  void delete_(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) {
    if (characters < IndexOffset(1)) return;
    push(Operation::delete_(characters, normalized(std::move(attributes))));
  }
  void retain(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) {
    if (characters < IndexOffset(1)) return;
    push(Operation::retain(characters, normalized(std::move(attributes))));
  }

  // --- convenience constructors and copying builders

  [[nodiscard]] static GenericDelta withInsert(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
    GenericDelta delta;
    delta.insert(std::move(text), std::move(attributes));
    return delta;
  }
  [[nodiscard]] static GenericDelta withInsert(Content content, std::optional<Attributes> attributes = std::nullopt) {
    GenericDelta delta;
    delta.insert(std::move(content), std::move(attributes));
    return delta;
  }
  [[nodiscard]] static GenericDelta withDelete(IndexOffset characters) {
    GenericDelta delta;
    delta.delete_(characters);
    return delta;
  }
  [[nodiscard]] static GenericDelta withRetain(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) {
    GenericDelta delta;
    delta.retain(characters, std::move(attributes));
    return delta;
  }
  [[nodiscard]] GenericDelta inserting(std::u16string text, std::optional<Attributes> attributes = std::nullopt) const {
    GenericDelta copy = *this;
    copy.insert(std::move(text), std::move(attributes));
    return copy;
  }
  [[nodiscard]] GenericDelta inserting(Content content, std::optional<Attributes> attributes = std::nullopt) const {
    GenericDelta copy = *this;
    copy.insert(std::move(content), std::move(attributes));
    return copy;
  }
  [[nodiscard]] GenericDelta deleting(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) const {
    GenericDelta copy = *this;
    copy.delete_(characters, std::move(attributes));
    return copy;
  }
  [[nodiscard]] GenericDelta retaining(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) const {
    GenericDelta copy = *this;
    copy.retain(characters, std::move(attributes));
    return copy;
  }

  // --- measures

  [[nodiscard]] bool isEmpty() const { return operations_.empty(); }
  // The sum of the operation lengths.
  [[nodiscard]] IndexOffset length() const {
    IndexOffset sum;
    for (const auto& operation : operations_) sum += operation.length();
    return sum;
  }
  // Insert lengths minus delete counts.
  [[nodiscard]] IndexOffset changeLength() const {
    IndexOffset sum;
    for (const auto& operation : operations_) {
      if (operation.isInsert()) sum += operation.length();
      if (operation.isDelete()) sum -= operation.count();
    }
    return sum;
  }
  // The texts of the text inserts, in order; objects add nothing.
  [[nodiscard]] std::u16string text() const {
    std::u16string result;
    for (const auto& operation : operations_) {
      if (const auto* text = operation.text()) result += *text;
    }
    return result;
  }

  // --- structure

  // This delta, then other's first operation pushed with the merge rules, then the rest unchanged.
  // On a temporary delta the result is built in its place.
  [[nodiscard]] GenericDelta concat(const GenericDelta& other) const& { return GenericDelta(*this).concat(other); }
  [[nodiscard]] GenericDelta concat(const GenericDelta& other) && {
    if (other.operations_.empty()) return std::move(*this);
    operations_.reserve(operations_.size() + other.operations_.size());
    push(other.operations_.front());
    operations_.insert(operations_.end(), other.operations_.begin() + 1, other.operations_.end());
    return std::move(*this);
  }
  // Without one trailing retain whose attributes are absent or empty.
  [[nodiscard]] GenericDelta chop() const& { return GenericDelta(*this).chop(); }
  [[nodiscard]] GenericDelta chop() && {
    chopInPlace();
    return std::move(*this);
  }

  // The JSON text with sorted keys and no whitespace; "" when encoding fails.
  [[nodiscard]] std::string debugDescription() const;

  // {"ops": [...]}.
  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
  // The operations of {"ops": [...]}, taken unchanged; the first failing element fails it all.
  // Negative counts and a total length beyond the signed 64-bit range are rejected.
  [[nodiscard]] static foundation::Result<GenericDelta> decode(const nlohmann::json& json,
                                                               std::vector<std::string> codingPath = {});
  // The same from JSON text, within the size and nesting limits.
  [[nodiscard]] static foundation::Result<GenericDelta> decode(std::string_view jsonText, JSONInputLimits limits = {});

  // --- inversion, slicing and line iteration (defined in RichDelta/InvertSliceLines.h)

  // The separator that callers pass to eachLine for ordinary text: U+000A.
  static constexpr std::u16string_view defaultLineSeparator = u"\n";
  // The error of the diff of two documents (raised by the text-diffing code).
  using DeltaError = lx::delta::DeltaError;

  // The pieces of the operations between `from` (included) and `to` (excluded), counted over
  // all operations, unmerged; none when a cut falls inside a surrogate pair or a count is
  // negative.
  //   {insert "abcd"}.slice(1, 3)  ->  {insert "bc"}
  [[nodiscard]] std::optional<GenericDelta> slice(IndexOffset from, IndexOffset to) const;
  // The change that, composed after this change, restores `base` (the document it applies
  // to), chopped; none when a cut of `base` falls inside a surrogate pair or a count is negative.
  // Where the change reaches beyond the end of `base`, only what `base` holds is restored.
  //   {retain 1, insert "x"}.invert({insert "ab"})  ->  {retain 1, delete 1}
  [[nodiscard]] std::optional<GenericDelta> invert(const GenericDelta& base) const;
  // Hands the document to `body` line by line: body(lineNumber, line, attributes), where the
  // attributes are those of the separator ending the line (none for a last line without one).
  // The body returns bool or Result<bool>: false stops. A retain or delete ends the walk; the
  // body's failure (or a thrown Error) is returned. The separator is searched within one
  // insert; an empty one never matches. A separator that would split a surrogate pair ends the
  // walk (logged) without handing out the line being collected.
  //   {insert "a\nb"}.eachLine(u"\n", body)  ->  body(0, {insert "a"}, nil), body(1, {insert "b"}, nil)
  template <class Body>
  [[nodiscard]] foundation::Result<void> eachLine(std::u16string_view separator, Body&& body) const;

  // --- end of inversion, slicing and line iteration

  // --- composition, transformation and position mapping (defined in RichDelta/DeltaComposeTransform.h)
  //
  // Failure form shared by the algorithms that cut operations into pieces (compose and
  // transform here, slice and invert above): they return std::nullopt, never a partial delta,
  // when a piece cannot be made: a cut between the two halves of a surrogate pair (the operation
  // iterator logs it under "System") or an operation of negative count.

  // This delta followed by `other` (applied after it) as one delta, chopped. A plain leading
  // retain of `other` copies the inserts it passes over unchanged, and once `other` has run
  // out the rest of this delta is appended unchanged.
  //   {insert "abc"}.compose({retain 1, delete 1})  ->  {insert "ac"}
  [[nodiscard]] std::optional<GenericDelta> compose(const GenericDelta& other) const;
  // This delta composed with each of `others` in order; an empty list gives this delta.
  [[nodiscard]] std::optional<GenericDelta> compose(std::span<const GenericDelta> others) const
    requires std::same_as<Traits, DeltaTraitsStandard>;
  // `other`, made concurrently with this change, rebased to apply after it. With priority this
  // change counts as first: its inserts at the same place come first and its formatting wins.
  //   {insert "a"}.transform({insert "b"}, true)  ->  {retain 1, insert "b"}
  [[nodiscard]] std::optional<GenericDelta> transform(const GenericDelta& other, bool priority) const;
  // A caret offset after this change; with priority a caret where this change inserts stays
  // before the inserted content. Sums beyond the 64-bit range stop at IndexOffset::max().
  //   {retain 2, insert "ab"}.transformCursorPosition(2, false)  ->  4
  [[nodiscard]] IndexOffset transformCursorPosition(IndexOffset index, bool priority) const;
  // The offset of a character after this change, or none when the change deletes it.
  //   {retain 2, delete 3}.transformTextPosition(5)  ->  2;  (3)  ->  none
  [[nodiscard]] std::optional<IndexOffset> transformTextPosition(IndexOffset index) const;
  // A half-open range after this change, or none when the change alters its length
  // (an insert inside it or at its end, a delete touching it).
  //   {retain 1, insert "xy"}.transform([2, 4))  ->  [4, 6)
  [[nodiscard]] std::optional<foundation::Range<IndexOffset>> transform(foundation::Range<IndexOffset> range) const
    requires std::same_as<Traits, DeltaTraitsStandard>;

 private:
  // chop() without the copy.
  void chopInPlace() {
    if (!operations_.empty() && operations_.back().isRetain() && isEmpty(operations_.back().attributes())) {
      operations_.pop_back();
    }
  }
  // compose() of `self` (const: copied from; mutable: used up) with `other`.
  template <class Self>
  static std::optional<GenericDelta> composing(Self& self, const GenericDelta& other);

 public:
  // --- end of composition, transformation and position mapping

  friend bool operator==(const GenericDelta&, const GenericDelta&) = default;

 private:
  static bool isEmpty(const std::optional<Attributes>& attributes) { return lx::delta::isEmpty(attributes); }
  static std::optional<Attributes> normalized(std::optional<Attributes> attributes) {
    if (attributes && attributes->isEmpty()) return std::nullopt;
    return attributes;
  }
  static std::optional<IndexOffset> checkedSum(IndexOffset a, IndexOffset b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.rawValue(), b.rawValue(), &sum)) return std::nullopt;
    return IndexOffset(sum);
  }

  std::vector<Operation> operations_;
};

template <class Traits>
void GenericDelta<Traits>::push(Operation&& operation) {
  const std::size_t n = operations_.size();
  if (n == 0) {
    operations_.push_back(std::move(operation));
    return;
  }
  const Operation* last = &operations_[n - 1];
  if (operation.isDelete() && last->isDelete()) {
    if (auto sum = checkedSum(last->count(), operation.count())) {
      operations_[n - 1] = Operation::delete_(*sum);
      return;
    }
    operations_.push_back(std::move(operation));
    return;
  }
  std::size_t position = n;
  if (last->isDelete() && operation.isInsert()) {
    position = n - 1;
    if (position == 0) {
      operations_.insert(operations_.begin(), std::move(operation));
      return;
    }
    last = &operations_[n - 2];
  }
  if (operation.attributes() == last->attributes()) {
    const auto* lastText = last->text();
    const auto* newText = operation.text();
    if (lastText && newText) {
      // Appended in place, so that many small inserts stay linear; the attributes are equal.
      std::get<0>(operations_[position - 1].content_->value_) += *newText;
      return;
    }
    if (last->isRetain() && operation.isRetain()) {
      if (auto sum = checkedSum(last->count(), operation.count())) {
        operations_[position - 1].count_ = *sum;  // the attributes are equal
        return;
      }
    }
  }
  if (position == n) {
    operations_.push_back(std::move(operation));
  } else {
    operations_.insert(operations_.begin() + static_cast<std::ptrdiff_t>(position), std::move(operation));
  }
}

using Delta = GenericDelta<DeltaTraitsStandard>;

// The empty document: one insert of "\n".
[[nodiscard]] const Delta& emptyDocumentDelta();

}  // namespace lx::delta

template <class Traits>
struct std::hash<lx::delta::GenericDelta<Traits>> {
  std::size_t operator()(const lx::delta::GenericDelta<Traits>& delta) const {
    std::size_t seed = delta.operations().size();
    for (const auto& operation : delta.operations()) {
      seed = lx::delta::detail::hashCombine(seed, std::hash<lx::delta::GenericOperation<Traits>>()(operation));
    }
    return seed;
  }
};

// The standard traits' coding is compiled once in the library.
extern template class lx::delta::GenericContent<lx::delta::DeltaTraitsStandard>;
extern template class lx::delta::GenericOperation<lx::delta::DeltaTraitsStandard>;
extern template class lx::delta::GenericDelta<lx::delta::DeltaTraitsStandard>;

// --- inversion, slicing and line iteration
#include "RichDelta/InvertSliceLines.h"  // IWYU pragma: export

// --- composition, transformation and position mapping
#include "RichDelta/DeltaComposeTransform.h"  // IWYU pragma: export
