#pragma once

// The one error model of the code base.
//
// Guarantees:
// - Every error type derives from ErrorBase and states what a log may know of it: its domain
//   and code, its enumeration case (with the cases it carries), its underlying error and,
//   through PrivacyPreservingError, a text it declares safe.
// - Error is a cheap, copyable, immutable handle to any such error. It is what results,
//   tasks and callbacks carry; it may also be thrown, and what() is its sanitized
//   description, which never holds user text.
// - sanitizedDescription() renders "{Domain=..., Code=...[, Case=...][, UnderlyingError=...]
//   [, SafeDescription=...]}" and is the only text of an error that any log may carry.
//
// Writing an error type: derive from ErrorBase (or CaseError for enumerations whose cases
// carry nothing), override errorDomain(), errorCode() and typeName(); enumerations also
// override errorCase(). A type that carries user text keeps it out of errorCase() and
// printedForm(); debugDescription() may show it.

#include <concepts>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lx::foundation {

class Error;

// The case of an enumeration error: its name, and the case texts of the enumeration values
// it carries (numbers, texts and records it carries never appear).
struct ErrorCase {
  std::string name;
  std::vector<ErrorCase> carried;

  // "name", or "name(carried1, carried2)".
  [[nodiscard]] std::string text() const;
  friend bool operator==(const ErrorCase&, const ErrorCase&) = default;
};

class ErrorBase {
 public:
  // What kind of type the error is, as the logger's error text tells them apart.
  enum class Kind { enumeration, structure, object, platform, list };

  virtual ~ErrorBase() = default;

  // Domain and code as the platform would report them.
  [[nodiscard]] virtual std::string errorDomain() const = 0;
  [[nodiscard]] virtual std::int64_t errorCode() const = 0;
  // The type's name without module prefix ("LXTaskError").
  [[nodiscard]] virtual std::string typeName() const = 0;
  // The enumeration case, for enumeration errors.
  [[nodiscard]] virtual std::optional<ErrorCase> errorCase() const { return std::nullopt; }
  // The error that caused this one.
  [[nodiscard]] virtual std::optional<Error> underlyingError() const;
  // Enumeration when errorCase() has a value, structure otherwise.
  [[nodiscard]] virtual Kind kind() const;
  // The error as the logger prints it: the case text for enumerations, the type name for
  // other types. Must hold no user text.
  [[nodiscard]] virtual std::string printedForm() const;
  // Everything about the error, for developers. May hold user text: never log it in release.
  [[nodiscard]] virtual std::string debugDescription() const { return printedForm(); }
};

// An error type that declares a text free of user data.
class PrivacyPreservingError {
 public:
  virtual ~PrivacyPreservingError() = default;
  [[nodiscard]] virtual std::string safeDescription() const = 0;
};

// A handle to an error. Copies share the same immutable error object.
class Error : public std::exception {
 public:
  template <class E>
    requires std::derived_from<std::remove_cvref_t<E>, ErrorBase>
  Error(E&& error)  // NOLINT(google-explicit-constructor): every error type converts
      : Error(std::shared_ptr<const ErrorBase>(std::make_shared<std::remove_cvref_t<E>>(std::forward<E>(error)))) {}
  explicit Error(std::shared_ptr<const ErrorBase> error);

  [[nodiscard]] const ErrorBase& base() const noexcept { return *error_; }
  [[nodiscard]] const ErrorBase* operator->() const noexcept { return error_.get(); }

  // The error as type E, or null when it is of another type.
  template <class E>
  [[nodiscard]] const E* as() const noexcept {
    return dynamic_cast<const E*>(error_.get());
  }
  template <class E>
  [[nodiscard]] bool is() const noexcept {
    return as<E>() != nullptr;
  }
  // Whether the error is of E's type and equal to `expected`.
  template <class E>
  [[nodiscard]] bool matches(const E& expected) const {
    const E* actual = as<E>();
    return actual != nullptr && *actual == expected;
  }
  // Whether both handles share one error object.
  [[nodiscard]] bool isSameObject(const Error& other) const noexcept { return error_ == other.error_; }

  [[nodiscard]] std::string sanitizedDescription() const;
  // The sanitized description; valid until the calling thread's next what().
  [[nodiscard]] const char* what() const noexcept override;

 private:
  std::shared_ptr<const ErrorBase> error_;
};

// sanitizedDescription of an optional error: "nil" when there is none.
[[nodiscard]] std::string sanitizedDescription(const std::optional<Error>& error);

// An error enumeration whose cases carry no values. The derived type gives its domain, type
// name and case names once, in a static table; the code is the case's position.
class CaseError : public ErrorBase {
 public:
  struct Table {
    std::string_view domain;
    std::string_view typeName;
    std::span<const std::string_view> caseNames;
  };

  [[nodiscard]] std::string errorDomain() const override { return std::string(table_->domain); }
  [[nodiscard]] std::int64_t errorCode() const override { return position_; }
  [[nodiscard]] std::string typeName() const override { return std::string(table_->typeName); }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override;
  [[nodiscard]] std::string_view caseName() const { return table_->caseNames[static_cast<std::size_t>(position_)]; }

  // Same enumeration, same case.
  friend bool operator==(const CaseError& a, const CaseError& b) {
    return a.table_ == b.table_ && a.position_ == b.position_;
  }

 protected:
  CaseError(const Table& table, int position) : table_(&table), position_(position) {}
  [[nodiscard]] int position() const { return position_; }

 private:
  const Table* table_;
  int position_;
};

// An error the operating system or a library reports: a domain, a code, user information
// (which may hold anything, user text included) and an underlying error.
class PlatformError final : public ErrorBase {
 public:
  PlatformError(std::string domain, std::int64_t code, std::map<std::string, std::string> userInfo = {},
                std::optional<Error> underlying = std::nullopt);

  // An errno value: domain "NSPOSIXErrorDomain", with strerror's text in the user information.
  [[nodiscard]] static PlatformError posix(int errorNumber);

  [[nodiscard]] std::string errorDomain() const override { return domain_; }
  [[nodiscard]] std::int64_t errorCode() const override { return code_; }
  [[nodiscard]] std::string typeName() const override { return "NSError"; }
  [[nodiscard]] Kind kind() const override { return Kind::platform; }
  [[nodiscard]] std::optional<Error> underlyingError() const override;
  [[nodiscard]] std::string printedForm() const override;
  [[nodiscard]] std::string debugDescription() const override;

  [[nodiscard]] const std::map<std::string, std::string>& userInfo() const { return userInfo_; }
  // The user information as the platform prints a dictionary: [:] or ["key": "value", ...].
  [[nodiscard]] std::string userInfoDescription() const;

 private:
  std::string domain_;
  std::int64_t code_;
  std::map<std::string, std::string> userInfo_;
  std::shared_ptr<const Error> underlying_;
};

// A list of errors, itself an error (what combinators fail with).
class ErrorList final : public ErrorBase {
 public:
  explicit ErrorList(std::vector<Error> errors) : errors(std::move(errors)) {}

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.ErrorList"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 1; }
  [[nodiscard]] std::string typeName() const override { return "Array<Error>"; }
  [[nodiscard]] Kind kind() const override { return Kind::list; }
  [[nodiscard]] std::string debugDescription() const override;

  std::vector<Error> errors;
};

}  // namespace lx::foundation
