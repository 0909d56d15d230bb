#pragma once

// A phase type and a log sender that records, for the tests of lazy values and the flow
// tracker.

#include <mutex>
#include <string>
#include <vector>

#include "LXFoundation/Lazy/MonotonicFlowTracker.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation::testing {

enum class Step { a, b, c, d };

struct LoggedLine {
  LogLevel level;
  std::string message;
  std::string function;
  std::string logger;
};

class RecordingLogSender final : public LogSender {
 public:
  explicit RecordingLogSender(LogLevel minimum = LogLevel::trace) : minimum_(minimum) {}
  [[nodiscard]] bool isEnabled(LogLevel level) const override { return level >= minimum_; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel level, const Logger::Message& message, const Logger::Extra&,
            std::string_view, std::uint32_t, std::string_view function) override {
    std::lock_guard guard(mutex_);
    lines_.push_back({level, message.description(), std::string(function), name.rawValue});
  }
  [[nodiscard]] std::vector<LoggedLine> lines() const {
    std::lock_guard guard(mutex_);
    return lines_;
  }

 private:
  LogLevel minimum_;
  mutable std::mutex mutex_;
  std::vector<LoggedLine> lines_;
};

// Installs a sender for its lifetime.
class ScopedLogSender {
 public:
  explicit ScopedLogSender(std::shared_ptr<LogSender> sender) : previous_(Logger::logSender()) {
    Logger::setLogSender(std::move(sender));
  }
  ~ScopedLogSender() { Logger::setLogSender(previous_); }
  ScopedLogSender(const ScopedLogSender&) = delete;
  ScopedLogSender& operator=(const ScopedLogSender&) = delete;

 private:
  std::shared_ptr<LogSender> previous_;
};

}  // namespace lx::foundation::testing

template <>
struct lx::foundation::MonotonicFlowPhaseTraits<lx::foundation::testing::Step> {
  using Step = lx::foundation::testing::Step;
  // Listed out of order on purpose: the tracker sorts them.
  static std::vector<Step> allCases() { return {Step::d, Step::a, Step::c, Step::b}; }
  static Step initialPhase() { return Step::a; }
  static std::string description(Step step) {
    switch (step) {
      case Step::a:
        return "A";
      case Step::b:
        return "B";
      case Step::c:
        return "C";
      case Step::d:
        return "D";
    }
    return "?";
  }
};
