#include "DefaultLogSender.h"

#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Logging/PrintLogSender.h"

namespace lx::foundation {

std::shared_ptr<LogSender> makeDefaultLogSender() {
  const auto environment = RuntimeInfo::environment();
  const bool showsPrivateValues =
      environment == RuntimeInfo::Environment::debug || environment == RuntimeInfo::Environment::simulator;
  return std::make_shared<PrintLogSender>(LogLevel::trace, !showsPrivateValues, false);
}

}  // namespace lx::foundation
