#pragma once

// Chunk splitting: how big a chunk is, how to cut one in two, and a reader that hands out a
// sequence of chunks whole or cut to a maximum size.
//
// Guarantees:
// - A failed cut is a value (a Result holding the strategy's SplitError), never thrown, and
//   changes nothing: the same read fails again the same way.
// - splitAndCheck() returns exactly what the strategy's split() returns; when the cut breaks
//   the strategy contract (or is asked for a prefix size outside 0 < size < chunk size) it
//   also writes an ERROR entry under "System".
// - ChunksScanner measures each chunk once, when it is loaded; after a cut it counts with the
//   requested prefix size. Its position never decreases.
// - Everything here is a value owned by one caller; no locking.
//
// ChunkSplittingStrategy, splitAndCheck() and ChunksScanner serve the library's delta text
// scanner (RichDelta/Typed/DeltaTextScanner.h); SplitByUTF16CodeUnits and its SplitError are
// public because that scanner's results carry the error.
//
//   SplitByUTF16CodeUnits strategy;
//   strategy.split(u"abcdef", IndexOffset(2));   // ("ab", "cdef")
//   strategy.split(u"e\u0301x", IndexOffset(1));  // charactersCountInconsistency

#include <concepts>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Operation.h"

namespace lx::delta {

// Cuts text at a UTF-16 offset. A cut is accepted only between two Unicode scalars and when
// the character counts (extended grapheme clusters) of the two parts add up to that of the
// whole, so it never falls inside a surrogate pair, a letter and its combining mark, CR LF or
// a flag.
class SplitByUTF16CodeUnits {
 public:
  class SplitError;
  using Chunk = std::u16string;
  using Size = IndexOffset;

  // What a reader keeps about the chunk it cuts, so that the chunk is not counted again: the
  // character count of the chunk last given to split(chunk, size, memo). After a successful
  // cut it describes the suffix, which a reader keeps as its next chunk.
  struct Memo {
    std::optional<std::int64_t> characterCount;
  };

  // UTF-16 code units.
  [[nodiscard]] Size size(const Chunk& chunk) const { return IndexOffset(static_cast<std::int64_t>(chunk.size())); }

  // (prefix, suffix) with exactly prefixSize units in the prefix, or why the cut is refused:
  // impossible (prefixSize < 1 or >= the length), stringConversionFailure (inside a surrogate
  // pair), charactersCountInconsistency (the character counts do not add up).
  [[nodiscard]] foundation::Result<std::pair<Chunk, Chunk>> split(const Chunk& chunk, Size prefixSize) const;
  // The same, reading and updating the memo of a reader that cuts the same chunk repeatedly.
  [[nodiscard]] foundation::Result<std::pair<Chunk, Chunk>> split(const Chunk& chunk, Size prefixSize,
                                                                  Memo& memo) const;

  friend bool operator==(const SplitByUTF16CodeUnits&, const SplitByUTF16CodeUnits&) = default;
};

class SplitByUTF16CodeUnits::SplitError final : public foundation::CaseError {
 public:
  enum Case {
    // The cut would fall between the two halves of a surrogate pair.
    stringConversionFailure,
    // The character counts of the two parts do not add up to that of the whole.
    charactersCountInconsistency,
    // No cut leaves both parts non-empty, or the chunk cannot be cut at all.
    impossible,
  };
  SplitError(Case value) : CaseError(kTable, value) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] Case value() const { return static_cast<Case>(position()); }

 private:
  static constexpr std::string_view kNames[] = {"stringConversionFailure", "charactersCountInconsistency",
                                                "impossible"};
  static constexpr Table kTable{"RichDelta.SplitByUTF16CodeUnits.SplitError", "SplitByUTF16CodeUnits.SplitError",
                                kNames};
};

