#pragma once

#include <memory>

#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {

// The console sender that logging starts with, and that the log configurator puts back when
// it removes the only sender: every level, no name filter, no extras. Private values are
// shown only in debug and simulator builds; every other build redacts them, since processes
// that never configure logging would otherwise write them to the console.
std::shared_ptr<LogSender> makeDefaultLogSender();

}  // namespace lx::foundation
