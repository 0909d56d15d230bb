#include "LXFoundation/FoundationExtensions/DigitString.h"

#include <algorithm>
#include <unordered_set>

#include "Foundation/FoundationLog.h"
#include "FoundationExtensions/StringUnicode.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"

namespace lx::foundation::detail {

std::optional<std::string> digitString(std::uint64_t magnitude, bool negative, std::span<const std::string> digits) {
  std::unordered_set<std::string> seen;
  for (const std::string& digit : digits) {
    std::string valid = validUTF8(digit);
    std::string key = composedIfChanged(valid);
    if (!seen.insert(key.empty() ? std::move(valid) : std::move(key)).second) {
      platform::foundation::logMessage(platform::foundation::LogLevel::error, "Fatal error: `digits` must consists of unique values");
      return std::nullopt;
    }
  }
  if (digits.size() < 2) {
    platform::foundation::logMessage(platform::foundation::LogLevel::error,
                                     "Fatal error: radix(`digits.count`) must be greater or equal 2");
    return std::nullopt;
  }
  if (magnitude == 0) return digits.front();
  const std::uint64_t radix = digits.size();
  std::vector<const std::string*> parts;
  while (magnitude != 0) {
    const std::uint64_t remainder = magnitude % radix;
    parts.push_back(&digits[static_cast<std::size_t>(remainder)]);
    magnitude = (magnitude - remainder) / radix;
  }
  std::string out = negative ? "-" : "";
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += **it;
  return out;
}

std::vector<std::string> digitsOfScalars(const ClosedRange<char32_t>& scalars) {
  std::vector<std::string> digits;
  const char32_t last = std::min<char32_t>(scalars.upperBound, 0x10FFFF);
  for (char32_t scalar = scalars.lowerBound; scalar <= last; ++scalar) {
    if (scalar >= 0xD800 && scalar <= 0xDFFF) continue;
    std::string digit;
    appendScalar(digit, scalar);
    digits.push_back(std::move(digit));
  }
  return digits;
}

}  // namespace lx::foundation::detail
