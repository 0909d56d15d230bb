#pragma once

// Log levels, ordered trace < debug < info < warn < error. Their text form ("TRACE" ...
// "ERROR") is also their JSON form.

#include <compare>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation {

enum class LogLevel { trace = 0, debug = 1, info = 2, warn = 3, error = 4 };

// "TRACE", "DEBUG", "INFO", "WARN", "ERROR".
[[nodiscard]] std::string_view rawValue(LogLevel level);
// The level with exactly this text form (case-sensitive), if any.
[[nodiscard]] std::optional<LogLevel> logLevel(std::string_view rawValue);

void to_json(nlohmann::json& json, LogLevel level);
// Throws nlohmann::json::exception for any text that is not one of the five forms.
void from_json(const nlohmann::json& json, LogLevel& level);

}  // namespace lx::foundation
