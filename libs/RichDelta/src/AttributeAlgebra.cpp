#include "RichDelta/AttributeAlgebra.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lx::delta {

using foundation::Result;
using Attribute = Attributes::Attribute;
using AttributeKey = Attributes::AttributeKey;

namespace {

std::optional<Attributes> nonEmpty(Attributes set) {
  if (set.isEmpty()) return std::nullopt;
  return set;
}

const Attributes& emptySet() {
  static const Attributes empty;
  return empty;
}

// The sets the slow path of compose built last, with their operands. A document holds few
// distinct formattings, so most compositions were made just before: they share that set instead
// of building a new one.
class ComposeMemo {
 public:
  const std::optional<Attributes>* find(const Attributes& receiver, const Attributes& other, bool keepNil) const {
    for (const auto& entry : entries_) {
      if (entry && entry->keepNil == keepNil && entry->receiver == receiver && entry->other == other) {
        return &entry->result;
      }
    }
    return nullptr;
  }
  void add(const Attributes& receiver, const Attributes& other, bool keepNil, const std::optional<Attributes>& result) {
    entries_[next_] = Entry{receiver, other, keepNil, result};
    next_ = (next_ + 1) % entries_.size();
  }

 private:
  struct Entry {
    Attributes receiver;
    Attributes other;
    bool keepNil;
    std::optional<Attributes> result;
  };
  std::array<std::optional<Entry>, 16> entries_;
  std::size_t next_ = 0;
};

thread_local ComposeMemo composeMemo;

}  // namespace

// --- compose

std::optional<Attributes> compose(const Attributes& receiver, const std::optional<Attributes>& other, bool keepNil) {
  // Where the result holds exactly the entries of one side, that side is shared, not rebuilt.
  if (!other || other->isEmpty()) {
    if (receiver.absentValueMask() == 0) return nonEmpty(receiver);
  } else if (keepNil || other->absentValueMask() == 0) {
    // Every entry of the receiver that the result could keep is in `other`.
    const std::uint16_t kept = receiver.keyMask() & static_cast<std::uint16_t>(~receiver.absentValueMask());
    if ((kept & static_cast<std::uint16_t>(~other->keyMask())) == 0) return nonEmpty(*other);
  }
  const Attributes& otherSet = other ? *other : emptySet();
  if (const std::optional<Attributes>* made = composeMemo.find(receiver, otherSet, keepNil)) return *made;
  Attributes result;
  if (other) {
    for (const auto& [key, attribute] : other->attributes()) {
      if (keepNil || attribute.value()) result.set(key, attribute);
    }
  }
  for (const auto& [key, attribute] : receiver.attributes()) {
    if (!attribute.value()) continue;
    if (other && other->attributes().contains(key)) continue;
    result.set(key, attribute);
  }
  std::optional<Attributes> made = nonEmpty(std::move(result));
  composeMemo.add(receiver, otherSet, keepNil, made);
  return made;
}

std::optional<Attributes> compose(const std::optional<Attributes>& receiver, const std::optional<Attributes>& other,
                                  bool keepNil) {
  return compose(receiver ? *receiver : emptySet(), other, keepNil);
}

void formCompose(Attributes& receiver, const std::optional<Attributes>& other, bool keepNil) {
  receiver = compose(receiver, other, keepNil).value_or(Attributes());
}

void formCompose(std::optional<Attributes>& receiver, const std::optional<Attributes>& other, bool keepNil) {
  receiver = compose(receiver, other, keepNil);
}

// --- intersection

std::optional<Attributes> intersection(const Attributes& receiver, const std::optional<Attributes>& other) {
  if (receiver.isEmpty() || !other || other->isEmpty()) return std::nullopt;
  Attributes result;
  for (const auto& [key, attribute] : receiver.attributes()) {
    auto found = other->attributes().find(key);
    if (found != other->attributes().end() && found->second == attribute) result.set(key, attribute);
  }
  return nonEmpty(std::move(result));
}

std::optional<Attributes> intersection(const std::optional<Attributes>& receiver,
                                       const std::optional<Attributes>& other) {
  if (!receiver) return std::nullopt;
  return intersection(*receiver, other);
}

void formIntersection(Attributes& receiver, const std::optional<Attributes>& other) {
  receiver = intersection(receiver, other).value_or(Attributes());
}

void formIntersection(std::optional<Attributes>& receiver, const std::optional<Attributes>& other) {
  receiver = intersection(receiver, other);
}

// --- inversion

std::optional<Attribute> inverted(const Attribute& receiver, const std::optional<Attribute>& upon) {
  if (!receiver.value()) return upon;
  if (!upon) return nillified(receiver);
  if (!upon->value()) return nillified(receiver);
  if (upon->kind() != receiver.kind()) return std::nullopt;
  if (*upon == receiver) return std::nullopt;
  return upon;
}

