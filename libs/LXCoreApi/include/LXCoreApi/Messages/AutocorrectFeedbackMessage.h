#pragma once

// The two outgoing messages assembled from text templates rather than encoded: the
// autocorrect feedback and the ping.
//
// Guarantees of autocorrectFeedbackText:
// - Keys in a fixed order, no spaces: "id", "action", "type", "text", "before", "after",
//   "pname", "keyboardLayout", "latency" (the time in whole milliseconds, truncated, as a quoted
//   decimal), and "expected" only for an ignored correction.
// - Every text passes through the data sanitizer's sanitizeText and is escaped as JSON string
//   contents, so the result is valid JSON.
// - None when `text`, `before` or `after` is empty (nothing logged), or when the latency is not
//   a finite number of milliseconds within the 64-bit signed range (logged at error level).
//
//   {"id":12,"action":"feedback","type":"autocorrect_ignore","text":"form","before":"I have a ",
//    "after":" to fill","pname":"Spelling/Misspelled","keyboardLayout":"ABC","latency":"250",
//    "expected":"from"}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "LXCoreApi/CapiDataSanitizer.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coreapi {

enum class AutocorrectFeedbackType { autocorrectIgnore, autocorrectAccept };

// "autocorrect_ignore" or "autocorrect_accept".
[[nodiscard]] std::string_view rawValue(AutocorrectFeedbackType type);

struct AutocorrectFeedback {
  AutocorrectFeedbackType type = AutocorrectFeedbackType::autocorrectAccept;
  std::string text;
  std::string before;
  std::string after;
  // Sent only with autocorrectIgnore.
  std::string expected;
  std::string pname;
  // Seconds.
  double time = 0;
  std::string keyboardLayout;
};

// The feedback message with identifier `id`; when built, it is also logged at debug level as
// `SEND 2CAPI > : id=12, action="feedback", type="autocorrect_ignore", time=0.25s`.
[[nodiscard]] std::optional<std::string> autocorrectFeedbackText(std::int64_t id, const AutocorrectFeedback& feedback,
                                                                 CapiDataSanitizer& sanitizer,
                                                                 const foundation::Logger& logger);

// {"id":7,"action":"ping"}
[[nodiscard]] std::string pingText(std::int64_t id);

}  // namespace lx::coreapi
