#pragma once

// GenericDeltaDiff: a delta that stands for a change against a known text (a retain up to each
// changed place, a delete of the replaced units, an insert of the new content), and its
// Builder, which collects the operations one call at a time.
//
// Guarantees:
// - Every operation the builder takes goes through GenericDelta::push, so the builder's list
//   follows the same merge rules as a delta's: deletes add up, an insert goes in front of a
//   trailing delete, equal-attributed texts and retains merge, embeds never merge.
// - insert/delete_/retain drop empty text and counts below 1 and store absent attributes for
//   an empty map; append and the constructor take every operation as it is.
// - build() and buildDelta() neither chop nor reorder; each returns an independent copy, and
//   the builder stays usable afterwards.
// - The builder belongs to one caller (it is not copied); the built values are plain values.
//
//   DeltaDiff::Builder builder;
//   builder.retain(IndexOffset(3)).delete_(IndexOffset(2)).insert(u"new");
//   Delta change = builder.buildDelta();   // retain 3, insert "new", delete 2

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RichDelta/Delta.h"

namespace lx::delta {

template <class Traits>
class GenericDeltaDiff {
 public:
  using Delta = GenericDelta<Traits>;
  using Operation = GenericOperation<Traits>;
  using Content = GenericContent<Traits>;

  class Builder {
   public:
    Builder() = default;
    // A builder holding `operations` appended one by one as append() does.
    explicit Builder(std::vector<Operation> operations) { append(std::move(operations)); }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    Builder(Builder&&) noexcept = default;
    Builder& operator=(Builder&&) noexcept = default;
    ~Builder() = default;

    // Pushes each operation in order with the merge rules; nothing is skipped or normalised.
    Builder& append(std::vector<Operation> operations) {
      for (auto& operation : operations) delta_.push(std::move(operation));
      return *this;
    }
    // Nothing for empty text; otherwise an insert of the text.
    Builder& insert(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
      delta_.insert(std::move(text), std::move(attributes));
      return *this;
    }
    // Nothing for empty text; an embedded object (length 1) is always pushed.
    Builder& insert(const Content& content, std::optional<Attributes> attributes = std::nullopt) {
      delta_.insert(content, std::move(attributes));
      return *this;
    }
    // Nothing for a count below 1.
    Builder& delete_(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) {
      delta_.delete_(characters, std::move(attributes));
      return *this;
    }
    // Nothing for a count below 1.
    Builder& retain(IndexOffset characters, std::optional<Attributes> attributes = std::nullopt) {
      delta_.retain(characters, std::move(attributes));
      return *this;
    }

    // The operations as they stand, as a delta.
    [[nodiscard]] Delta buildDelta() const { return delta_; }
    // The operations as they stand, as a diff.
    [[nodiscard]] GenericDeltaDiff build() const { return GenericDeltaDiff(delta_); }

   private:
    // Only push() and the building operations of GenericDelta touch it.
    Delta delta_;
  };

  [[nodiscard]] const Delta& delta() const { return delta_; }

  friend bool operator==(const GenericDeltaDiff&, const GenericDeltaDiff&) = default;

 private:
  explicit GenericDeltaDiff(Delta delta) : delta_(std::move(delta)) {}
  Delta delta_;
};

using DeltaDiff = GenericDeltaDiff<DeltaTraitsStandard>;

}  // namespace lx::delta
