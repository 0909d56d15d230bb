#include "LXFoundation/Logging/LogLevel.h"

#include <string>

#include <nlohmann/json.hpp>

namespace lx::foundation {

std::string_view rawValue(LogLevel level) {
  switch (level) {
    case LogLevel::trace: return "TRACE";
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::warn: return "WARN";
    case LogLevel::error: return "ERROR";
  }
  return "ERROR";
}

std::optional<LogLevel> logLevel(std::string_view text) {
  for (LogLevel level : {LogLevel::trace, LogLevel::debug, LogLevel::info, LogLevel::warn, LogLevel::error}) {
    if (rawValue(level) == text) return level;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, LogLevel level) { json = std::string(rawValue(level)); }

void from_json(const nlohmann::json& json, LogLevel& level) {
  const auto text = json.get<std::string>();
  auto parsed = logLevel(text);
  if (!parsed) throw nlohmann::json::other_error::create(501, "\"" + text + "\" is not a log level", &json);
  level = *parsed;
}

}  // namespace lx::foundation
