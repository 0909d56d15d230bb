#include "LXFoundation/FoundationExtensions/StringViews.h"

#include <algorithm>

#include "FoundationExtensions/StringSegmentation.h"

namespace lx::foundation {

namespace {
using Breaks = detail::TextBreaks<char16_t>;
constexpr auto kCharacter = detail::BreakKind::character;
}  // namespace

CharacterView::Index CharacterView::indexAfter(Index i) const {
  if (i >= text_.size()) return text_.size();
  Breaks breaks(kCharacter, text_);
  return breaks.following(i);
}

CharacterView::Index CharacterView::indexBefore(Index i) const {
  if (i == 0) return 0;
  Breaks breaks(kCharacter, text_);
  return breaks.preceding(i);
}

std::int64_t CharacterView::distance(Index i, Index j) const {
  if (i == j) return 0;
  const Index from = i < j ? i : j;
  const Index to = i < j ? j : i;
  Breaks breaks(kCharacter, text_);
  std::int64_t steps = 0;
  for (Index position = from; position < to;) {
    const Index runEnd = std::min(breaks.singleUnitRunEnd(position), to);
    if (runEnd > position) {
      steps += static_cast<std::int64_t>(runEnd - position);
      position = runEnd;
    } else {
      position = breaks.following(position);
      ++steps;
    }
  }
  return i < j ? steps : -steps;
}

CharacterView::Index CharacterView::index(Index i, std::int64_t n) const {
  Breaks breaks(kCharacter, text_);
  while (n > 0 && i < text_.size()) {
    const Index runEnd = breaks.singleUnitRunEnd(i);
    if (runEnd > i) {
      const auto step = static_cast<Index>(std::min<std::int64_t>(n, static_cast<std::int64_t>(runEnd - i)));
      i += step;
      n -= static_cast<std::int64_t>(step);
    } else {
      i = breaks.following(i);
      --n;
    }
  }
  for (; n < 0 && i > 0; ++n) i = breaks.preceding(i);
  return i;
}

std::int64_t CharacterView::count() const { return distance(0, text_.size()); }

CharacterView::Element CharacterView::element(Index i) const {
  return Character(text_.substr(i, indexAfter(i) - i));
}

CharacterView CharacterView::operator[](const Range<Offset>& range) const {
  const Index lower = index(0, range.lowerBound.rawValue());
  const Index upper = index(lower, range.upperBound.rawValue() - range.lowerBound.rawValue());
  return slice(lower, upper);
}

void replaceSubrange(std::u16string& text, const Range<UTF16Offset>& range, std::u16string_view replacement) {
  const auto lower = static_cast<std::size_t>(range.lowerBound.rawValue());
  const auto upper = static_cast<std::size_t>(range.upperBound.rawValue());
  text.replace(lower, upper - lower, replacement);
}

void replaceSubrange(std::u16string& text, const Range<CharacterOffset>& range, std::u16string_view replacement) {
  const CharacterView view(text);
  const auto slice = view[range];
  const auto lower = static_cast<std::size_t>(slice.text().data() - text.data());
  text.replace(lower, slice.text().size(), replacement);
}

}  // namespace lx::foundation
