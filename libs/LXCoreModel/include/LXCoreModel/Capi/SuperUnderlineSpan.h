#pragma once

// SuperUnderlineSpan: one piece of a combined underline that the service asks the client to
// draw under an alert.
//
// Guarantees:
// - Plain values; equality and hashing cover every field in order, an absent optional
//   differing from any present value.
// - SuperUnderlineSpan JSON, read and written: {"s", "e", "style"?,
//   "shouldDrawEllipsisOutsideSpan"?}. "s" and "e" are required integers; the optional
//   members are none when absent or null and are written only when present; a member of the
//   wrong kind fails with the decoder's error naming it. Style is an open word set: any
//   text is kept and written back.
//
//   auto span = SuperUnderlineSpan::decode(nlohmann::json::parse(R"({"s": 3, "e": 9})"));

#include <cstddef>
#include <functional>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/Capi/RawTextValue.h"
#include "LXCoreModel/Capi/SessionUUID.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct SuperUnderlineSpan {
  using IndexOffset = foundation::UTF16Offset;

  struct Style : RawTextValue<Style> {
    using RawTextValue::RawTextValue;

    [[nodiscard]] static const Style& beginning();  // "beginning": the first piece
    [[nodiscard]] static const Style& middle();     // "middle": an inner piece
    [[nodiscard]] static const Style& ending();     // "ending": the last piece
  };

  IndexOffset begin;                                   // "s"
  IndexOffset end;                                     // "e"
  std::optional<Style> style;                          // "style"
  std::optional<bool> shouldDrawEllipsisOutsideSpan;  // "shouldDrawEllipsisOutsideSpan"

  SuperUnderlineSpan() = default;
  SuperUnderlineSpan(IndexOffset begin, IndexOffset end, std::optional<Style> style = std::nullopt,
                     std::optional<bool> shouldDrawEllipsisOutsideSpan = std::nullopt)
      : begin(begin), end(end), style(std::move(style)), shouldDrawEllipsisOutsideSpan(shouldDrawEllipsisOutsideSpan) {}

  [[nodiscard]] static foundation::Result<SuperUnderlineSpan> decode(const nlohmann::json& json);
  friend bool operator==(const SuperUnderlineSpan&, const SuperUnderlineSpan&) = default;
};

void to_json(nlohmann::json& json, const SuperUnderlineSpan& span);

// begin, end, then a presence mark and the style's text, then a presence mark and the flag.
[[nodiscard]] std::size_t hashValue(const SuperUnderlineSpan& span);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::SuperUnderlineSpan> {
  std::size_t operator()(const lx::coremodel::SuperUnderlineSpan& span) const noexcept {
    return lx::coremodel::hashValue(span);
  }
};
