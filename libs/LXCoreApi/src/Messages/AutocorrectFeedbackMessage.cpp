#include "LXCoreApi/Messages/AutocorrectFeedbackMessage.h"

#include <charconv>
#include <cmath>

#include "LXCoreApi/Messages/JSONStringEscaping.h"

namespace lx::coreapi {

std::string_view rawValue(AutocorrectFeedbackType type) {
  return type == AutocorrectFeedbackType::autocorrectIgnore ? "autocorrect_ignore" : "autocorrect_accept";
}

namespace {

// `time` × 1000 truncated toward zero; none when that is not finite or leaves the int64 range.
std::optional<std::int64_t> latencyMilliseconds(double time) {
  const double milliseconds = std::trunc(time * 1000.0);
  // 2^63 is exactly representable; every double below it converts without overflow.
  constexpr double limit = 9223372036854775808.0;
  if (!std::isfinite(milliseconds) || milliseconds >= limit || milliseconds < -limit) return std::nullopt;
  return static_cast<std::int64_t>(milliseconds);
}

// The shortest text that reads back as `value`, with ".0" on whole numbers ("0.25", "1.0").
std::string doubleText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::optional<std::string> autocorrectFeedbackText(std::int64_t id, const AutocorrectFeedback& feedback,
                                                   CapiDataSanitizer& sanitizer, const foundation::Logger& logger) {
  if (feedback.text.empty() || feedback.before.empty() || feedback.after.empty()) return std::nullopt;
  const auto latency = latencyMilliseconds(feedback.time);
  if (!latency) {
    logger.error("Autocorrect feedback not sent: latency out of range");
    return std::nullopt;
  }
  const std::string_view type = rawValue(feedback.type);

  std::string text;
  text.reserve(160 + feedback.text.size() + feedback.before.size() + feedback.after.size());
  text += "{\"id\":";
  text += std::to_string(id);
  text += ",\"action\":\"feedback\",\"type\":\"";
  text += type;
  const auto appendText = [&](std::string_view key, const std::string& value, bool sanitize) {
    text += "\",\"";
    text += key;
    text += "\":\"";
    appendJSONStringContents(text, sanitize ? sanitizer.sanitizeText(value) : value);
  };
  appendText("text", feedback.text, true);
  appendText("before", feedback.before, true);
  appendText("after", feedback.after, true);
  appendText("pname", feedback.pname, false);
  appendText("keyboardLayout", feedback.keyboardLayout, false);
  text += "\",\"latency\":\"";
  text += std::to_string(*latency);
  text += '"';
  if (feedback.type == AutocorrectFeedbackType::autocorrectIgnore) {
    text += ",\"expected\":\"";
    appendJSONStringContents(text, sanitizer.sanitizeText(feedback.expected));
    text += '"';
  }
  text += '}';

  logger.debug([&] {
    return foundation::Logger::Message("SEND 2CAPI > : id=" + std::to_string(id) + ", action=\"feedback\", type=\"" +
                                       std::string(type) + "\", time=" + doubleText(feedback.time) + "s");
  });
  return text;
}

std::string pingText(std::int64_t id) { return "{\"id\":" + std::to_string(id) + ",\"action\":\"ping\"}"; }

}  // namespace lx::coreapi
