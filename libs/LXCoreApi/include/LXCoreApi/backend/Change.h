#pragma once

// The operational-transform text model: one typed change, one packed operation, and a
// changeset of operations sent as one revision.
//
// Guarantees:
// - Positions and lengths count UTF-16 code units.
// - Operation::pack() writes the wire form "<+|-><pos>:<tlen>:<text>:<rev>" with numbers in
//   lower-case base 36 and "%" and ":" in the text escaped ("%25", "%3A").
// - A Changeset is a shared object: code that compares changesets compares their identity.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/FoundationExtensions/IndexOffset.h"

namespace lx::coreapi {

enum class ChangeType { add, delete_ };

// One text change: inserted text at `pos`, or `len` code units deleted at `pos` (`text`
// holding what was deleted).
struct Change {
  ChangeType type = ChangeType::add;
  foundation::UTF16Offset pos{0};
  std::u16string text;
  foundation::UTF16Offset len{0};

  friend bool operator==(const Change&, const Change&) = default;
};

// One OT operation: an insertion of `text` or a deletion of `tlen` code units at `pos`.
struct Operation {
  enum class Kind { insert, delete_ };
  Kind kind = Kind::insert;
  foundation::UTF16Offset pos{0};
  foundation::UTF16Offset tlen{0};
  std::u16string text;

  // "+a:3:a%3Ab:0" for an insertion of "a:b" at 10 in revision 0.
  [[nodiscard]] std::string pack(std::optional<std::int64_t> revision) const;

  friend bool operator==(const Operation&, const Operation&) = default;
};

class Changeset {
 public:
  Changeset(std::vector<Operation> operations, std::int64_t revision)
      : operations(std::move(operations)), revision(revision) {}

  // Every operation packed with this changeset's revision, in order.
  [[nodiscard]] std::vector<std::string> pack() const;

  std::vector<Operation> operations;
  std::int64_t revision;
};

}  // namespace lx::coreapi
