#pragma once

// The failures of reading and writing coded values (JSON), as the lenient readers, the JSON
// file helpers and record decoders report them.
//
// Guarantees:
// - Each error names its case and the coding path (the keys leading to the value); neither
//   holds a value that was read. The sanitized description shows only domain, code and case;
//   the path and the detail text appear in debugDescription() alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LXFoundation/Foundation/Error.h"

namespace lx::foundation {

// Where a coding failure happened, and a developer's text about it.
struct CodingContext {
  std::vector<std::string> codingPath;
  std::string debugDescription;

  // The path joined with dots ("user.registrationDate"); "" for the top level.
  [[nodiscard]] std::string codingPathDescription() const;
  friend bool operator==(const CodingContext&, const CodingContext&) = default;
};

class DecodingError final : public ErrorBase {
 public:
  enum class Case {
    // A value of another kind than the one asked for.
    typeMismatch,
    // null where a value was required.
    valueNotFound,
    // No value under a required key.
    keyNotFound,
    // A value of the right kind that cannot be read (a malformed date, text that is not JSON).
    dataCorrupted,
  };

  // `expectedType` names the kind asked for ("Int", "String").
  [[nodiscard]] static DecodingError typeMismatch(std::string expectedType, CodingContext context);
  [[nodiscard]] static DecodingError valueNotFound(std::string expectedType, CodingContext context);
  [[nodiscard]] static DecodingError keyNotFound(std::string key, CodingContext context);
  [[nodiscard]] static DecodingError dataCorrupted(CodingContext context);

  [[nodiscard]] Case value() const { return case_; }
  [[nodiscard]] const CodingContext& context() const { return context_; }
  // The expected type of typeMismatch and valueNotFound, the key of keyNotFound.
  [[nodiscard]] const std::string& subject() const { return subject_; }

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.DecodingError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  [[nodiscard]] std::string typeName() const override { return "DecodingError"; }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override;
  [[nodiscard]] std::string debugDescription() const override;

  friend bool operator==(const DecodingError&, const DecodingError&) = default;

 private:
  DecodingError(Case value, std::string subject, CodingContext context)
      : case_(value), subject_(std::move(subject)), context_(std::move(context)) {}

  Case case_;
  std::string subject_;
  CodingContext context_;
};

class EncodingError final : public ErrorBase {
 public:
  enum class Case {
    // A value that the format cannot hold (a NaN or infinite number in JSON, text that is
    // not UTF-8).
    invalidValue,
  };

  [[nodiscard]] static EncodingError invalidValue(CodingContext context) {
    return EncodingError(std::move(context));
  }

  [[nodiscard]] Case value() const { return Case::invalidValue; }
  [[nodiscard]] const CodingContext& context() const { return context_; }

  [[nodiscard]] std::string errorDomain() const override { return "LXFoundation.EncodingError"; }
  [[nodiscard]] std::int64_t errorCode() const override { return 0; }
  [[nodiscard]] std::string typeName() const override { return "EncodingError"; }
  [[nodiscard]] std::optional<ErrorCase> errorCase() const override { return ErrorCase{"invalidValue", {}}; }
  [[nodiscard]] std::string debugDescription() const override;

  friend bool operator==(const EncodingError&, const EncodingError&) = default;

 private:
  explicit EncodingError(CodingContext context) : context_(std::move(context)) {}
  CodingContext context_;
};

}  // namespace lx::foundation
