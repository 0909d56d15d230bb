#include "LXFoundation/Foundation/Cancellation.h"

#include <array>
#include <string_view>

namespace lx::foundation {

namespace {
constexpr std::array<std::string_view, 1> cancellationCaseNames{"operationCancelled"};
constexpr CaseError::Table cancellationTable{"LXFoundation.CancellationToken.Error", "CancellationToken.Error",
                                             cancellationCaseNames};
}  // namespace

const CancellationToken::Error CancellationToken::Error::operationCancelled{Case::operationCancelled};

CancellationToken::Error::Error(Case value) : CaseError(cancellationTable, static_cast<int>(value)) {}

Result<void> CancellationToken::throwIfCancelled() const {
  if (isCancelled()) return Error::operationCancelled;
  return Result<void>::success();
}

CancellationSource::CancellationSource() : flag_(std::make_shared<CancellationFlag>()), token_(flag_) {}

CancellationSource::~CancellationSource() { flag_->cancel(); }

}  // namespace lx::foundation
