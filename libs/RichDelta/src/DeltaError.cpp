#include "RichDelta/DeltaError.h"

namespace lx::delta {

std::string DeltaError::errorDomain() const { return "RichDelta." + typeName(); }

std::string DeltaError::typeName() const { return "GenericDelta<DeltaTraitsStandard>.DeltaError"; }

std::optional<foundation::ErrorCase> DeltaError::errorCase() const {
  switch (case_) {
    case Case::diffCalledNonDocument:
      return foundation::ErrorCase{"diffCalledNonDocument", {}};
    case Case::invalidDiffResult:
      return foundation::ErrorCase{"invalidDiffResult", {}};
  }
  return std::nullopt;
}

std::string DeltaError::debugDescription() const {
  switch (case_) {
    case Case::diffCalledNonDocument:
      return "diffCalledNonDocument(description: \"" + description_ + "\")";
    case Case::invalidDiffResult:
      if (!diffResult_) return "invalidDiffResult(diffResult: nil)";
      return "invalidDiffResult(diffResult: " + std::to_string(diffResult_->size()) + " results)";
  }
  return {};
}

}  // namespace lx::delta
