#include "LXFoundation/FoundationExtensions/Roman.h"

#include <algorithm>
#include <cctype>

namespace lx::foundation {

const std::vector<std::string>& romanBase() {
  static const std::vector<std::string> base = [] {
    std::vector<std::string> ascending{"i", "iv", "v", "ix", "x", "xl", "l", "xc", "c", "cd", "d", "cm", "m"};
    std::reverse(ascending.begin(), ascending.end());
    return ascending;
  }();
  return base;
}

const std::vector<std::int64_t>& romanBaseInDecimal() {
  static const std::vector<std::int64_t> base = [] {
    std::vector<std::int64_t> ascending{1, 4, 5, 9, 10, 40, 50, 90, 100, 400, 500, 900, 1000};
    std::reverse(ascending.begin(), ascending.end());
    return ascending;
  }();
  return base;
}

std::string roman(std::int64_t value, bool uppercase) {
  std::string text;
  if (value < 1) return text;
  const auto& symbols = romanBase();
  const auto& values = romanBaseInDecimal();
  // Whole thousands first: each adds one "m" (the same as taking 1000 again and again).
  text.append(static_cast<std::size_t>(value / 1000), 'm');
  std::int64_t remaining = value % 1000;
  while (remaining > 0) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] <= remaining) {
        text += symbols[i];
        remaining -= values[i];
        break;
      }
    }
  }
  if (uppercase) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  return text;
}

}  // namespace lx::foundation
