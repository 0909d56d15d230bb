#pragma once

// Logger: how every part of the system logs.
//
// Guarantees:
// - A disabled level costs one read of the global sender and one isEnabled() call: the
//   message and extra callbacks are not called.
// - The redacted rendering of a message (description()) never shows a private value; errors
//   in a message are rendered by the error-text rule, which shows no user text there either.
// - Levels order TRACE < DEBUG < INFO < WARN < ERROR.
// - Logging never fails towards the caller; assertions only log at ERROR.
// - The global sender can be replaced while other threads log: each entry goes wholly to the
//   old or to the new sender. A thread keeps its last sender alive until it logs again.
//
//   const Logger logger(Logger::Name::network());
//   logger.debug([&] { return Logger::Message("Loaded ", count, " items for ", Private(user)); });
//   logger.error("Upload failed");

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/Logging/LogLevel.h"

namespace lx::foundation {

// A value shown in full only in the full rendering of a message.
template <class T>
struct Private {
  T value;
};
template <class T>
Private(T) -> Private<T>;

// An extra payload of a log entry: a value that can be written as JSON.
class LogExtra {
 public:
  virtual ~LogExtra() = default;
  // Writes the payload. Throws for values JSON cannot hold (a NaN, say).
  virtual void encode(nlohmann::json& out) const = 0;
  // A text form for the console (the JSON text by default).
  [[nodiscard]] virtual std::string description() const;
  // The payload type's name without module prefix.
  [[nodiscard]] virtual std::string typeName() const = 0;
};

// Marks an extra payload whose entries must not be tied to the signed-in user.
class SensitiveLogExtra {
 public:
  virtual ~SensitiveLogExtra() = default;
  // The type's name without module prefix unless a type gives its own.
  [[nodiscard]] virtual std::string salt() const;
};

// An error that says what to log in place of its own text, and what to attach.
class LoggableError {
 public:
  virtual ~LoggableError() = default;
  [[nodiscard]] virtual std::string logDescription() const = 0;
  [[nodiscard]] virtual std::shared_ptr<const LogExtra> extra() const = 0;
};

// The error's logDescription when it is a LoggableError, its printed form otherwise.
[[nodiscard]] std::string logDescriptionOrSelf(const Error& error);
// The error's extra when it is a LoggableError, none otherwise.
[[nodiscard]] std::shared_ptr<const LogExtra> loggableExtra(const Error& error);

// What the log configurator passes to the senders when the signed-in user changes.
struct LogUser {
  std::string id;
  std::optional<std::string> type;
  friend bool operator==(const LogUser&, const LogUser&) = default;
};

class LogSender;
class BreadcrumbSender;

class Logger {
 public:
  class Name;
  class Message;
  enum class Environment { debug, prod, testflight, adhoc };
  using Extra = std::shared_ptr<const LogExtra>;

  explicit Logger(Name name);
  [[nodiscard]] const Name& name() const { return *name_; }

  // The process-wide sender. Until the log configurator installs one, a console sender of
  // every level, which shows private values only in debug and simulator builds.
  [[nodiscard]] static std::shared_ptr<LogSender> logSender();
  static void setLogSender(std::shared_ptr<LogSender> sender);
  [[nodiscard]] static std::shared_ptr<BreadcrumbSender> breadcrumbSender();
  static void setBreadcrumbSender(std::shared_ptr<BreadcrumbSender> sender);

  // Logging. `message` is a literal or a callback returning a Message; `extra`, a callback
  // returning an Extra. Neither callback runs when the level is disabled.
  template <class M>
  void log(LogLevel level, M&& message, std::source_location where = std::source_location::current()) const {
    emit(level, std::forward<M>(message), noExtra, where);
  }
  template <class M, class X>
  void log(LogLevel level, M&& message, X&& extra, std::source_location where = std::source_location::current()) const {
    emit(level, std::forward<M>(message), std::forward<X>(extra), where);
  }

#define LX_LOGGER_LEVEL(fn, level)                                                                               \
  template <class M>                                                                                            \
  void fn(M&& message, std::source_location where = std::source_location::current()) const {                  \
    emit(level, std::forward<M>(message), noExtra, where);                                                      \
  }                                                                                                             \
  template <class M, class X>                                                                                   \
  void fn(M&& message, X&& extra, std::source_location where = std::source_location::current()) const {       \
    emit(level, std::forward<M>(message), std::forward<X>(extra), where);                                       \
  }
  LX_LOGGER_LEVEL(trace, LogLevel::trace)
  LX_LOGGER_LEVEL(debug, LogLevel::debug)
  LX_LOGGER_LEVEL(info, LogLevel::info)
  LX_LOGGER_LEVEL(warn, LogLevel::warn)
  LX_LOGGER_LEVEL(error, LogLevel::error)
  LX_LOGGER_LEVEL(assertionFailure, LogLevel::error)
#undef LX_LOGGER_LEVEL

