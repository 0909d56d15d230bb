#include "LXFoundation/Logging/Logger.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include <nlohmann/json.hpp>

#include "DefaultLogSender.h"
#include "Foundation/Thread.h"

namespace lx::foundation {
namespace {

// Bumped on every change of the sender; constant-initialised, so reading it needs no guard.
constinit std::atomic<std::uint64_t> senderVersion{1};

struct Globals {
  std::mutex mutex;
  std::shared_ptr<LogSender> sender;
  std::shared_ptr<BreadcrumbSender> breadcrumb;
};

Globals& globals() {
  static auto* made = new Globals;  // never destroyed: threads may log while the process exits
  return *made;
}

// Held under the globals' mutex.
std::shared_ptr<LogSender>& senderLocked(Globals& g) {
  if (!g.sender) g.sender = makeDefaultLogSender();
  return g.sender;
}

struct ThreadSender {
  std::uint64_t version = 0;
  std::shared_ptr<LogSender> sender;
};
// Initial-exec: the library is linked, not loaded later, so the slot can be reached without a
// call into the dynamic loader on every log call.
__attribute__((tls_model("initial-exec"))) thread_local ThreadSender threadSender;

}  // namespace

std::string LogExtra::description() const {
  try {
    nlohmann::json json;
    encode(json);
    return json.dump();
  } catch (...) {
    return "<" + typeName() + ">";
  }
}

std::string SensitiveLogExtra::salt() const {
  if (const auto* extra = dynamic_cast<const LogExtra*>(this)) return extra->typeName();
  return {};
}

std::string logDescriptionOrSelf(const Error& error) {
  if (const auto* loggable = error.as<LoggableError>()) return loggable->logDescription();
  return error->printedForm();
}

std::shared_ptr<const LogExtra> loggableExtra(const Error& error) {
  if (const auto* loggable = error.as<LoggableError>()) return loggable->extra();
  return nullptr;
}

// Logger

Logger::Logger(Name name) : name_(std::make_shared<const Name>(std::move(name))) {}

std::shared_ptr<LogSender> Logger::logSender() {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  return senderLocked(g);
}

void Logger::setLogSender(std::shared_ptr<LogSender> sender) {
  Globals& g = globals();
  std::shared_ptr<LogSender> previous;  // released after the lock
  {
    std::lock_guard lock(g.mutex);
    previous = std::exchange(g.sender, std::move(sender));
    senderVersion.fetch_add(1, std::memory_order_acq_rel);
  }
}

std::shared_ptr<BreadcrumbSender> Logger::breadcrumbSender() {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  return g.breadcrumb;
}

void Logger::setBreadcrumbSender(std::shared_ptr<BreadcrumbSender> sender) {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  g.breadcrumb = std::move(sender);
}

LogSender& Logger::currentSender() {
  const std::uint64_t version = senderVersion.load(std::memory_order_acquire);
  if (threadSender.version != version || !threadSender.sender) [[unlikely]] {
    Globals& g = globals();
    std::lock_guard lock(g.mutex);
    threadSender.sender = senderLocked(g);
    threadSender.version = senderVersion.load(std::memory_order_relaxed);
  }
  return *threadSender.sender;
}

void Logger::sendBuilt(LogSender& sender, LogLevel level, const Message& message, const Extra& extra,
                       std::source_location where) const {
  sender.send(*name_, level, message, extra, where.file_name(), where.line(), where.function_name());
}

void Logger::assertMainThread(std::source_location where) const {
  if (platform::foundation::isMainThread()) return;
  emit(
      LogLevel::error,
      [&] {
        Message::StringInterpolation interpolation(34, 3);
        interpolation.appendLiteral("");
        interpolation.appendLiteral(where.function_name());
        interpolation.appendLiteral(" must be called on the main thread");
        return Message(std::move(interpolation));
      },
      noExtra, where);
}

void Logger::assertNotMainThread(std::source_location where) const {
  if (!platform::foundation::isMainThread()) return;
  emit(
      LogLevel::error,
      [&] {
        Message::StringInterpolation interpolation(38, 3);
        interpolation.appendLiteral("");
        interpolation.appendLiteral(where.function_name());
        interpolation.appendLiteral(" must be called on a background thread");
        return Message(std::move(interpolation));
      },
      noExtra, where);
}

// Names

#define LX_LOGGER_NAME(function, text)            \
  const Logger::Name& Logger::Name::function() {  \
    static const auto* name = new Name(text);     \
    return *name;                                 \
  }
LX_LOGGER_NAME(memory, "Memory")
LX_LOGGER_NAME(system, "System")
LX_LOGGER_NAME(experiments, "Experiments")
LX_LOGGER_NAME(keyboard, "Keyboard")
LX_LOGGER_NAME(companion, "Companion")
LX_LOGGER_NAME(premium, "Premium")
LX_LOGGER_NAME(appStats, "AppStats")
LX_LOGGER_NAME(userStats, "UserStats")
LX_LOGGER_NAME(auth, "Auth")
LX_LOGGER_NAME(oauth2, "OAuth2")
LX_LOGGER_NAME(network, "Network")
LX_LOGGER_NAME(notifications, "Notifications")
LX_LOGGER_NAME(appNavigation, "AppNavigation")
LX_LOGGER_NAME(dataStorage, "DataStorage")
LX_LOGGER_NAME(textProcessor, "TextProcessor")
LX_LOGGER_NAME(performance, "Performance")
LX_LOGGER_NAME(typingLatency, "TypingLatency")
LX_LOGGER_NAME(nativeEditor, "NativeEditor")
LX_LOGGER_NAME(capi, "CAPI")
LX_LOGGER_NAME(capiService, "capiService")
LX_LOGGER_NAME(sheaf, "Sheaf")
LX_LOGGER_NAME(widget, "Widget")
LX_LOGGER_NAME(appIntents, "AppIntents")
LX_LOGGER_NAME(sdui, "SDUI")
LX_LOGGER_NAME(tracking, "Tracking")
LX_LOGGER_NAME(fileProvider, "FileProvider")
LX_LOGGER_NAME(shareExtension, "ShareExtension")
LX_LOGGER_NAME(tiravel, "Tiravel")
LX_LOGGER_NAME(quickFix, "QuickFix")
LX_LOGGER_NAME(writingAssistant, "WritingAssistant")
LX_LOGGER_NAME(featureCustomization, "FeatureCustomization")
LX_LOGGER_NAME(pushedContentPlugin, "PushedContentPlugin")
LX_LOGGER_NAME(silentOnboarding, "SilentOnboarding")
LX_LOGGER_NAME(universalTextInsertionService, "UniversalTextInsertionService")
#undef LX_LOGGER_NAME

// Messages

Logger::Message::Message(StringInterpolation interpolation)
    : stringInterpolation(std::make_shared<const StringInterpolation>(std::move(interpolation))) {}

namespace {

std::string render(const Logger::Message& message, bool full) {
  if (message.stringInterpolation) {
    const auto& interpolation = *message.stringInterpolation;
    std::string text;
    text.reserve(interpolation.literalCapacity);
    using Kind = Logger::Message::StringInterpolation::Value::Kind;
    for (const auto& value : interpolation.values) {
      switch (value.kind) {
        case Kind::string: text += value.text; break;
        case Kind::private_: text += full ? value.text : "<private>"; break;
        case Kind::error: text += errorText(*value.error, full); break;
      }
    }
    return text;
  }
  if (message.stringLiteral) return *message.stringLiteral;
  return {};
}

}  // namespace

std::string Logger::Message::description() const { return render(*this, false); }

std::string Logger::Message::fullDescription() const { return render(*this, true); }

Logger::Message::StringInterpolation::StringInterpolation(std::size_t literalCapacity,
                                                          std::ptrdiff_t interpolationCount)
    : literalCapacity(literalCapacity) {
  if (interpolationCount > 0) values.reserve(static_cast<std::size_t>(interpolationCount));
}

void Logger::Message::StringInterpolation::appendLiteral(std::string_view literal) {
  values.push_back(Value::string(std::string(literal)));
}

void Logger::Message::StringInterpolation::appendInterpolation(const Error& error) {
  values.push_back(Value::errorValue(error));
}

std::string errorText(const Error& error, bool full) {
  const ErrorBase& base = error.base();
  switch (base.kind()) {
    case ErrorBase::Kind::platform: {
      // The user information may hold paths, addresses with tokens or server text: only the
      // full rendering shows it.
      std::string text = "(NSError domain=" + base.errorDomain() + " code=" + std::to_string(base.errorCode());
      if (full) {
        if (const auto* platformError = error.as<PlatformError>()) {
          text += " userInfo=" + platformError->userInfoDescription();
        }
      }
      return text + ")";
    }
    case ErrorBase::Kind::enumeration: return "(" + base.typeName() + "." + base.printedForm() + ")";
    case ErrorBase::Kind::object: return "(" + base.typeName() + ")";
    case ErrorBase::Kind::structure: return "(" + base.printedForm() + ")";
    case ErrorBase::Kind::list: {
      std::string text;
      if (const auto* list = error.as<ErrorList>()) {
        for (std::size_t i = 0; i < list->errors.size(); ++i) {
          if (i > 0) text += ", ";
          text += errorText(list->errors[i], full);
        }
      }
      return text;
    }
  }
  return "(" + base.typeName() + ")";
}

std::string_view rawValue(Logger::Environment environment) {
  switch (environment) {
    case Logger::Environment::debug: return "debug";
    case Logger::Environment::prod: return "prod";
    case Logger::Environment::testflight: return "testflight";
    case Logger::Environment::adhoc: return "adhoc";
  }
  return "debug";
}

std::optional<Logger::Environment> loggerEnvironment(std::string_view text) {
  for (auto environment : {Logger::Environment::debug, Logger::Environment::prod, Logger::Environment::testflight,
                           Logger::Environment::adhoc}) {
    if (rawValue(environment) == text) return environment;
  }
  return std::nullopt;
}

}  // namespace lx::foundation
