#pragma once

// Bytes, as the platform's data type holds them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

using Data = std::vector<std::uint8_t>;

// The bytes of a text (UTF-8 as it is held), and back.
[[nodiscard]] inline Data dataFromString(std::string_view text) { return Data(text.begin(), text.end()); }
[[nodiscard]] inline std::string stringFromData(const Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace platform::foundation
