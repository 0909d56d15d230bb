#pragma once

// TransformJSON: where an alert applies and what it proposes: the context span of the
// document it rewrites, the highlight spans inside that context, and optional alternative
// changes (deltas relative to the context start).
//
// Guarantees:
// - Plain values. Offsets count UTF-16 code units; context offsets are document offsets,
//   highlight offsets are relative to context.begin (`end` is an end offset, not a length).
//   Nothing checks that begin <= end: the service is trusted to send ordered spans, and the
//   operations here skip what they cannot use instead of failing.
// - Equality and hashing cover every field in order; an absent type or list differs from any
//   present one; HighlightType compares by its raw text (unknown("main") equals main()).
// - JSON, read and written: {"context": {"s", "e"}, "highlights": [{"s", "e", "type"?}],
//   "alternatives"?: [delta, ...]}. A missing or mistyped required key fails with the
//   decoder's error naming the member; an absent or null optional is none and is not
//   written; an unknown highlight type is kept as sent; unknown keys are ignored.
//
//   auto transform = TransformJSON::decode(json["transformJson"]);
//   transform.get().makeMainHighlightRanges();   // main highlights in document offsets

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Delta.h"

namespace lx::coremodel {

struct TransformJSON {
  using IndexOffset = foundation::UTF16Offset;

  // The span of the document the suggestion covers.
  struct Context {
    IndexOffset begin;  // "s"
    IndexOffset end;    // "e"

    [[nodiscard]] IndexOffset length() const { return end - begin; }

    [[nodiscard]] static foundation::Result<Context> decode(const nlohmann::json& json);
    friend bool operator==(const Context&, const Context&) = default;
  };

  // One highlighted span, relative to the context start.
  struct Highlight {
    // "main", "focus", "enclosing", or any other text kept as unknown.
    class HighlightType {
     public:
      enum class Case { main, focus, enclosing, unknown };

      [[nodiscard]] static HighlightType main() { return HighlightType(Case::main, "main"); }
      [[nodiscard]] static HighlightType focus() { return HighlightType(Case::focus, "focus"); }
      [[nodiscard]] static HighlightType enclosing() { return HighlightType(Case::enclosing, "enclosing"); }
      [[nodiscard]] static HighlightType unknown(std::string text) { return HighlightType(Case::unknown, std::move(text)); }
      // The case of a raw text: the three known texts give theirs, any other text unknown.
      [[nodiscard]] static HighlightType fromRawValue(std::string_view rawValue);

      [[nodiscard]] Case value() const { return case_; }
      [[nodiscard]] const std::string& rawValue() const { return rawValue_; }

      // The case from a JSON string; typeMismatch for any other value.
      [[nodiscard]] static foundation::Result<HighlightType> decode(const nlohmann::json& json);

      friend bool operator==(const HighlightType& a, const HighlightType& b) { return a.rawValue_ == b.rawValue_; }

     private:
      HighlightType(Case value, std::string rawValue) : case_(value), rawValue_(std::move(rawValue)) {}

      Case case_;
      std::string rawValue_;
    };

    IndexOffset begin;                  // "s"
    IndexOffset end;                    // "e"
    std::optional<HighlightType> type;  // "type"

    Highlight() = default;
    Highlight(IndexOffset begin, IndexOffset end, std::optional<HighlightType> type = std::nullopt)
        : begin(begin), end(end), type(std::move(type)) {}

    [[nodiscard]] IndexOffset length() const { return end - begin; }
    // The type is absent or its raw text is "main".
    [[nodiscard]] bool isMain() const { return !type || type->rawValue() == "main"; }

    [[nodiscard]] static foundation::Result<Highlight> decode(const nlohmann::json& json);
    friend bool operator==(const Highlight&, const Highlight&) = default;
  };

  Context context;
  std::vector<Highlight> highlights;
  std::optional<std::vector<delta::Delta>> alternatives;

  TransformJSON() = default;
  TransformJSON(Context context, std::vector<Highlight> highlights,
                std::optional<std::vector<delta::Delta>> alternatives = std::nullopt)
      : context(context), highlights(std::move(highlights)), alternatives(std::move(alternatives)) {}

  // For each main highlight (isMain()) in list order, begin..<end moved by context.begin.
  // A highlight whose end lies before its begin, or whose moved bounds leave the signed
  // 64-bit range, is no range and is skipped.
  //   context 100, highlights {2,5,absent} {0,1,"focus"} {6,8,"main"}  ->  [102..<105, 106..<108]
  [[nodiscard]] std::vector<foundation::Range<IndexOffset>> makeMainHighlightRanges() const;

