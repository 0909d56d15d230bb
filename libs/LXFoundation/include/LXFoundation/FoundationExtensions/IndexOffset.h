#pragma once

// IndexOffset: a text position or length, counted in one view of a text.
//
// Guarantees:
// - An offset is one signed 64-bit integer. The view tag (UTF-16 code units or characters)
//   costs nothing and keeps offsets of different views apart: there is no conversion between
//   them and no operator with a plain integer except advanced() and distance().
// - Arithmetic never wraps. A result outside the signed 64-bit range, a division by zero,
//   min() / -1 and the negation of min() stop the process. Offsets that come from outside
//   (servers, accessibility, files) must be checked against the text before any arithmetic:
//   the safe operations of the text views do that and fail with an error instead.
// - Equality, ordering and hashing are those of the integer. In JSON an offset is a bare
//   integer; any other JSON value fails to decode with nlohmann's type error.
// - Every operation is a pure function and may run on any thread.
//
//   UTF16Offset end(17);
//   end.advanced(3).rawValue();                // 20
//   UTF16Offset::exactly(std::uint64_t{1} << 63);  // none

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {

// The view an offset counts in: UTF-16 code units, the ordinary text offset of the system.
struct UTF16ViewTag {};
// The view an offset counts in: characters (extended grapheme clusters).
struct CharacterViewTag {};

namespace detail {
// Stops the process: an offset computation left the signed 64-bit range.
[[noreturn]] void indexOffsetArithmeticFault(const char* operation);
}  // namespace detail

template <class View>
class IndexOffset {
 public:
  using RawValue = std::int64_t;

  // The additive zero.
  constexpr IndexOffset() noexcept = default;
  constexpr explicit IndexOffset(std::int64_t rawValue) noexcept : rawValue_(rawValue) {}

  // The offset of `value` when it lies in the signed 64-bit range, otherwise none.
  template <std::integral I>
  [[nodiscard]] static constexpr std::optional<IndexOffset> exactly(I value) noexcept {
    if (!std::in_range<std::int64_t>(value)) return std::nullopt;
    return IndexOffset(static_cast<std::int64_t>(value));
  }

  [[nodiscard]] static constexpr IndexOffset max() noexcept { return IndexOffset(std::numeric_limits<std::int64_t>::max()); }
  [[nodiscard]] static constexpr IndexOffset min() noexcept { return IndexOffset(std::numeric_limits<std::int64_t>::min()); }
  [[nodiscard]] static constexpr IndexOffset zero() noexcept { return IndexOffset(); }
  // A missing UTF-16 position: the platform's not-found value, which equals max() on 64-bit
  // platforms, so a search result equal to max() reads as not found.
  [[nodiscard]] static constexpr IndexOffset notFound() noexcept
    requires std::same_as<View, UTF16ViewTag>
  {
    return max();
  }

  [[nodiscard]] constexpr std::int64_t rawValue() const noexcept { return rawValue_; }

  // The decimal digits, with a leading "-" when negative: "17", "-3".
  [[nodiscard]] std::string description() const { return std::to_string(rawValue_); }

  // The absolute value; 2^63 for min().
  [[nodiscard]] constexpr std::uint64_t magnitude() const noexcept {
    return rawValue_ < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(rawValue_) : static_cast<std::uint64_t>(rawValue_);
  }

  // This offset moved by `n`.
  [[nodiscard]] constexpr IndexOffset advanced(std::int64_t n) const { return IndexOffset(add(rawValue_, n)); }
  // other - this, as a plain integer.
  [[nodiscard]] constexpr std::int64_t distance(IndexOffset other) const { return subtract(other.rawValue_, rawValue_); }

  friend constexpr IndexOffset operator+(IndexOffset a, IndexOffset b) { return IndexOffset(add(a.rawValue_, b.rawValue_)); }
  friend constexpr IndexOffset operator-(IndexOffset a, IndexOffset b) { return IndexOffset(subtract(a.rawValue_, b.rawValue_)); }
  friend constexpr IndexOffset operator*(IndexOffset a, IndexOffset b) {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a.rawValue_, b.rawValue_, &result)) detail::indexOffsetArithmeticFault("*");
    return IndexOffset(result);
  }
  // Truncates toward zero.
  friend constexpr IndexOffset operator/(IndexOffset a, IndexOffset b) {
    if (b.rawValue_ == 0) detail::indexOffsetArithmeticFault("/ by zero");
    if (b.rawValue_ == -1 && a.rawValue_ == std::numeric_limits<std::int64_t>::min()) detail::indexOffsetArithmeticFault("/");
    return IndexOffset(a.rawValue_ / b.rawValue_);
  }
  constexpr IndexOffset operator-() const { return IndexOffset(subtract(0, rawValue_)); }
  constexpr IndexOffset& operator+=(IndexOffset other) { return *this = *this + other; }
  constexpr IndexOffset& operator-=(IndexOffset other) { return *this = *this - other; }
  constexpr IndexOffset& operator*=(IndexOffset other) { return *this = *this * other; }
  constexpr IndexOffset& operator/=(IndexOffset other) { return *this = *this / other; }
  // Negation in place.
  constexpr void negate() { *this = -*this; }

  friend constexpr bool operator==(IndexOffset, IndexOffset) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(IndexOffset, IndexOffset) noexcept = default;

  friend std::ostream& operator<<(std::ostream& out, IndexOffset offset) { return out << offset.rawValue_; }

 private:
  static constexpr std::int64_t add(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) detail::indexOffsetArithmeticFault("+");
    return result;
  }
  static constexpr std::int64_t subtract(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) detail::indexOffsetArithmeticFault("-");
    return result;
  }

  std::int64_t rawValue_ = 0;
};

