#include "RichDelta/Typed/DeltaText.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/StringViews.h"
#include "RichDelta/DeltaCoding.h"
#include "RichDelta/Typed/DeltaTextBuilder.h"
#include "RichDelta/Typed/DeltaTextScanner.h"

namespace lx::delta::detail {

std::optional<foundation::Character> firstCharacter(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  const foundation::CharacterView view(text);
  return view.element(view.startIndex());
}

std::optional<foundation::Character> lastCharacter(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  const foundation::CharacterView view(text);
  return view.element(view.indexBefore(view.endIndex()));
}

}  // namespace lx::delta::detail

template <class Traits>
lx::foundation::Result<nlohmann::json> lx::delta::GenericDeltaText<Traits>::encode() const {
  return delta_.encode();
}

// The standard traits' text types are compiled once here, so that every member is checked.
template class lx::delta::GenericDeltaText<lx::delta::DeltaTraitsStandard>;
template struct lx::delta::detail::SplitChunkByUTF16CodeUnits<lx::delta::DeltaTraitsStandard>;