  [[nodiscard]] static foundation::Result<TransformJSON> decode(const nlohmann::json& json);
  // The wire form; fails only when an alternative holds text that JSON cannot carry (an
  // unpaired surrogate).
  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;

  friend bool operator==(const TransformJSON&, const TransformJSON&) = default;
};

void to_json(nlohmann::json& json, const TransformJSON::Context& context);
void to_json(nlohmann::json& json, const TransformJSON::Highlight::HighlightType& type);
void to_json(nlohmann::json& json, const TransformJSON::Highlight& highlight);

[[nodiscard]] std::size_t hashValue(const TransformJSON::Context& context);
[[nodiscard]] std::size_t hashValue(const TransformJSON::Highlight& highlight);
// context.begin, context.end, the highlights (count, then each one's begin, end, presence
// of the type and its text), then the presence of the alternatives, their count and each delta.
[[nodiscard]] std::size_t hashValue(const TransformJSON& transform);

// HavingTransformJSON: records that carry a transform and four document offsets (begin, end,
// highlightBegin, highlightEnd). A record with those five fields stored under these names
// meets it as it is; a record that derives some of them specialises
// HavingTransformJSONAccess (its setters of derived values then do nothing). An access may
// also offer setContext(record, context), which shift() then uses instead of writing the
// whole transform.
template <class T>
concept StoresTransformJSONFields = requires(T& record) {
  { record.begin } -> std::same_as<foundation::UTF16Offset&>;
  { record.end } -> std::same_as<foundation::UTF16Offset&>;
  { record.highlightBegin } -> std::same_as<foundation::UTF16Offset&>;
  { record.highlightEnd } -> std::same_as<foundation::UTF16Offset&>;
  { record.transformJSON } -> std::same_as<TransformJSON&>;
};

template <class T>
struct HavingTransformJSONAccess;

template <StoresTransformJSONFields T>
struct HavingTransformJSONAccess<T> {
  using IndexOffset = foundation::UTF16Offset;
  static IndexOffset begin(const T& record) { return record.begin; }
  static IndexOffset end(const T& record) { return record.end; }
  static IndexOffset highlightBegin(const T& record) { return record.highlightBegin; }
  static IndexOffset highlightEnd(const T& record) { return record.highlightEnd; }
  static const TransformJSON& transformJSON(const T& record) { return record.transformJSON; }
  static void setBegin(T& record, IndexOffset value) { record.begin = value; }
  static void setEnd(T& record, IndexOffset value) { record.end = value; }
  static void setHighlightBegin(T& record, IndexOffset value) { record.highlightBegin = value; }
  static void setHighlightEnd(T& record, IndexOffset value) { record.highlightEnd = value; }
  static void setTransformJSON(T& record, TransformJSON value) { record.transformJSON = std::move(value); }
  // Optional: writes only the context, sparing shift() a copy of the whole transform.
  static void setContext(T& record, TransformJSON::Context value) { record.transformJSON.context = value; }
};

template <class T>
concept HavingTransformJSON = requires(T& record, const T& constRecord, foundation::UTF16Offset offset,
                                       TransformJSON transform) {
  { HavingTransformJSONAccess<T>::begin(constRecord) } -> std::same_as<foundation::UTF16Offset>;
  { HavingTransformJSONAccess<T>::end(constRecord) } -> std::same_as<foundation::UTF16Offset>;
  { HavingTransformJSONAccess<T>::highlightBegin(constRecord) } -> std::same_as<foundation::UTF16Offset>;
  { HavingTransformJSONAccess<T>::highlightEnd(constRecord) } -> std::same_as<foundation::UTF16Offset>;
  { HavingTransformJSONAccess<T>::transformJSON(constRecord) } -> std::convertible_to<const TransformJSON&>;
  HavingTransformJSONAccess<T>::setBegin(record, offset);
  HavingTransformJSONAccess<T>::setEnd(record, offset);
  HavingTransformJSONAccess<T>::setHighlightBegin(record, offset);
  HavingTransformJSONAccess<T>::setHighlightEnd(record, offset);
  HavingTransformJSONAccess<T>::setTransformJSON(record, transform);
};

// From the lowest of begin, highlightBegin and context.begin to the highest of end,
// highlightEnd and context.end. None when the lowest start lies above the highest end: the
// service is not expected to send such a record, and no range can hold it.
template <HavingTransformJSON T>
[[nodiscard]] std::optional<foundation::ClosedRange<foundation::UTF16Offset>> positionRange(const T& record) {
  using Access = HavingTransformJSONAccess<T>;
  const TransformJSON::Context& context = Access::transformJSON(record).context;
  const auto lower = std::min({Access::begin(record), Access::highlightBegin(record), context.begin});
  const auto upper = std::max({Access::end(record), Access::highlightEnd(record), context.end});
  if (upper < lower) return std::nullopt;
  return foundation::ClosedRange<foundation::UTF16Offset>(lower, upper);
}

// --- moving records through text changes
//
// Guarantees:
// - Pure functions of their arguments; the record passed to shift() is the only thing they
//   change.
// - Offset arithmetic never leaves the signed 64-bit range: a shift that would is refused
//   (shift() returns false and changes nothing; transformed() gives none), and a walk whose
//   position would leave the range ends there.
//
//   auto moved = transformed(alert, change);   // none when the change touched the alert
//   if (moved) list.insert(*std::move(moved));

// One step of enumerateOperations(): the operation and where the walk stands, in the document
// before the change (originalPosition) and after it (transformedPosition). The operation is
// only borrowed for the call.
struct EnumerateOperationsContext {
  const delta::Operation& operation;
  foundation::UTF16Offset originalPosition;
  foundation::UTF16Offset transformedPosition;
};

// Hands `body` each operation of `change` in order with the two positions before it; `body`
// returns false to end the walk. An insert advances the transformed position by its length
// (an embedded object by 1), a delete the original position by its count, a retain both.
// When the operations run out before `length`, one more context follows: a retain without
// attributes of the rest up to `length`, so a change behaves as if it retained the rest of
// the document. A step that would move a position out of the signed 64-bit range ends the
// walk without that implicit retain.
//   {retain 3, insert "ab"}, length 10  ->  (retain 3, 0, 0), (insert "ab", 3, 3), (retain 7, 3, 5)
template <class Body>
  requires std::predicate<Body&, const EnumerateOperationsContext&>
void enumerateOperations(const delta::Delta& change, foundation::UTF16Offset length, Body&& body) {
  std::int64_t original = 0;
  std::int64_t transformed = 0;
  for (const auto& operation : change.operations()) {
    if (!body(EnumerateOperationsContext{operation, foundation::UTF16Offset(original),
                                         foundation::UTF16Offset(transformed)})) {
      return;
    }
    const std::int64_t step = operation.length().rawValue();
    std::int64_t nextOriginal = original;
    std::int64_t nextTransformed = transformed;
    const bool moveOriginal = !operation.isInsert();
    const bool moveTransformed = !operation.isDelete();
    if ((moveOriginal && __builtin_add_overflow(original, step, &nextOriginal)) ||
        (moveTransformed && __builtin_add_overflow(transformed, step, &nextTransformed))) {
      return;
    }
    original = nextOriginal;
    transformed = nextTransformed;
  }
  std::int64_t rest = 0;
  if (original >= length.rawValue() || __builtin_sub_overflow(length.rawValue(), original, &rest)) return;
  const auto retain = delta::Operation::retain(foundation::UTF16Offset(rest));
  body(EnumerateOperationsContext{retain, foundation::UTF16Offset(original), foundation::UTF16Offset(transformed)});
}

namespace detail {
// a + b; none outside the signed 64-bit range.
[[nodiscard]] std::optional<foundation::UTF16Offset> checkedSum(foundation::UTF16Offset a, foundation::UTF16Offset b);
// True when `change` is empty or holds only retains (with or without attributes).
[[nodiscard]] bool retainsOnly(const delta::Delta& change);
// How far a span moves through `change`: the transformed minus the original position of the
// one retain that covers all of `span` before the walk passes span.lowerBound; none when
// there is no such retain (the change inserts or deletes inside the span, deletes at its
// start, or formats part of it). Neighbouring retains with the same attributes count as one,
// so an unmerged list and a last retain followed by the implicit rest cover like one retain.
[[nodiscard]] std::optional<foundation::UTF16Offset> shiftAmount(
    const delta::Delta& change, foundation::ClosedRange<foundation::UTF16Offset> span);
}  // namespace detail

// Moves the record by `offset`: begin, end, highlightBegin, highlightEnd, then the context's
// begin and end, each through its setter (a record that derives an offset ignores that
// write). Highlights stay relative to the moved context. When any of the six sums would leave
// the signed 64-bit range nothing changes and the result is false.
template <HavingTransformJSON T>
[[nodiscard]] bool shift(T& record, foundation::UTF16Offset offset) {
  using Access = HavingTransformJSONAccess<T>;
  using detail::checkedSum;
  const TransformJSON::Context context = Access::transformJSON(record).context;
  const auto begin = checkedSum(Access::begin(record), offset);
  const auto end = checkedSum(Access::end(record), offset);
  const auto highlightBegin = checkedSum(Access::highlightBegin(record), offset);
  const auto highlightEnd = checkedSum(Access::highlightEnd(record), offset);
  const auto contextBegin = checkedSum(context.begin, offset);
  const auto contextEnd = checkedSum(context.end, offset);
  if (!begin || !end || !highlightBegin || !highlightEnd || !contextBegin || !contextEnd) return false;
  Access::setBegin(record, *begin);
  Access::setEnd(record, *end);
  Access::setHighlightBegin(record, *highlightBegin);
  Access::setHighlightEnd(record, *highlightEnd);
  const TransformJSON::Context movedContext{*contextBegin, *contextEnd};
  if constexpr (requires { Access::setContext(record, movedContext); }) {
    Access::setContext(record, movedContext);
  } else {
    TransformJSON transform = Access::transformJSON(record);
    transform.context = movedContext;
    Access::setTransformJSON(record, std::move(transform));
  }
  return true;
}

namespace detail {
// How far transformed() moves the record: 0 for a change of retains only, none when the
// change drops the record.
template <HavingTransformJSON T>
[[nodiscard]] std::optional<foundation::UTF16Offset> transformAmount(const T& record, const delta::Delta& change) {
  if (retainsOnly(change)) return foundation::UTF16Offset();
  const auto span = positionRange(record);
  if (!span) return std::nullopt;
  return shiftAmount(change, *span);
}
}  // namespace detail

// The record moved through a pending change, or none when the change altered its text.
// A change of retains only (formatting included) or no operations gives the record unchanged.
// Otherwise the record survives only when one retain of the change (neighbouring retains of
// the same attributes counting as one) covers its whole positionRange(), and then moves by
// what the inserts and deletes before it added or removed.
// None also for a record without a positionRange() or whose move would overflow.
//   alert at 10...12:  {retain 10, insert "😀"}  ->  12...14;  {retain 11, insert "x"}  ->  none
template <HavingTransformJSON T>
[[nodiscard]] std::optional<T> transformed(const T& record, const delta::Delta& change) {
  const auto amount = detail::transformAmount(record, change);
  if (!amount) return std::nullopt;
  std::optional<T> result(record);
  if (*amount != foundation::UTF16Offset() && !shift(*result, *amount)) return std::nullopt;
  return result;
}
// The same for a record handed over: it is moved into the result instead of copied, so a
// chain of changes copies nothing.
//   auto moved = transformed(*std::move(alert), change);
template <class T>
  requires(!std::is_reference_v<T> && HavingTransformJSON<T>)
[[nodiscard]] std::optional<T> transformed(T&& record, const delta::Delta& change) {
  const auto amount = detail::transformAmount(record, change);
  if (!amount) return std::nullopt;
  std::optional<T> result(std::move(record));
  if (*amount != foundation::UTF16Offset() && !shift(*result, *amount)) return std::nullopt;
  return result;
}

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::TransformJSON::Highlight::HighlightType> {
  std::size_t operator()(const lx::coremodel::TransformJSON::Highlight::HighlightType& type) const noexcept {
    return std::hash<std::string>{}(type.rawValue());
  }
};
template <>
struct std::hash<lx::coremodel::TransformJSON::Context> {
  std::size_t operator()(const lx::coremodel::TransformJSON::Context& context) const noexcept {
    return lx::coremodel::hashValue(context);
  }
};
template <>
struct std::hash<lx::coremodel::TransformJSON::Highlight> {
  std::size_t operator()(const lx::coremodel::TransformJSON::Highlight& highlight) const noexcept {
    return lx::coremodel::hashValue(highlight);
  }
};
template <>
struct std::hash<lx::coremodel::TransformJSON> {
  std::size_t operator()(const lx::coremodel::TransformJSON& transform) const noexcept {
    return lx::coremodel::hashValue(transform);
  }
};