// What a strategy provides: a chunk type, a size type with zero, +, -, equality and order,
// an error type, size(chunk) and split(chunk, prefixSize).
template <class S>
concept ChunkSplittingStrategy =
    std::derived_from<typename S::SplitError, foundation::ErrorBase> && std::totally_ordered<typename S::Size> &&
    std::default_initializable<typename S::Size> &&
    requires(const S& strategy, const typename S::Chunk& chunk, typename S::Size size) {
      { size + size } -> std::convertible_to<typename S::Size>;
      { size - size } -> std::convertible_to<typename S::Size>;
      { strategy.size(chunk) } -> std::convertible_to<typename S::Size>;
      {
        strategy.split(chunk, size)
      } -> std::same_as<foundation::Result<std::pair<typename S::Chunk, typename S::Chunk>>>;
    };

// A strategy that can keep what it learnt about a chunk between cuts of that chunk.
template <class S>
concept MemoizingChunkSplittingStrategy =
    ChunkSplittingStrategy<S> && std::default_initializable<typename S::Memo> &&
    requires(const S& strategy, const typename S::Chunk& chunk, typename S::Size size, typename S::Memo& memo) {
      {
        strategy.split(chunk, size, memo)
      } -> std::same_as<foundation::Result<std::pair<typename S::Chunk, typename S::Chunk>>>;
    };

namespace detail {

void logSplitPrecondition(const std::string& prefixSize, const std::string& chunkSize, std::source_location where);
void logSplitPrefixPostcondition(const std::string& measuredPrefix, const std::string& prefixSize,
                                 std::source_location where);
void logSplitSumPostcondition(const std::string& measuredPrefix, const std::string& measuredSuffix,
                              const std::string& chunkSize, std::source_location where);

struct NoMemo {};
template <class Strategy>
struct MemoOf {
  using type = NoMemo;
};
template <MemoizingChunkSplittingStrategy Strategy>
struct MemoOf<Strategy> {
  using type = typename Strategy::Memo;
};

// A size as the log shows it: its description() when it has one, else its stream form.
template <class Size>
std::string sizeText(const Size& size) {
  if constexpr (requires { { size.description() } -> std::convertible_to<std::string>; }) {
    return size.description();
  } else {
    std::ostringstream out;
    out << size;
    return out.str();
  }
}

// The checks of splitAndCheck around any cut.
template <ChunkSplittingStrategy Strategy, class Cut>
auto checkedSplit(const Strategy& strategy, const typename Strategy::Chunk& chunk,
                  const typename Strategy::Size& prefixSize, Cut&& cut) {
  using Size = typename Strategy::Size;
  const Size chunkSize = strategy.size(chunk);
  if (!(Size() < prefixSize && prefixSize < chunkSize)) {
    logSplitPrecondition(sizeText(prefixSize), sizeText(chunkSize), std::source_location::current());
  }
  auto result = cut();
  if (result.isSuccess()) {
    const auto& [prefix, suffix] = result.get();
    const Size prefixPart = strategy.size(prefix);
    const Size suffixPart = strategy.size(suffix);
    if (!(prefixPart == prefixSize)) {
      logSplitPrefixPostcondition(sizeText(prefixPart), sizeText(prefixSize), std::source_location::current());
    }
    if (!(prefixPart + suffixPart == chunkSize)) {
      logSplitSumPostcondition(sizeText(prefixPart), sizeText(suffixPart), sizeText(chunkSize),
                               std::source_location::current());
    }
  }
  return result;
}

}  // namespace detail

// split() of any strategy, with its contract checked: a prefix size outside
// 0 < prefixSize < size(chunk) logs "Precondition: expected 0 < <prefix> < <size>"; a
// successful cut whose prefix does not measure prefixSize, or whose parts do not add up to
// the chunk, logs "Postcondition: expected ...". The result is the strategy's, unchanged.
template <ChunkSplittingStrategy Strategy>
[[nodiscard]] foundation::Result<std::pair<typename Strategy::Chunk, typename Strategy::Chunk>> splitAndCheck(
    const Strategy& strategy, const typename Strategy::Chunk& chunk, const typename Strategy::Size& prefixSize) {
  return detail::checkedSplit(strategy, chunk, prefixSize, [&] { return strategy.split(chunk, prefixSize); });
}

