#include "LXCoreModel/Capi/TransformJSON.h"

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
