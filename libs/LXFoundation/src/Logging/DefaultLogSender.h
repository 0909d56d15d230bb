#pragma once

#include <memory>

#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

// The sender that Logger::logSender() starts with, before the log configurator ran.
std::shared_ptr<LogSender> makeDefaultLogSender();

}  // namespace lx::foundation
