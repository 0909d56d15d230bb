#include "RichDelta/OperationIterator.h"

#include "LXFoundation/Logging/Logger.h"

namespace lx::delta::detail {

void logFailedTextCut() {
  foundation::Logger(foundation::Logger::Name::system())
      .error("Failed to convert sliced text to string due to invalid indexes passed to Delta operation");
}

void logNegativeMaxLength(IndexOffset maxLength) {
  foundation::Logger(foundation::Logger::Name::system()).error([&] {
    return foundation::Logger::Message("Negative maximum length ", maxLength.rawValue(),
                                       " passed to Delta operation iterator");
  });
}

}  // namespace lx::delta::detail