  // Logs at ERROR when `condition` is false.
  template <class M>
  void assert_(bool condition, M&& message, std::source_location where = std::source_location::current()) const {
    if (!condition) emit(LogLevel::error, std::forward<M>(message), noExtra, where);
  }
  template <class M, class X>
  void assert_(bool condition, M&& message, X&& extra,
               std::source_location where = std::source_location::current()) const {
    if (!condition) emit(LogLevel::error, std::forward<M>(message), std::forward<X>(extra), where);
  }
  // Logs "<function> must be called on the main thread" at ERROR off the main thread.
  void assertMainThread(std::source_location where = std::source_location::current()) const;
  // Logs "<function> must be called on a background thread" at ERROR on the main thread.
  void assertNotMainThread(std::source_location where = std::source_location::current()) const;

  // Hands a breadcrumb to the breadcrumb sender, if one is set; otherwise builds nothing.
  // `data` returns a map of texts.
  template <class M, class D>
  void breadcrumb(M&& message, D&& data, std::source_location where = std::source_location::current()) const;

 private:
  static constexpr auto noExtra = [] { return Extra(); };

  template <class M>
  static Message makeMessage(M&& message);

  template <class M, class X>
  void emit(LogLevel level, M&& message, X&& extra, std::source_location where) const;

  // The sender for this thread, refreshed when the global one changed.
  static LogSender& currentSender();
  void sendBuilt(LogSender& sender, LogLevel level, const Message& message, const Extra& extra,
                 std::source_location where) const;

  std::shared_ptr<const Name> name_;
};

// A log category.
class Logger::Name {
 public:
  Name() = default;
  explicit Name(std::string rawValue) : rawValue(std::move(rawValue)) {}
  Name(const char* rawValue) : rawValue(rawValue) {}  // NOLINT: from literals

  std::string rawValue;
  friend bool operator==(const Name&, const Name&) = default;
  friend auto operator<=>(const Name&, const Name&) = default;

  static const Name& memory();
  static const Name& system();
  static const Name& experiments();
  static const Name& keyboard();
  static const Name& companion();
  static const Name& premium();
  static const Name& appStats();
  static const Name& userStats();
  static const Name& auth();
  static const Name& oauth2();
  static const Name& network();
  static const Name& notifications();
  static const Name& appNavigation();
  static const Name& dataStorage();
  static const Name& textProcessor();
  static const Name& performance();
  static const Name& typingLatency();
  static const Name& nativeEditor();
  static const Name& capi();
  static const Name& capiService();
  static const Name& sheaf();
  static const Name& widget();
  static const Name& appIntents();
  static const Name& sdui();
  static const Name& tracking();
  static const Name& fileProvider();
  static const Name& shareExtension();
  static const Name& tiravel();
  static const Name& quickFix();
  static const Name& writingAssistant();
  static const Name& featureCustomization();
  static const Name& pushedContentPlugin();
  static const Name& silentOnboarding();
  static const Name& universalTextInsertionService();
};

// A log message: a literal, or a list of pieces of which some may be private or errors.
class Logger::Message {
 public:
  class StringInterpolation;

  Message() = default;
  // A plain literal.
  Message(std::string_view stringLiteral) : stringLiteral(std::string(stringLiteral)) {}  // NOLINT
  Message(const char* stringLiteral) : stringLiteral(std::string(stringLiteral)) {}      // NOLINT
  Message(const std::string& stringLiteral) : stringLiteral(stringLiteral) {}             // NOLINT
  explicit Message(StringInterpolation interpolation);
  // Pieces in order: texts and values as they read, Private(...) for private values,
  // errors as errors.
  template <class A, class B, class... More>
  Message(A&& first, B&& second, More&&... more);

  // Private values hidden, errors by the error-text rule.
  [[nodiscard]] std::string description() const;
  // Private values shown.
  [[nodiscard]] std::string fullDescription() const;

  std::shared_ptr<const StringInterpolation> stringInterpolation;
  std::optional<std::string> stringLiteral;
};

class Logger::Message::StringInterpolation {
 public:
  struct Value {
    enum class Kind { string, error, private_ };
    Kind kind;
    std::string text;
    std::optional<Error> error;

    static Value string(std::string text) { return {Kind::string, std::move(text), std::nullopt}; }
    static Value private_(std::string text) { return {Kind::private_, std::move(text), std::nullopt}; }
    static Value errorValue(Error error) { return {Kind::error, {}, std::move(error)}; }
  };

