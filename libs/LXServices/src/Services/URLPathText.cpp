#include "Services/URLPathText.h"

namespace lx::services::detail {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> pathSegment(std::string_view text) {
  if (text.empty() || text == "." || text == "..") return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string segment;
  segment.reserve(text.size());
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (isUnreserved(byte)) {
      segment += character;
    } else {
      segment += '%';
      segment += kHex[byte >> 4];
      segment += kHex[byte & 0x0F];
    }
  }
  return segment;
}

std::optional<platform::foundation::URL> appendingPathText(const platform::foundation::URL& base,
                                                           std::string_view pathText) {
  const std::string& text = base.absoluteString();
  const auto end = text.find_first_of("?#");
  std::string result = text.substr(0, end);
  const bool baseEndsWithSlash = !result.empty() && result.back() == '/';
  const bool textBeginsWithSlash = !pathText.empty() && pathText.front() == '/';
  if (!baseEndsWithSlash && !textBeginsWithSlash) result += '/';
  result += pathText;
  if (end != std::string::npos) result += text.substr(end);
  return platform::foundation::URL::fromString(result);
}

}  // namespace lx::services::detail
