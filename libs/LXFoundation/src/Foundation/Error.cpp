#include "LXFoundation/Foundation/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LXFoundation/Foundation/CodifiedError.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation {
namespace {

// Underlying errors are followed this deep; a longer chain (or a cycle) is cut there.
constexpr int kMaximumUnderlyingDepth = 32;

// The parts of a sanitized description, each present or not.
struct SanitizedErrorDescriptionBuilder {
  std::string domain;
  std::int64_t code = 0;
  std::optional<std::string> enumCase;
  std::optional<std::string> underlyingError;
  std::optional<std::string> safeDescription;

  [[nodiscard]] std::string build() const {
    std::string text = "{Domain=" + domain + ", Code=" + std::to_string(code);
    if (enumCase) text += ", Case=" + *enumCase;
    if (underlyingError) text += ", UnderlyingError=" + *underlyingError;
    if (safeDescription) text += ", SafeDescription=" + *safeDescription;
    return text + "}";
  }
};

std::string sanitized(const ErrorBase& error, int depth) {
  SanitizedErrorDescriptionBuilder builder;
  builder.domain = error.errorDomain();
  builder.code = error.errorCode();
  if (const auto* codified = dynamic_cast<const CodifiedError*>(&error)) builder.code = codified->code();
  if (auto errorCase = error.errorCase()) builder.enumCase = errorCase->text();
  if (depth < kMaximumUnderlyingDepth) {
    if (auto underlying = error.underlyingError()) builder.underlyingError = sanitized(underlying->base(), depth + 1);
  }
  if (const auto* privacy = dynamic_cast<const PrivacyPreservingError*>(&error)) {
    builder.safeDescription = privacy->safeDescription();
  }
  return builder.build();
}

}  // namespace

std::string ErrorCase::text() const {
  if (carried.empty()) return name;
  std::string result = name + "(";
  for (std::size_t i = 0; i < carried.size(); ++i) {
    if (i > 0) result += ", ";
    result += carried[i].text();
  }
  return result + ")";
}

std::optional<Error> ErrorBase::underlyingError() const { return std::nullopt; }

ErrorBase::Kind ErrorBase::kind() const { return errorCase() ? Kind::enumeration : Kind::structure; }

std::string ErrorBase::printedForm() const {
  if (auto errorCase = this->errorCase()) return errorCase->text();
  return typeName();
}

Error::Error(std::shared_ptr<const ErrorBase> error) : error_(std::move(error)) {
  if (!error_) fatalError("An Error was made from no error object");
}

std::string Error::sanitizedDescription() const { return sanitized(*error_, 0); }

const char* Error::what() const noexcept {
  // Rendered on demand; the text stays valid until the calling thread's next what().
  thread_local std::string text;
  try {
    text = sanitizedDescription();
  } catch (...) {
    text = "lx::foundation::Error";
  }
  return text.c_str();
}

std::string sanitizedDescription(const std::optional<Error>& error) {
  return error ? error->sanitizedDescription() : "nil";
}

std::optional<ErrorCase> CaseError::errorCase() const { return ErrorCase{std::string(caseName()), {}}; }

// Platform errors

PlatformError::PlatformError(std::string domain, std::int64_t code, std::map<std::string, std::string> userInfo,
                             std::optional<Error> underlying)
    : domain_(std::move(domain)),
      code_(code),
      userInfo_(std::move(userInfo)),
      underlying_(underlying ? std::make_shared<const Error>(std::move(*underlying)) : nullptr) {}

PlatformError PlatformError::posix(int errorNumber) {
  return PlatformError("NSPOSIXErrorDomain", errorNumber, {{"NSLocalizedDescription", std::strerror(errorNumber)}});
}

std::optional<Error> PlatformError::underlyingError() const {
  if (!underlying_) return std::nullopt;
  return *underlying_;
}

std::string PlatformError::printedForm() const {
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_);
}

std::string PlatformError::debugDescription() const {
  return printedForm() + " UserInfo=" + userInfoDescription();
}

std::string PlatformError::userInfoDescription() const {
  if (userInfo_.empty()) return "[:]";
  std::string text = "[";
  bool first = true;
  for (const auto& [key, value] : userInfo_) {
    if (!first) text += ", ";
    first = false;
    text += "\"" + key + "\": \"" + value + "\"";
  }
  return text + "]";
}

std::string ErrorList::debugDescription() const {
  std::string text = "[";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    if (i > 0) text += ", ";
    text += errors[i]->debugDescription();
  }
  return text + "]";
}

// Codified errors

std::optional<ErrorCodePrefix> errorCodePrefix(std::int64_t rawValue) {
  switch (rawValue) {
    case 0:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 99:
      return static_cast<ErrorCodePrefix>(rawValue);
    default:
      return std::nullopt;
  }
}

std::int64_t code(ErrorCodePrefix prefix, std::int64_t suffix) {
  const std::int64_t base = prefix == ErrorCodePrefix::undefined ? 1000 : rawValue(prefix) * 100;
  const std::int64_t clamped = suffix < 0 ? 0 : (suffix > 100 ? 100 : suffix);
  return base + clamped;
}

std::string CodifiedError::description() const {
  // No string tables are bundled: the key is its own text.
  return "Error occurred with code: " + std::to_string(code());
}

// Generic errors

GenericError::GenericError(std::string message, std::source_location location)
    : GenericError(std::move(message), location.file_name(), location.line(), location.function_name()) {}

GenericError::GenericError(std::string message, std::string file, std::int64_t line, std::string function)
    : message(std::move(message)), file(std::move(file)), line(line), function(std::move(function)) {}

std::string GenericError::errorDescription() const {
  return message + " in function = " + function + " at " + file + ":" + std::to_string(line);
}

std::string GenericError::description() const {
  return message + " in `" + function + "` at `" + file + ":" + std::to_string(line) + "`";
}

Error errorFromCurrentException() {
  try {
    throw;
  } catch (const Error& error) {
    return error;
  } catch (const std::exception& exception) {
    return GenericError(std::string("Unexpected exception: ") + exception.what());
  } catch (...) {
    return GenericError("Unexpected exception of an unknown type");
  }
}

void fatalError(std::string_view message, std::source_location location) {
  std::fprintf(stderr, "Fatal error: %.*s: file %s, line %u\n", static_cast<int>(message.size()), message.data(),
               location.file_name(), static_cast<unsigned>(location.line()));
  std::fflush(stderr);
  std::abort();
}

void methodMustBeOverridden(std::source_location location) { fatalError("Method must be overridden", location); }

}  // namespace lx::foundation