// The same, through the strategy's memo of the chunk.
template <MemoizingChunkSplittingStrategy Strategy>
[[nodiscard]] foundation::Result<std::pair<typename Strategy::Chunk, typename Strategy::Chunk>> splitAndCheck(
    const Strategy& strategy, const typename Strategy::Chunk& chunk, const typename Strategy::Size& prefixSize,
    typename Strategy::Memo& memo) {
  return detail::checkedSplit(strategy, chunk, prefixSize, [&] { return strategy.split(chunk, prefixSize, memo); });
}

// Reads a sequence of chunks from the front, whole or cut to a maximum size, keeping the
// cut-off rest of a chunk for the next read and counting the size handed out or skipped.
//
// The sequence is held by the scanner and walked lazily; copies of a scanner are independent
// readers (each holds its own copy of the sequence, so a sequence that shares its storage
// makes copying cheap).
//
//   ChunksScanner scanner(SplitByUTF16CodeUnits(), std::vector<std::u16string>{u"abc", u"de"});
//   scanner.readOne(IndexOffset(2));  // "ab"; the remainder "c" stays current
//   scanner.readOne(IndexOffset(2));  // "c"
//   scanner.position();               // 3
template <ChunkSplittingStrategy Strategy, std::ranges::forward_range Sequence>
  requires std::convertible_to<std::ranges::range_reference_t<const Sequence>, typename Strategy::Chunk> &&
           std::copyable<Sequence>
class ChunksScanner {
 public:
  using Chunk = typename Strategy::Chunk;
  using Size = typename Strategy::Size;
  using SplitError = typename Strategy::SplitError;

  // Takes the first chunk; position zero.
  ChunksScanner(Strategy strategy, Sequence chunks) : strategy_(std::move(strategy)), chunks_(std::move(chunks)) {
    load(std::ranges::begin(std::as_const(chunks_)));
  }
  ChunksScanner(const ChunksScanner& other) : ChunksScanner(other, other.consumed()) {}
  ChunksScanner(ChunksScanner&& other) noexcept : ChunksScanner(std::move(other), other.consumed()) {}
  ChunksScanner& operator=(const ChunksScanner& other) {
    if (this != &other) *this = ChunksScanner(other);
    return *this;
  }
  ChunksScanner& operator=(ChunksScanner&& other) noexcept {
    if (this == &other) return *this;
    const auto consumed = other.consumed();
    strategy_ = std::move(other.strategy_);
    position_ = std::move(other.position_);
    chunks_ = std::move(other.chunks_);
    adoptState(std::move(other.state_), consumed);
    return *this;
  }
  ~ChunksScanner() = default;

  [[nodiscard]] const Strategy& strategy() const { return strategy_; }
  // Total size handed out or skipped so far.
  [[nodiscard]] const Size& position() const { return position_; }
  // True once every chunk has been handed out or skipped.
  [[nodiscard]] bool isAtEnd() const { return !state_.has_value(); }
  // The current chunk (possibly the tail of a cut one), or null at the end. Valid until the
  // next read.
  [[nodiscard]] const Chunk* peek() const { return state_ ? &state_->remainder : nullptr; }
  // The size of the current chunk, or none at the end.
  [[nodiscard]] std::optional<Size> peekSize() const {
    return state_ ? std::optional<Size>(state_->remainderSize) : std::nullopt;
  }

  // The current chunk whole, or none at the end.
  std::optional<Chunk> readOne() {
    if (!state_) return std::nullopt;
    std::optional<Chunk> result(std::move(state_->remainder));
    position_ = position_ + state_->remainderSize;
    load(std::move(state_->iterator));
    return result;
  }

