#pragma once

// Appending to attributed texts and collecting the runs of one attribute.
//
// Guarantees: appending() never changes its receiver; valuesForAttribute reads only. Ranges
// are UTF-16 offsets; a range that reaches outside the text is cut to the text instead of
// stopping. Used by one thread at a time per value.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/AttributedString.h"
#include "LXFoundation/FoundationExtensions/IndexOffset.h"
#include "LXFoundation/FoundationExtensions/IndexOffsetRange.h"

namespace lx::foundation {

// The receiver followed by `other`.
[[nodiscard]] platform::foundation::AttributedString appending(const platform::foundation::AttributedString& receiver,
                                                               const platform::foundation::AttributedString& other);
// The receiver followed by `text` without attributes.
[[nodiscard]] platform::foundation::AttributedString appending(const platform::foundation::AttributedString& receiver,
                                                               std::u16string_view text);
// Adds `text` without attributes at the end.
void append(platform::foundation::AttributedString& receiver, std::u16string_view text);

template <class T>
struct AttributeRun {
  T value;
  Range<UTF16Offset> range;
  friend bool operator==(const AttributeRun&, const AttributeRun&) = default;
};

// One entry for each run of the attribute `name` whose value is a T, in text order, over
// `range` (the whole text when none); runs without the attribute or of another type are
// skipped.
template <class T>
[[nodiscard]] std::vector<AttributeRun<T>> valuesForAttribute(const platform::foundation::AttributedString& text,
                                                              const platform::foundation::AttributedStringKey& name,
                                                              std::optional<Range<UTF16Offset>> range = std::nullopt) {
  const auto length = static_cast<std::int64_t>(text.length());
  std::int64_t lower = 0;
  std::int64_t upper = length;
  if (range) {
    lower = std::clamp<std::int64_t>(range->lowerBound.rawValue(), 0, length);
    upper = std::clamp<std::int64_t>(range->upperBound.rawValue(), lower, length);
  }
  std::vector<AttributeRun<T>> runs;
  text.enumerateAttribute(name, static_cast<std::size_t>(lower), static_cast<std::size_t>(upper - lower),
                          [&](const platform::foundation::AttributeValue* value, std::size_t location, std::size_t runLength, bool&) {
                            if (value == nullptr) return;
                            if (const T* typed = value->as<T>()) {
                              const auto start = static_cast<std::int64_t>(location);
                              runs.push_back({*typed, Range(UTF16Offset(start), UTF16Offset(start + static_cast<std::int64_t>(runLength)))});
                            }
                          });
  return runs;
}

}  // namespace lx::foundation
