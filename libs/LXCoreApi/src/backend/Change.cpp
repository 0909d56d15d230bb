#include "LXCoreApi/backend/Change.h"

#include <algorithm>

#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::coreapi {
namespace {

std::string base36(std::int64_t value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  while (magnitude > 0) {
    digits.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % 36]);
    magnitude /= 36;
  }
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::string escapeText(std::u16string_view text) {
  std::string escaped;
  for (char c : foundation::toUTF8(text)) {
    if (c == '%') {
      escaped += "%25";
    } else if (c == ':') {
      escaped += "%3A";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

std::string Operation::pack(std::optional<std::int64_t> revision) const {
  std::string packed(1, kind == Kind::insert ? '+' : '-');
  packed += base36(pos.rawValue());
  packed += ':';
  packed += base36(tlen.rawValue());
  packed += ':';
  packed += escapeText(text);
  packed += ':';
  packed += base36(revision.value_or(0));
  return packed;
}

std::vector<std::string> Changeset::pack() const {
  std::vector<std::string> packed;
  packed.reserve(operations.size());
  for (const Operation& operation : operations) packed.push_back(operation.pack(revision));
  return packed;
}

}  // namespace lx::coreapi