  // At most maxSize: the current chunk whole when it is not larger, else its first maxSize,
  // the rest staying current. Success with none at the end. A failed cut changes nothing.
  // maxSize must be above zero; a smaller one is refused by the cut (and logged by
  // splitAndCheck) unless the current chunk has size zero, which is handed out whole.
  foundation::Result<std::optional<Chunk>> readOne(const Size& maxSize) {
    if (!state_) return std::optional<Chunk>();
    if (!(maxSize < state_->remainderSize)) return readOne();
    auto cut = cutRemainder(maxSize);
    if (cut.isFailure()) return *cut.error();
    auto& [prefix, suffix] = cut.get();
    if (!(Size() < maxSize)) {
      // A contract-breaking strategy accepted a cut of nothing: keep the scanner where it is.
      return std::optional<Chunk>();
    }
    state_->remainder = std::move(suffix);
    state_->remainderSize = state_->remainderSize - maxSize;
    position_ = position_ + maxSize;
    return std::optional<Chunk>(std::move(prefix));
  }

  // Drops the current chunk whole, adding its size to the position; nothing at the end.
  void skipOne() {
    if (!state_) return;
    position_ = position_ + state_->remainderSize;
    load(std::move(state_->iterator));
  }

 private:
  using Iterator = std::ranges::iterator_t<const Sequence>;
  using Memo = typename detail::MemoOf<Strategy>::type;

  struct State {
    Iterator iterator;  // after the chunk that remainder comes from
    Chunk remainder;
    Size remainderSize;
    Memo memo;
  };

  auto cutRemainder(const Size& maxSize) {
    if constexpr (MemoizingChunkSplittingStrategy<Strategy>) {
      return splitAndCheck(strategy_, state_->remainder, maxSize, state_->memo);
    } else {
      return splitAndCheck(strategy_, state_->remainder, maxSize);
    }
  }

  // A copy or move of `other` whose state stands `consumed` chunks into this scanner's own
  // sequence (the other's iterator points into the other's sequence).
  template <class Other>
    requires std::same_as<std::remove_cvref_t<Other>, ChunksScanner>
  ChunksScanner(Other&& other, std::ranges::range_difference_t<const Sequence> consumed)
      : strategy_(std::forward<Other>(other).strategy_),
        position_(std::forward<Other>(other).position_),
        chunks_(std::forward<Other>(other).chunks_) {
    adoptState(std::forward<Other>(other).state_, consumed);
  }

  // Takes the chunk at `next`, or reaches the end.
  void load(Iterator next) {
    if (next == std::ranges::end(std::as_const(chunks_))) {
      state_.reset();
      return;
    }
    Chunk chunk = *next;
    ++next;
    Size size = strategy_.size(chunk);
    state_.emplace(State{std::move(next), std::move(chunk), std::move(size), Memo{}});
  }

  // Chunks taken from the sequence so far; a copied or moved state is placed at the same
  // distance into this scanner's own sequence.
  [[nodiscard]] std::ranges::range_difference_t<const Sequence> consumed() const {
    if (!state_) return 0;
    return std::ranges::distance(std::ranges::begin(std::as_const(chunks_)), state_->iterator);
  }
  template <class OtherState>
  void adoptState(OtherState&& other, std::ranges::range_difference_t<const Sequence> consumed) {
    state_.reset();
    if (!other) return;
    state_.emplace(*std::forward<OtherState>(other));
    state_->iterator = std::ranges::next(std::ranges::begin(std::as_const(chunks_)), consumed);
  }

  Strategy strategy_;
  Size position_{};
  Sequence chunks_;
  std::optional<State> state_;
};

}  // namespace lx::delta

template <>
struct std::hash<lx::delta::SplitByUTF16CodeUnits::SplitError> {
  std::size_t operator()(const lx::delta::SplitByUTF16CodeUnits::SplitError& error) const {
    return static_cast<std::size_t>(error.value());
  }
};