std::optional<Attribute> inverted(const std::optional<Attribute>& receiver, const std::optional<Attribute>& upon) {
  if (!receiver) return std::nullopt;
  return inverted(*receiver, upon);
}

std::optional<Attributes> inverted(const Attributes& receiver, const std::optional<Attributes>& upon) {
  std::vector<Attribute> list;
  for (AttributeKey key : allAttributeKeys()) {
    std::optional<Attribute> change = receiver[key];
    if (!change) continue;
    std::optional<Attribute> base = upon ? (*upon)[key] : std::nullopt;
    if (auto result = inverted(*change, base)) list.push_back(std::move(*result));
  }
  return Attributes(std::span<const Attribute>(list));
}

std::optional<Attributes> inverted(const std::optional<Attributes>& receiver, const std::optional<Attributes>& upon) {
  if (!receiver) return std::nullopt;
  return inverted(*receiver, upon);
}

// --- transform

std::optional<Attributes> transform(const Attributes& receiver, const std::optional<Attributes>& other, bool priority) {
  if (!other) return std::nullopt;
  if (!priority) return other;
  if ((receiver.keyMask() & other->keyMask()) == 0) return nonEmpty(*other);  // then the result is `other` whole
  Attributes result;
  for (const auto& [key, attribute] : other->attributes()) {
    if (!receiver.attributes().contains(key)) result.set(key, attribute);
  }
  return nonEmpty(std::move(result));
}

std::optional<Attributes> transform(const std::optional<Attributes>& receiver, const std::optional<Attributes>& other,
                                    bool priority) {
  if (!receiver) return other;
  return transform(*receiver, other, priority);
}

// --- nillified, diff

Attribute nillified(const Attribute& attribute) {
  switch (attribute.kind()) {
    case AttributeKey::header: return Attribute::header(std::nullopt);
    case AttributeKey::bold: return Attribute::bold(std::nullopt);
    case AttributeKey::italic: return Attribute::italic(std::nullopt);
    case AttributeKey::underline: return Attribute::underline(std::nullopt);
    case AttributeKey::code: return Attribute::code(std::nullopt);
    case AttributeKey::codeBlock: return Attribute::codeBlock(std::nullopt);
    case AttributeKey::link: return Attribute::link(std::nullopt);
    case AttributeKey::list: return Attribute::list(std::nullopt);
    case AttributeKey::indent: return Attribute::indent(std::nullopt);
    case AttributeKey::knowledgeHubTerm: return Attribute::knowledgeHubTerm(std::nullopt);
    case AttributeKey::alertTransformJSONType: return Attribute::alertTransformJSONType(std::nullopt);
  }
  return attribute;
}

std::optional<Attributes> diff(const Attributes& receiver, const std::optional<Attributes>& other) {
  const Attributes& target = other ? *other : emptySet();
  Attributes result;
  for (const auto& [key, attribute] : target.attributes()) {
    auto found = receiver.attributes().find(key);
    if (found != receiver.attributes().end() && found->second == attribute) continue;
    result.set(key, attribute);
  }
  for (const auto& [key, attribute] : receiver.attributes()) {
    if (!target.attributes().contains(key)) result.set(key, nillified(attribute));
  }
  return nonEmpty(std::move(result));
}

std::optional<Attributes> diff(const std::optional<Attributes>& receiver, const std::optional<Attributes>& other) {
  return diff(receiver ? *receiver : emptySet(), other);
}

// --- queries

bool contains(const Attributes& receiver, const Attribute& attribute) {
  auto found = receiver.attributes().find(attribute.kind());
  return found != receiver.attributes().end() && found->second == attribute;
}

bool contains(const std::optional<Attributes>& receiver, const Attribute& attribute) {
  return receiver && contains(*receiver, attribute);
}

Result<Attributes> filter(const Attributes& receiver, const AttributePredicate& predicate) {
  Attributes result;
  for (const auto& [key, attribute] : receiver.attributes()) {
    if (LX_TRY(predicate(attribute))) result.set(key, attribute);
  }
  return result;
}

Result<std::optional<Attributes>> filter(const std::optional<Attributes>& receiver,
                                         const AttributePredicate& predicate) {
  if (!receiver) return std::optional<Attributes>();
  return std::optional<Attributes>(LX_TRY(filter(*receiver, predicate)));
}

Result<std::optional<Attributes>> first(const Attributes& receiver, const AttributePredicate& predicate) {
  for (const auto& [key, attribute] : receiver.attributes()) {
    if (LX_TRY(predicate(attribute))) {
      Attributes result;
      result.set(key, attribute);
      return std::optional<Attributes>(std::move(result));
    }
  }
  return std::optional<Attributes>();
}

Result<std::optional<Attributes>> first(const std::optional<Attributes>& receiver,
                                        const AttributePredicate& predicate) {
  if (!receiver) return std::optional<Attributes>();
  return first(*receiver, predicate);
}

}  // namespace lx::delta
