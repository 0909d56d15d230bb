#pragma once

// Log entries that name the place the design gives them (a file and an operation) instead of
// the C++ source location.
//
//   constexpr std::string_view file = "Utils/CookieCleaner";
//   logAt(logger, LogLevel::info, {file, "cleanCookies(_:)", __LINE__},
//         [&] { return Logger::Message("Did delete cookie: ", name); });

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

struct LogPlace {
  std::string_view file;
  std::string_view function;
  std::uint32_t line = 0;
};

// Sends the entry only when the global sender wants `level`; `message` (a literal or a callback
// returning a Message) and `extra` (a callback returning an Extra) are built only then.
template <class M, class X>
void logAt(const Logger& logger, LogLevel level, LogPlace place, M&& message, X&& extra) {
  auto sender = Logger::logSender();
  if (!sender || !sender->isEnabled(level)) return;
  const Logger::Message built = [&] {
    if constexpr (std::is_invocable_v<M>) {
      return Logger::Message(std::forward<M>(message)());
    } else {
      return Logger::Message(std::forward<M>(message));
    }
  }();
  const Logger::Extra builtExtra = std::forward<X>(extra)();
  sender->send(logger.name(), level, built, builtExtra, place.file, place.line, place.function);
}

template <class M>
void logAt(const Logger& logger, LogLevel level, LogPlace place, M&& message) {
  logAt(logger, level, place, std::forward<M>(message), [] { return Logger::Extra(); });
}

}  // namespace lx::foundation
