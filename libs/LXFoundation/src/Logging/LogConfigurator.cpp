#include "LXFoundation/Logging/LogConfigurator.h"

#include "DefaultLogSender.h"
#include "LXFoundation/Foundation/RuntimeInfo.h"
#include "LXFoundation/Logging/CompositeLogSender.h"
#include "LXFoundation/Logging/NotificationLogSender.h"
#include "LXFoundation/Logging/PrintLogSender.h"
#include "LXFoundation/Logging/ZelogLogSender.h"

namespace lx::foundation {

LogConfigurator::LogConfigurator(std::string baseURL, std::string origin, std::string application,
                                 std::string version, platform::foundation::UserDefaults defaults)
    : baseURL_(std::move(baseURL)),
      origin_(std::move(origin)),
      application_(std::move(application)),
      version_(std::move(version)),
      defaults_(std::move(defaults)) {}

void LogConfigurator::setUserIdentifier(std::optional<std::string> identifier) {
  Logger::logSender()->setUserID(std::move(identifier));
}

void LogConfigurator::setUser(std::optional<LogUser> user) { Logger::logSender()->setUser(std::move(user)); }

void LogConfigurator::setContainerIdentifier(std::optional<std::string> identifier) {
  Logger::logSender()->setContainerID(std::move(identifier));
}

LogLevel LogConfigurator::consoleLevel() const {
  const std::int64_t verbosity = defaults_.integer("LogVerbosity");
  if (verbosity <= 0) return LogLevel::warn;
  switch (verbosity) {
    case 1: return LogLevel::error;
    case 2: return LogLevel::warn;
    case 3: return LogLevel::info;
    case 4: return LogLevel::debug;
    default: return LogLevel::trace;
  }
}

std::shared_ptr<LogSender> LogConfigurator::makeChain() const {
  using Environment = RuntimeInfo::Environment;
  const LogLevel console = consoleLevel();
  auto remote = [&](Logger::Environment environment, LogLevel minimum) {
    return std::make_shared<ZelogLogSender>(baseURL_, origin_, application_, environment, version_, minimum);
  };
  auto notification = [] { return std::make_shared<NotificationLogSender>(LogLevel::info); };

  switch (RuntimeInfo::environment()) {
    case Environment::simulator:
      return CompositeLogSender::make({std::make_shared<PrintLogSender>(LogLevel::trace, false, false)});
    case Environment::debug:
    case Environment::stage: {
      const LogLevel level = console == LogLevel::trace ? LogLevel::trace : LogLevel::debug;
      return CompositeLogSender::make({notification(), std::make_shared<PrintLogSender>(level, false, false)});
    }
    case Environment::adhoc:
      return CompositeLogSender::make({remote(Logger::Environment::adhoc, LogLevel::info), notification(),
                                       std::make_shared<PrintLogSender>(console, true, false)});
    case Environment::testflight:
      return CompositeLogSender::make({remote(Logger::Environment::testflight, LogLevel::debug), notification(),
                                       std::make_shared<PrintLogSender>(console, true, false)});
    case Environment::appstore:
      return CompositeLogSender::make({remote(Logger::Environment::prod, LogLevel::info)});
  }
  return makeDefaultLogSender();
}

void LogConfigurator::configure(std::shared_ptr<BreadcrumbSender> breadcrumbSender) {
  Logger::setLogSender(makeChain());
  Logger::setBreadcrumbSender(std::move(breadcrumbSender));
}

void LogConfigurator::appendLogger(std::shared_ptr<LogSender> logger) {
  auto current = Logger::logSender();
  if (auto composite = std::dynamic_pointer_cast<CompositeLogSender>(current)) {
    composite->append(std::move(logger));
    return;
  }
  Logger::setLogSender(std::make_shared<CompositeLogSender>(CompositeLogSender::Loggers{current, std::move(logger)}));
}

void LogConfigurator::removeLogger(const std::shared_ptr<LogSender>& logger) {
  auto current = Logger::logSender();
  if (auto composite = std::dynamic_pointer_cast<CompositeLogSender>(current)) {
    composite->remove(logger.get());
    return;
  }
  if (current == logger) Logger::setLogSender(makeDefaultLogSender());
}

}  // namespace lx::foundation
