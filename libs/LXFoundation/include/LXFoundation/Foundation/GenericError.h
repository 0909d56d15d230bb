#pragma once

// An error made of a message and the place in the source where it was raised, and the stop
// for operations that a subclass must override.

#include <cstdint>
#include <source_location>
#include <string>

#include "LXFoundation/Foundation/Error.h"

namespace lx::foundation {

class GenericError final : public ErrorBase {
 public:
  explicit GenericError(std::string message, std::source_location location = std::source_location::current());
  GenericError(std::string message, std::string file, std::int64_t line, std::string function);

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.GenericError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 1; }
  [[nodiscard]] std::string typeName() const override { return "GenericError"; }
  [[nodiscard]] std::string debugDescription() const override { return description(); }

  // "<message> in function = <function> at <file>:<line>"
  [[nodiscard]] std::string errorDescription() const;
  // "<message> in `<function>` at `<file>:<line>`"
  [[nodiscard]] std::string description() const;

  std::string message;
  std::string file;
  std::int64_t line;
  std::string function;
};

// Ends the process: "Fatal error: Method must be overridden" at the caller's place.
[[noreturn]] void methodMustBeOverridden(std::source_location location = std::source_location::current());

// Ends the process with a fatal-error report of `message` at `location`. What the base
// library uses for programming errors (forced casts and unwraps, abstract methods).
[[noreturn]] void fatalError(std::string_view message, std::source_location location = std::source_location::current());

}  // namespace lx::foundation
