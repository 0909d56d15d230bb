#pragma once

// LXTaskRecoverPolicy: when LXTask::recover(queue, policy, attempt) tries again. A set of
// options over one integer; only bit 0 (onCancelled) has a meaning.
//
//   LXTaskRecoverPolicy policy{LXTaskRecoverPolicy::onCancelled};
//   policy.contains(LXTaskRecoverPolicy::onCancelled);   // true

#include <initializer_list>
#include <optional>

namespace lx::foundation {

struct LXTaskRecoverPolicy {
  int rawValue = 0;

  constexpr LXTaskRecoverPolicy() = default;
  constexpr explicit LXTaskRecoverPolicy(int raw) : rawValue(raw) {}
  // The union of the members' bits.
  constexpr LXTaskRecoverPolicy(std::initializer_list<LXTaskRecoverPolicy> members) {
    for (const auto member : members) rawValue |= member.rawValue;
  }

  // No retry (the empty set).
  static const LXTaskRecoverPolicy never;
  // Retry when an attempt failed with LXTaskError::cancelled.
  static const LXTaskRecoverPolicy onCancelled;

  [[nodiscard]] constexpr bool isEmpty() const { return rawValue == 0; }
  [[nodiscard]] constexpr bool contains(LXTaskRecoverPolicy member) const {
    return (rawValue & member.rawValue) == member.rawValue;
  }
  [[nodiscard]] constexpr LXTaskRecoverPolicy union_(LXTaskRecoverPolicy other) const {
    return LXTaskRecoverPolicy(rawValue | other.rawValue);
  }
  [[nodiscard]] constexpr LXTaskRecoverPolicy intersection(LXTaskRecoverPolicy other) const {
    return LXTaskRecoverPolicy(rawValue & other.rawValue);
  }
  [[nodiscard]] constexpr LXTaskRecoverPolicy symmetricDifference(LXTaskRecoverPolicy other) const {
    return LXTaskRecoverPolicy(rawValue ^ other.rawValue);
  }
  [[nodiscard]] constexpr LXTaskRecoverPolicy subtracting(LXTaskRecoverPolicy other) const {
    return LXTaskRecoverPolicy(rawValue & ~other.rawValue);
  }
  [[nodiscard]] constexpr bool isSubset(LXTaskRecoverPolicy other) const { return subtracting(other).isEmpty(); }
  [[nodiscard]] constexpr bool isDisjoint(LXTaskRecoverPolicy other) const { return intersection(other).isEmpty(); }

  // Adds `member`; true when it was not there yet.
  constexpr bool insert(LXTaskRecoverPolicy member) {
    const bool inserted = !contains(member);
    rawValue |= member.rawValue;
    return inserted;
  }
  // Removes `member`; the part of it that was there, if any.
  constexpr std::optional<LXTaskRecoverPolicy> remove(LXTaskRecoverPolicy member) {
    const LXTaskRecoverPolicy removed = intersection(member);
    rawValue &= ~member.rawValue;
    if (removed.isEmpty()) return std::nullopt;
    return removed;
  }

  friend constexpr bool operator==(LXTaskRecoverPolicy, LXTaskRecoverPolicy) = default;
};

inline constexpr LXTaskRecoverPolicy LXTaskRecoverPolicy::never{};
inline constexpr LXTaskRecoverPolicy LXTaskRecoverPolicy::onCancelled(1);

}  // namespace lx::foundation
