#pragma once

// Boundaries of characters (extended grapheme clusters), words and sentences in UTF-8 or
// UTF-16 text (Unicode Standard Annex #29).
//
// Characters follow the annex's rules on ICU's Grapheme_Cluster_Break and
// Extended_Pictographic data, evaluated locally at each position: the offset conversions
// test single positions of long documents, and ICU's iterator costs a re-synchronisation
// for each. Words and sentences use ICU's break iterators: a TextBreaks borrows one of the
// calling thread for its lifetime, so walks may nest (a predicate called during a walk may
// start its own).
//
// Positions are code-unit positions of the text it was given. The text must outlive the
// object and stay unchanged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace lx::foundation::detail {

enum class BreakKind { character, word, sentence };

template <class CharT>
class TextBreaks {
 public:
  TextBreaks(BreakKind kind, std::basic_string_view<CharT> text);
  ~TextBreaks();
  TextBreaks(const TextBreaks&) = delete;
  TextBreaks& operator=(const TextBreaks&) = delete;

  // Whether `position` (at most the text's length) is a boundary. The start and the end are.
  [[nodiscard]] bool isBoundary(std::size_t position);
  // The first boundary after `position` (which is before the end).
  [[nodiscard]] std::size_t following(std::size_t position);
  // The last boundary before `position` (which is after the start).
  [[nodiscard]] std::size_t preceding(std::size_t position);
  // For characters: the end of the run of one-code-unit characters (ASCII, or UTF-16 below
  // U+0300) that starts at `position`; every position up to it is a boundary, so walks may
  // skip the run at once. `position` itself when there is none.
  [[nodiscard]] std::size_t singleUnitRunEnd(std::size_t position) const;
  // The ICU rule status of the segment that ends at the boundary last returned by
  // following() or preceding() (word kinds: none, number, letter, ...).
  [[nodiscard]] std::int32_t ruleStatus() const;

  [[nodiscard]] std::size_t size() const { return text_.size(); }

 private:
  [[nodiscard]] icu::BreakIterator& iterator();
  [[nodiscard]] bool joinsAfterZeroWidthJoiner(std::size_t position) const;
  [[nodiscard]] bool joinsRegionalIndicators(std::size_t position);

  BreakKind kind_;
  std::basic_string_view<CharT> text_;
  std::unique_ptr<icu::BreakIterator> iterator_;  // borrowed from the thread's pool
  // The run of regional indicators last measured: [start, end) holds only them.
  std::size_t regionalRunStart_ = 1;
  std::size_t regionalRunEnd_ = 0;
};

extern template class TextBreaks<char>;
extern template class TextBreaks<char16_t>;

}  // namespace lx::foundation::detail
