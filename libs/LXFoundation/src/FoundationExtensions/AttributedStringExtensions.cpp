#include "LXFoundation/FoundationExtensions/AttributedStringExtensions.h"

namespace lx::foundation {

using platform::foundation::AttributedString;

AttributedString appending(const AttributedString& receiver, const AttributedString& other) {
  AttributedString copy = receiver;
  copy.append(other);
  return copy;
}

AttributedString appending(const AttributedString& receiver, std::u16string_view text) {
  AttributedString copy = receiver;
  append(copy, text);
  return copy;
}

void append(AttributedString& receiver, std::u16string_view text) { receiver.append(AttributedString(std::u16string(text))); }

}  // namespace lx::foundation
