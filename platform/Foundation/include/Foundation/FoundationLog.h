#pragma once

// Where the stand-in reports what it cannot hand back to a caller: a block, timer or
// operation that threw, blocks dropped because their run loop ended, misuse that would
// otherwise hang. Until the application installs a handler (its logger does), reports go
// to standard error. Handlers may be called from any thread, one report at a time per call.

#include <functional>
#include <string_view>

namespace platform::foundation {

enum class LogLevel { warning, error };

using LogHandler = std::function<void(LogLevel, std::string_view message)>;

// Installs `handler` (an empty one restores standard error) and returns the previous one.
LogHandler setLogHandler(LogHandler handler);

// Sends one report to the installed handler.
void logMessage(LogLevel level, std::string_view message);

// Runs `block`; an exception it throws is reported as "<context>: <what>" and swallowed.
void runReportingExceptions(std::string_view context, const std::function<void()>& block) noexcept;

}  // namespace platform::foundation
