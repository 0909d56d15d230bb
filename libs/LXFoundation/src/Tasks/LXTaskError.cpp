#include "LXFoundation/Tasks/LXTaskError.h"

#include <array>
#include <string_view>

namespace lx::foundation {

namespace {
constexpr std::array<std::string_view, 4> taskErrorCaseNames{"cancelled", "notImplemented", "ownerDeallocated",
                                                             "noResult"};
constexpr CaseError::Table taskErrorTable{"LXFoundation.LXTaskError", "LXTaskError", taskErrorCaseNames};
}  // namespace

const LXTaskError LXTaskError::cancelled{Case::cancelled};
const LXTaskError LXTaskError::notImplemented{Case::notImplemented};
const LXTaskError LXTaskError::ownerDeallocated{Case::ownerDeallocated};
const LXTaskError LXTaskError::noResult{Case::noResult};

LXTaskError::LXTaskError(Case value) : CaseError(taskErrorTable, static_cast<int>(value)) {}

bool isCancelledTaskError(const Error& error) { return error.matches(LXTaskError::cancelled); }

}  // namespace lx::foundation
