#include "LXFoundation/FoundationExtensions/Range.h"

#include <array>
#include <string_view>

namespace lx::foundation {

const CaseError::Table& RangeError::table() {
  static constexpr std::array<std::string_view, 2> names = {"invalidBounds", "boundOverflow"};
  static const Table table{"LXFoundation.RangeError", "RangeError", names};
  return table;
}

}  // namespace lx::foundation
