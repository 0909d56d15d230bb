#include "LXCoreModel/Capi/SuperUnderlineSpan.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"

namespace lx::coremodel {

using foundation::Result;
using IndexOffset = SuperUnderlineSpan::IndexOffset;

const SuperUnderlineSpan::Style& SuperUnderlineSpan::Style::beginning() {
  static const Style value("beginning");
  return value;
}
const SuperUnderlineSpan::Style& SuperUnderlineSpan::Style::middle() {
  static const Style value("middle");
  return value;
}
const SuperUnderlineSpan::Style& SuperUnderlineSpan::Style::ending() {
  static const Style value("ending");
  return value;
}

Result<SuperUnderlineSpan> SuperUnderlineSpan::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  SuperUnderlineSpan span;
  span.begin = LX_TRY(members.required<IndexOffset>("s"));
  span.end = LX_TRY(members.required<IndexOffset>("e"));
  span.style = LX_TRY(members.optional<Style>("style"));
  span.shouldDrawEllipsisOutsideSpan = LX_TRY(members.optional<bool>("shouldDrawEllipsisOutsideSpan"));
  return span;
}

void to_json(nlohmann::json& json, const SuperUnderlineSpan& span) {
  json = nlohmann::json{{"s", span.begin.rawValue()}, {"e", span.end.rawValue()}};
  if (span.style) json["style"] = *span.style;
  if (span.shouldDrawEllipsisOutsideSpan) json["shouldDrawEllipsisOutsideSpan"] = *span.shouldDrawEllipsisOutsideSpan;
}

std::size_t hashValue(const SuperUnderlineSpan& span) {
  using delta::detail::hashCombine;
  std::size_t seed = hashCombine(std::hash<IndexOffset>{}(span.begin), std::hash<IndexOffset>{}(span.end));
  seed = hashCombine(seed, span.style ? 1 : 0);
  if (span.style) seed = hashCombine(seed, std::hash<std::string>{}(span.style->rawValue));
  seed = hashCombine(seed, span.shouldDrawEllipsisOutsideSpan ? 1 : 0);
  if (span.shouldDrawEllipsisOutsideSpan) seed = hashCombine(seed, *span.shouldDrawEllipsisOutsideSpan ? 1 : 0);
  return seed;
}

}  // namespace lx::coremodel
