#include "LXFoundation/Logging/PrintLogSender.h"

#include "LXFoundation/Logging/SystemLog.h"

namespace lx::foundation {
namespace {

SystemLogType systemLogType(LogLevel level) {
  switch (level) {
    case LogLevel::trace:
    case LogLevel::debug:
    case LogLevel::info: return SystemLogType::default_;
    case LogLevel::warn: return SystemLogType::error;
    case LogLevel::error: return SystemLogType::fault;
  }
  return SystemLogType::default_;
}

void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// ["key": "value", ...], or [:] for an empty map.
std::string dictionaryText(const std::map<std::string, std::string>& data) {
  if (data.empty()) return "[:]";
  std::string text = "[";
  bool first = true;
  for (const auto& [key, value] : data) {
    if (!first) text += ", ";
    first = false;
    appendQuoted(text, key);
    text += ": ";
    appendQuoted(text, value);
  }
  return text + "]";
}

}  // namespace

PrintLogSender::PrintLogSender(LogLevel minLogLevel, bool clearsSensitiveInfo, bool printExtra)
    : minLogLevel_(minLogLevel), clearsSensitiveInfo_(clearsSensitiveInfo), printExtra_(printExtra) {}

std::optional<std::set<Logger::Name>> PrintLogSender::allowedNames() const {
  const NameSet names = allowedNames_.wrappedValue();
  if (!names) return std::nullopt;
  return *names;
}

void PrintLogSender::setAllowedNames(std::optional<std::set<Logger::Name>> names) {
  NameSet shared = names ? std::make_shared<const std::set<Logger::Name>>(std::move(*names)) : nullptr;
  allowedNames_.write([&](NameSet& stored) {
    std::swap(stored, shared);
    filtered_.store(stored != nullptr, std::memory_order_release);
  });
}

bool PrintLogSender::allows(const Logger::Name& name) const {
  if (!filtered_.load(std::memory_order_acquire)) return true;
  const NameSet names = allowedNames_.wrappedValue();
  return !names || names->contains(name);
}

bool PrintLogSender::isEnabled(LogLevel level) const { return level >= minLogLevel_; }

void PrintLogSender::setUserID(std::optional<std::string>) {}

void PrintLogSender::setUser(std::optional<LogUser>) {}

void PrintLogSender::setContainerID(std::optional<std::string>) {}

void PrintLogSender::send(const Logger::Name& name, LogLevel level, const Logger::Message& message,
                          const Logger::Extra& extra, std::string_view, std::uint32_t, std::string_view) {
  if (!allows(name)) return;
  std::string text = clearsSensitiveInfo_ ? message.description() : message.fullDescription();
  if (printExtra_ && extra) {
    text += " | extra: ";
    text += extra->description();
  }
  SystemLog::write(subsystem, name.rawValue, systemLogType(level), text);
}

void PrintLogSender::send(const std::optional<Logger::Message>& message,
                          const std::map<std::string, std::string>& data, std::string_view, std::uint32_t,
                          std::string_view) {
  const Logger::Name& system = Logger::Name::system();
  if (!allows(system)) return;
  std::string text;
  if (message) text = clearsSensitiveInfo_ ? message->description() : message->fullDescription();
  if (printExtra_) {
    text += " | extra: ";
    text += dictionaryText(data);
  }
  SystemLog::write(subsystem, system.rawValue, SystemLogType::default_, text);
}

}  // namespace lx::foundation
