#pragma once

// Log entries that name the place the design gives them (file and operation) rather than
// the C++ function's.

#include <cstdint>
#include <string_view>

#include "LXFoundation/Logging/Logger.h"

namespace lx::network::detail {

// Sends the message `build()` makes, only when the global sender wants `level`.
template <class Build>
void logAt(const foundation::Logger& logger, foundation::LogLevel level, std::string_view file, std::uint32_t line,
           std::string_view function, Build&& build) {
  auto sender = foundation::Logger::logSender();
  if (!sender || !sender->isEnabled(level)) return;
  const foundation::Logger::Message message = build();
  sender->send(logger.name(), level, message, nullptr, file, line, function);
}

}  // namespace lx::network::detail
