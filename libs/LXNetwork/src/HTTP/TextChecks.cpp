#include "TextChecks.h"

#include <cstdint>

namespace lx::network::detail {

bool isValidUTF8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t scalar = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, scalar = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, scalar = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, scalar = lead & 0x07u;
    } else {
      return false;
    }
    if (i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      scalar = (scalar << 6) | (bytes[i + k] & 0x3Fu);
    }
    if ((length == 3 && (scalar < 0x800 || (scalar >= 0xD800 && scalar <= 0xDFFF))) ||
        (length == 4 && (scalar < 0x10000 || scalar > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace lx::network::detail
