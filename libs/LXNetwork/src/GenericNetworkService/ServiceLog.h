#pragma once

// Log entries that name the place the design gives them (file and operation) rather than
// the C++ function's.

#include <cstdint>
#include <string_view>
#include <utility>

#include "LXFoundation/Logging/LogPlace.h"

namespace lx::network::detail {

template <class Build>
void logAt(const foundation::Logger& logger, foundation::LogLevel level, std::string_view file, std::uint32_t line,
           std::string_view function, Build&& build) {
  foundation::logAt(logger, level, {file, function, line}, std::forward<Build>(build));
}

}  // namespace lx::network::detail
