#include "DefaultLogSender.h"

#include <cstdio>
#include <string>

namespace lx::foundation {
namespace {

// Writes every entry to standard error.
class StandardErrorSender final : public LogSender {
 public:
  bool isEnabled(LogLevel) const override { return true; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t, std::string_view) override {
    const std::string text = message.description();
    std::fprintf(stderr, "[%s] %s: %s\n", std::string(rawValue(level)).c_str(), name.rawValue.c_str(), text.c_str());
  }
};

}  // namespace

std::shared_ptr<LogSender> makeDefaultLogSender() { return std::make_shared<StandardErrorSender>(); }

}  // namespace lx::foundation
