#include "LXFoundation/FoundationExtensions/Rounding.h"

#include <array>
#include <string_view>

namespace lx::foundation {

const CaseError::Table& IntegerConversionError::table() {
  static constexpr std::array<std::string_view, 3> names = {"notANumber", "infinite", "outOfRange"};
  static const Table table{"LXFoundation.IntegerConversionError", "IntegerConversionError", names};
  return table;
}

}  // namespace lx::foundation
