#include "LXFoundation/Logging/NotificationLogSender.h"

#include <any>
#include <map>

#include "Foundation/NotificationCenter.h"

namespace lx::foundation {

NotificationLogSender::NotificationLogSender(LogLevel minLogLevel) : minLogLevel_(minLogLevel) {}

bool NotificationLogSender::isEnabled(LogLevel level) const { return level >= minLogLevel_; }

void NotificationLogSender::setUserID(std::optional<std::string>) {}

void NotificationLogSender::setUser(std::optional<LogUser>) {}

void NotificationLogSender::setContainerID(std::optional<std::string>) {}

void NotificationLogSender::send(const Logger::Name& name, LogLevel level, const Logger::Message& message,
                                 const Logger::Extra&, std::string_view file, std::uint32_t line,
                                 std::string_view function) {
  std::map<std::string, std::any> userInfo;
  userInfo.emplace(levelKey, std::string(rawValue(level)));
  userInfo.emplace(messageKey, message.description());
  userInfo.emplace(nameKey, name.rawValue);
  userInfo.emplace(fileKey, std::string(file));
  userInfo.emplace(lineKey, line);
  userInfo.emplace(functionKey, std::string(function));
  platform::foundation::NotificationCenter::defaultCenter().post(std::string(notificationName), nullptr,
                                                                 std::move(userInfo));
}

}  // namespace lx::foundation
