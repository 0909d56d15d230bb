#include "LXCoreModel/Capi/TransformJSON.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "RichDelta/DeltaCoding.h"

namespace lx::coremodel {

using foundation::Result;
using Highlight = TransformJSON::Highlight;
using HighlightType = TransformJSON::Highlight::HighlightType;
using IndexOffset = TransformJSON::IndexOffset;

HighlightType HighlightType::fromRawValue(std::string_view rawValue) {
  if (rawValue == "main") return main();
  if (rawValue == "focus") return focus();
  if (rawValue == "enclosing") return enclosing();
  return unknown(std::string(rawValue));
}

Result<HighlightType> HighlightType::decode(const nlohmann::json& json) {
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  return fromRawValue(json.get_ref<const std::string&>());
}

Result<TransformJSON::Context> TransformJSON::Context::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Context context;
  context.begin = LX_TRY(members.required<IndexOffset>("s"));
  context.end = LX_TRY(members.required<IndexOffset>("e"));
  return context;
}

Result<Highlight> Highlight::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Highlight highlight;
  highlight.begin = LX_TRY(members.required<IndexOffset>("s"));
  highlight.end = LX_TRY(members.required<IndexOffset>("e"));
  highlight.type = LX_TRY(members.optional<HighlightType>("type"));
  return highlight;
}

Result<TransformJSON> TransformJSON::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  TransformJSON transform;
  transform.context = LX_TRY(members.required<Context>("context"));
  transform.highlights = LX_TRY(members.required<std::vector<Highlight>>("highlights"));
  transform.alternatives = LX_TRY(members.optional<std::vector<delta::Delta>>("alternatives"));
  return transform;
}

std::vector<foundation::Range<IndexOffset>> TransformJSON::makeMainHighlightRanges() const {
  std::vector<foundation::Range<IndexOffset>> ranges;
  for (const auto& highlight : highlights) {
    if (!highlight.isMain() || highlight.end < highlight.begin) continue;
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    if (__builtin_add_overflow(highlight.begin.rawValue(), context.begin.rawValue(), &lower) ||
        __builtin_add_overflow(highlight.end.rawValue(), context.begin.rawValue(), &upper)) {
      continue;
    }
    ranges.emplace_back(IndexOffset(lower), IndexOffset(upper));
  }
  return ranges;
}

Result<nlohmann::json> TransformJSON::encode() const {
  nlohmann::json json = nlohmann::json::object();
  json["context"] = context;
  json["highlights"] = highlights;
  if (alternatives) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& alternative : *alternatives) list.push_back(LX_TRY(alternative.encode()));
    json["alternatives"] = std::move(list);
  }
  return json;
}

void to_json(nlohmann::json& json, const TransformJSON::Context& context) {
  json = nlohmann::json{{"s", context.begin.rawValue()}, {"e", context.end.rawValue()}};
}

void to_json(nlohmann::json& json, const HighlightType& type) { json = type.rawValue(); }

void to_json(nlohmann::json& json, const Highlight& highlight) {
  json = nlohmann::json{{"s", highlight.begin.rawValue()}, {"e", highlight.end.rawValue()}};
  if (highlight.type) json["type"] = *highlight.type;
}

namespace {
using delta::detail::hashCombine;
}

namespace detail {

namespace {
// Absent and empty attributes are the same formatting.
bool sameAttributes(const std::optional<delta::Attributes>& a, const std::optional<delta::Attributes>& b) {
  if (delta::isEmpty(a) || delta::isEmpty(b)) return delta::isEmpty(a) && delta::isEmpty(b);
  return *a == *b;
}
}  // namespace

std::optional<IndexOffset> checkedSum(IndexOffset a, IndexOffset b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a.rawValue(), b.rawValue(), &sum)) return std::nullopt;
  return IndexOffset(sum);
}

bool retainsOnly(const delta::Delta& change) {
  return std::all_of(change.operations().begin(), change.operations().end(),
                     [](const delta::Operation& operation) { return operation.isRetain(); });
}

std::optional<IndexOffset> shiftAmount(const delta::Delta& change, foundation::ClosedRange<IndexOffset> span) {
  const IndexOffset lower = span.lowerBound;
  const IndexOffset upper = span.upperBound;
  // Neighbouring retains with the same attributes (an unmerged list, or a last retain and the
  // implicit rest) count as one retain from where the first of them starts.
  struct Run {
    IndexOffset original;
    IndexOffset transformed;
    std::optional<delta::Attributes> attributes;
  };
  std::optional<Run> run;
  std::optional<IndexOffset> amount;
  enumerateOperations(change, upper, [&](const EnumerateOperationsContext& step) {
    const delta::Operation& operation = step.operation;
    const bool continuesRun = operation.isRetain() && run && sameAttributes(run->attributes, operation.attributes());
    if (!continuesRun) {
      // The change reached into the span before a retain covered it.
      if (step.originalPosition > lower) return false;
      if (!operation.isRetain()) {
        run.reset();
        return true;
      }
      run = Run{step.originalPosition, step.transformedPosition, operation.attributes()};
    }
    const auto reach = checkedSum(step.originalPosition, operation.count());
    // A sum beyond the 64-bit range lies past any upper bound.
    if (reach ? *reach < upper : operation.count() < IndexOffset()) return true;
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(run->transformed.rawValue(), run->original.rawValue(), &difference)) {
      amount = IndexOffset(difference);
    }
    return false;
  });
  return amount;
}

}  // namespace detail

std::size_t hashValue(const TransformJSON::Context& context) {
  return hashCombine(std::hash<IndexOffset>{}(context.begin), std::hash<IndexOffset>{}(context.end));
}

std::size_t hashValue(const Highlight& highlight) {
  std::size_t seed = hashCombine(std::hash<IndexOffset>{}(highlight.begin), std::hash<IndexOffset>{}(highlight.end));
  seed = hashCombine(seed, highlight.type ? 1 : 0);
  if (highlight.type) seed = hashCombine(seed, std::hash<std::string>{}(highlight.type->rawValue()));
  return seed;
}

std::size_t hashValue(const TransformJSON& transform) {
  std::size_t seed = hashValue(transform.context);
  seed = hashCombine(seed, transform.highlights.size());
  for (const auto& highlight : transform.highlights) seed = hashCombine(seed, hashValue(highlight));
  seed = hashCombine(seed, transform.alternatives ? 1 : 0);
  if (transform.alternatives) {
    seed = hashCombine(seed, transform.alternatives->size());
    for (const auto& alternative : *transform.alternatives) {
      seed = hashCombine(seed, std::hash<delta::Delta>{}(alternative));
    }
  }
  return seed;
}

}  // namespace lx::coremodel
