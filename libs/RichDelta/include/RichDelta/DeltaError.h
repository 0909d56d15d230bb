#pragma once

// DeltaError: why the diff of two documents (built by the text-diffing code on top of this
// library) could not be made. Deltas of the standard traits name it `Delta::DeltaError`.
//
// Guarantees:
// - An enumeration error: the code is the case's position, the case name is its errorCase();
//   the description text of diffCalledNonDocument appears only in debugDescription().
// - No equality and no coding: it is raised and read, never compared or stored.
//
//   return Error(DeltaError::diffCalledNonDocument("receiver is not a document"));

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LXFoundation/Foundation/Error.h"

namespace lx::delta {

class DeltaError final : public foundation::ErrorBase {
 public:
  enum class Case {
    // One of the two deltas of a document diff holds an operation other than an insert.
    diffCalledNonDocument,
    // A result of the diff engine could not be turned into a delta.
    invalidDiffResult,
  };

  // The description says whether the receiver or the argument is the offending delta.
  [[nodiscard]] static DeltaError diffCalledNonDocument(std::string description) {
    return DeltaError(Case::diffCalledNonDocument, std::move(description), std::nullopt);
  }
  // The raw results of the diff engine, whatever their type.
  [[nodiscard]] static DeltaError invalidDiffResult(std::optional<std::vector<std::any>> diffResult) {
    return DeltaError(Case::invalidDiffResult, {}, std::move(diffResult));
  }

  [[nodiscard]] Case value() const { return case_; }
  // The text of diffCalledNonDocument; empty for invalidDiffResult.
  [[nodiscard]] const std::string& description() const { return description_; }
  // The results of invalidDiffResult; none for diffCalledNonDocument.
  [[nodiscard]] const std::optional<std::vector<std::any>>& diffResult() const { return diffResult_; }

  // "RichDelta.GenericDelta<DeltaTraitsStandard>.DeltaError".
  [[nodiscard]] std::string errorDomain() const override;
  [[nodiscard]] std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
  // "GenericDelta<DeltaTraitsStandard>.DeltaError".
  [[nodiscard]] std::string typeName() const override;
  [[nodiscard]] std::optional<foundation::ErrorCase> errorCase() const override;
  // The case with what it carries: diffCalledNonDocument(description: "..."), invalidDiffResult(3 results).
  [[nodiscard]] std::string debugDescription() const override;

 private:
  DeltaError(Case value, std::string description, std::optional<std::vector<std::any>> diffResult)
      : case_(value), description_(std::move(description)), diffResult_(std::move(diffResult)) {}

  Case case_;
  std::string description_;
  std::optional<std::vector<std::any>> diffResult_;
};

}  // namespace lx::delta
