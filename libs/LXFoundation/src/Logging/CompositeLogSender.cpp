#include "LXFoundation/Logging/CompositeLogSender.h"

#include <algorithm>

namespace lx::foundation {

CompositeLogSender::CompositeLogSender(Loggers loggers)
    : _loggers(std::make_shared<const Loggers>(std::move(loggers))) {}

std::shared_ptr<LogSender> CompositeLogSender::make(const Loggers& loggers) {
  Loggers present;
  for (const auto& logger : loggers) {
    if (logger) present.push_back(logger);
  }
  if (present.size() == 1) return present.front();
  return std::make_shared<CompositeLogSender>(std::move(present));
}

CompositeLogSender::Snapshot CompositeLogSender::snapshot() const {
  return lock.sync([this] { return _loggers; });
}

CompositeLogSender::Loggers CompositeLogSender::loggers() const { return *snapshot(); }

void CompositeLogSender::append(std::shared_ptr<LogSender> logger) {
  Snapshot previous;  // released after the lock
  lock.sync([&] {
    auto next = std::make_shared<Loggers>(*_loggers);
    next->push_back(std::move(logger));
    previous = std::exchange(_loggers, std::move(next));
  });
}

void CompositeLogSender::remove(const LogSender* logger) {
  Snapshot previous;
  lock.sync([&] {
    auto next = std::make_shared<Loggers>(*_loggers);
    std::erase_if(*next, [logger](const auto& member) { return member.get() == logger; });
    previous = std::exchange(_loggers, std::move(next));
  });
}

bool CompositeLogSender::isEnabled(LogLevel level) const {
  const Snapshot loggers = snapshot();
  return std::any_of(loggers->begin(), loggers->end(), [level](const auto& logger) { return logger->isEnabled(level); });
}

void CompositeLogSender::setUserID(std::optional<std::string> userID) {
  const Snapshot loggers = snapshot();
  for (const auto& logger : *loggers) logger->setUserID(userID);
}

void CompositeLogSender::setUser(std::optional<LogUser> user) {
  const Snapshot loggers = snapshot();
  for (const auto& logger : *loggers) logger->setUser(user);
}

void CompositeLogSender::setContainerID(std::optional<std::string> containerID) {
  const Snapshot loggers = snapshot();
  for (const auto& logger : *loggers) logger->setContainerID(containerID);
}

void CompositeLogSender::send(const Logger::Name& name, LogLevel level, const Logger::Message& message,
                              const Logger::Extra& extra, std::string_view file, std::uint32_t line,
                              std::string_view function) {
  // Held in a local: the snapshot must outlive the loop.
  const Snapshot loggers = snapshot();
  for (const auto& logger : *loggers) {
    if (logger->isEnabled(level)) logger->send(name, level, message, extra, file, line, function);
  }
}

}  // namespace lx::foundation