  StringInterpolation(std::size_t literalCapacity, std::ptrdiff_t interpolationCount);

  void appendLiteral(std::string_view literal);
  void appendInterpolation(const Error& error);
  template <class E>
    requires std::derived_from<std::remove_cvref_t<E>, ErrorBase>
  void appendInterpolation(E&& error) {
    appendInterpolation(Error(std::forward<E>(error)));
  }
  template <class T>
  void appendInterpolation(const Private<T>& value) {
    values.push_back(Value::private_(textOf(value.value)));
  }
  template <class T>
  void appendInterpolation(const T& value) {
    values.push_back(Value::string(textOf(value)));
  }

  // The text form of any value: texts as they are, numbers in decimal, booleans as
  // true/false, values with description() by it, streamable values by operator<<.
  template <class T>
  static std::string textOf(const T& value);

  std::vector<Value> values;
  std::size_t literalCapacity;
};

// The text of an error inside a message: "(NSError domain=D code=7)" for platform errors
// (with " userInfo=..." in the full rendering only), "(Type.case)" for enumerations,
// "(Type)" for objects, "(printed form)" for structures, and lists by their elements joined
// with ", ".
[[nodiscard]] std::string errorText(const Error& error, bool full);

// Receives every log entry. Implementations are shared objects, held by whoever installs them.
class LogSender {
 public:
  virtual ~LogSender() = default;
  [[nodiscard]] virtual bool isEnabled(LogLevel level) const = 0;
  virtual void setUserID(std::optional<std::string> userID) = 0;
  virtual void setUser(std::optional<LogUser> user) = 0;
  virtual void setContainerID(std::optional<std::string> containerID) = 0;
  // Never fails towards the caller.
  virtual void send(const Logger::Name& name, LogLevel level, const Logger::Message& message,
                    const Logger::Extra& extra, std::string_view file, std::uint32_t line,
                    std::string_view function) = 0;
};

// Receives breadcrumbs: short trail entries for crash reports.
class BreadcrumbSender {
 public:
  virtual ~BreadcrumbSender() = default;
  virtual void send(const std::optional<Logger::Message>& message, const std::map<std::string, std::string>& data,
                    std::string_view file, std::uint32_t line, std::string_view function) = 0;
};

// "debug", "prod", "testflight", "adhoc".
[[nodiscard]] std::string_view rawValue(Logger::Environment environment);
[[nodiscard]] std::optional<Logger::Environment> loggerEnvironment(std::string_view rawValue);

// Template definitions.

template <class T>
std::string Logger::Message::StringInterpolation::textOf(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<V, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<V, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<V>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<V>) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
  } else if constexpr (requires { { value.description() } -> std::convertible_to<std::string>; }) {
    return value.description();
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

template <class A, class B, class... More>
Logger::Message::Message(A&& first, B&& second, More&&... more) {
  auto interpolation = std::make_shared<StringInterpolation>(0, 2 + sizeof...(More));
  auto append = [&](auto&& piece) {
    using P = std::remove_cvref_t<decltype(piece)>;
    if constexpr (std::is_convertible_v<const P&, std::string_view>) {
      interpolation->appendLiteral(std::string_view(piece));
    } else {
      interpolation->appendInterpolation(piece);
    }
  };
  append(std::forward<A>(first));
  append(std::forward<B>(second));
  (append(std::forward<More>(more)), ...);
  for (const auto& value : interpolation->values) {
    if (value.kind != StringInterpolation::Value::Kind::error) interpolation->literalCapacity += value.text.size();
  }
  stringInterpolation = std::move(interpolation);
}

template <class M>
Logger::Message Logger::makeMessage(M&& message) {
  if constexpr (std::is_invocable_v<M>) {
    return Message(std::forward<M>(message)());
  } else {
    return Message(std::forward<M>(message));
  }
}

template <class M, class X>
void Logger::emit(LogLevel level, M&& message, X&& extra, std::source_location where) const {
  LogSender& sender = currentSender();
  if (!sender.isEnabled(level)) return;
  const Message built = makeMessage(std::forward<M>(message));
  const Extra builtExtra = std::forward<X>(extra)();
  sendBuilt(sender, level, built, builtExtra, where);
}

template <class M, class D>
void Logger::breadcrumb(M&& message, D&& data, std::source_location where) const {
  auto sender = breadcrumbSender();
  if (!sender) return;
  const Message built = makeMessage(std::forward<M>(message));
  const std::map<std::string, std::string> builtData = std::forward<D>(data)();
  sender->send(built, builtData, where.file_name(), where.line(), where.function_name());
}

}  // namespace lx::foundation