// The ordinary text offset: UTF-16 code units.
using UTF16Offset = IndexOffset<UTF16ViewTag>;
// An offset in characters (extended grapheme clusters).
using CharacterOffset = IndexOffset<CharacterViewTag>;

// The interface every typed offset meets: equality and hashing, checked signed arithmetic,
// exact construction from any integer, stepping by and measuring in plain integers, and its
// integer value. The generic text operations use nothing else of an offset.
template <class O>
concept IndexOffsetProtocol = std::regular<O> && std::totally_ordered<O> && requires(O a, O b, std::int64_t n) {
  { O(n) };
  { O::exactly(n) } -> std::same_as<std::optional<O>>;
  { a + b } -> std::same_as<O>;
  { a - b } -> std::same_as<O>;
  { a * b } -> std::same_as<O>;
  { -a } -> std::same_as<O>;
  { a.magnitude() } -> std::same_as<std::uint64_t>;
  { a.advanced(n) } -> std::same_as<O>;
  { a.distance(b) } -> std::same_as<std::int64_t>;
  { a.rawValue() } -> std::same_as<std::int64_t>;
  { std::hash<O>{}(a) } -> std::convertible_to<std::size_t>;
};

// A bare JSON integer. from_json throws nlohmann's type_error for anything that is not an
// integer, and out_of_range for an integer outside the signed 64-bit range.
template <class View>
void to_json(nlohmann::json& json, const IndexOffset<View>& offset);
template <class View>
void from_json(const nlohmann::json& json, IndexOffset<View>& offset);

}  // namespace lx::foundation

template <class View>
struct std::hash<lx::foundation::IndexOffset<View>> {
  std::size_t operator()(const lx::foundation::IndexOffset<View>& offset) const noexcept {
    return std::hash<std::int64_t>{}(offset.rawValue());
  }
};

static_assert(lx::foundation::IndexOffsetProtocol<lx::foundation::UTF16Offset>);
static_assert(sizeof(lx::foundation::UTF16Offset) == sizeof(std::int64_t));
