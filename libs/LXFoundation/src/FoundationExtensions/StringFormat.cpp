#include "LXFoundation/FoundationExtensions/StringFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/Locale.h"
#include "FoundationExtensions/StringUnicode.h"
#include "LXFoundation/FoundationExtensions/LossyDecoding.h"
#include "LXFoundation/Tasks/Lock.h"

namespace lx::foundation {

namespace {

// --- Formatting -----------------------------------------------------------------------

struct Placeholder {
  std::string flags;
  std::optional<int> width;
  std::optional<int> precision;
  char conversion = 0;
};

std::string textOf(const FormatArgument::Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, double>) {
          std::array<char, 64> buffer{};
          const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
          return std::string(buffer.data(), result.ptr);
        } else {
          return std::to_string(v);
        }
      },
      value);
}

std::int64_t signedOf(const FormatArgument::Value& value) {
  if (const auto* v = std::get_if<std::int64_t>(&value)) return *v;
  if (const auto* v = std::get_if<std::uint64_t>(&value)) return static_cast<std::int64_t>(*v);
  if (const auto* v = std::get_if<double>(&value)) return static_cast<std::int64_t>(*v);
  return 0;
}

std::uint64_t unsignedOf(const FormatArgument::Value& value) {
  if (const auto* v = std::get_if<std::uint64_t>(&value)) return *v;
  return static_cast<std::uint64_t>(signedOf(value));
}

double doubleOf(const FormatArgument::Value& value) {
  if (const auto* v = std::get_if<double>(&value)) return *v;
  if (const auto* v = std::get_if<std::uint64_t>(&value)) return static_cast<double>(*v);
  return static_cast<double>(signedOf(value));
}

std::string cFormat(const Placeholder& placeholder, const char* length, char conversion, auto value) {
  std::string format = "%" + placeholder.flags;
  if (placeholder.width) format += std::to_string(*placeholder.width);
  if (placeholder.precision) format += "." + std::to_string(*placeholder.precision);
  format += length;
  format += conversion;
  const int size = std::snprintf(nullptr, 0, format.c_str(), value);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// Text with printf's width and precision, counted in scalars.
std::string padded(std::string text, const Placeholder& placeholder) {
  if (placeholder.precision && static_cast<std::size_t>(*placeholder.precision) < detail::scalarCount(text)) {
    std::size_t kept = 0;
    std::size_t position = 0;
    while (position < text.size() && kept < static_cast<std::size_t>(*placeholder.precision)) {
      ++position;
      while (position < text.size() && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) ++position;
      ++kept;
    }
    text.resize(position);
  }
  const std::size_t count = detail::scalarCount(text);
  if (placeholder.width && static_cast<std::size_t>(*placeholder.width) > count) {
    const std::string padding(static_cast<std::size_t>(*placeholder.width) - count, ' ');
    text = placeholder.flags.find('-') != std::string::npos ? text + padding : padding + text;
  }
  return text;
}

std::string formatted(const Placeholder& placeholder, const FormatArgument::Value& value) {
  const bool isText = std::holds_alternative<std::string>(value);
  switch (placeholder.conversion) {
    case 'd':
    case 'i':
      if (isText) return padded(textOf(value), placeholder);
      return cFormat(placeholder, "ll", 'd', static_cast<long long>(signedOf(value)));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (isText) return padded(textOf(value), placeholder);
      return cFormat(placeholder, "ll", placeholder.conversion, static_cast<unsigned long long>(unsignedOf(value)));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (isText) return padded(textOf(value), placeholder);
      return cFormat(placeholder, "", placeholder.conversion, doubleOf(value));
    case 'c':
    case 'C': {
      if (isText) return padded(textOf(value), placeholder);
      std::string character;
      appendScalar(character, static_cast<char32_t>(unsignedOf(value)));
      return padded(character, placeholder);
    }
    default:  // '@', 's', 'S'
      return padded(textOf(value), placeholder);
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at `i`; none when there are none.
std::optional<int> readNumber(std::string_view format, std::size_t& i) {
  if (i >= format.size() || !isDigit(format[i])) return std::nullopt;
  int value = 0;
  while (i < format.size() && isDigit(format[i])) {
    if (value < 100000) value = value * 10 + (format[i] - '0');
    ++i;
  }
  return value;
}

// A "n$" argument position at `i`: 0-based, or none (and `i` unchanged).
std::optional<std::size_t> readPosition(std::string_view format, std::size_t& i) {
  std::size_t j = i;
  const auto number = readNumber(format, j);
  if (!number || j >= format.size() || format[j] != '$' || *number < 1) return std::nullopt;
  i = j + 1;
  return static_cast<std::size_t>(*number - 1);
}

// --- Localized string tables ------------------------------------------------------------

using Table = std::map<std::string, std::string, std::less<>>;

// Reads a quoted or bare token of the .strings format at `i`.
std::optional<std::string> readToken(const std::string& text, std::size_t& i) {
  if (i < text.size() && text[i] == '"') {
    std::string out;
    for (++i; i < text.size(); ++i) {
      char c = text[i];
      if (c == '"') {
        ++i;
        return out;
      }
      if (c != '\\' || i + 1 >= text.size()) {
        out.push_back(c);
        continue;
      }
      c = text[++i];
      switch (c) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'U':
        case 'u': {
          char32_t scalar = 0;
          int digits = 0;
          while (digits < 4 && i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            const char h = text[++i];
            scalar = scalar * 16 + static_cast<char32_t>(isDigit(h) ? h - '0' : (std::tolower(h) - 'a' + 10));
            ++digits;
          }
          appendScalar(out, scalar);
          break;
        }
        default: out.push_back(c);
      }
    }
    return std::nullopt;  // unterminated
  }
  const std::size_t start = i;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '.' || text[i] == '-')) ++i;
  if (i == start) return std::nullopt;
  return text.substr(start, i - start);
}

void skipSpaceAndComments(const std::string& text, std::size_t& i) {
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) i = text.size();
    } else if (text.compare(i, 2, "/*") == 0) {
      i = text.find("*/", i + 2);
      i = i == std::string::npos ? text.size() : i + 2;
    } else {
      return;
    }
  }
}

// The entries of a .strings file; a malformed entry ends the reading, keeping what came
// before it.
Table parseStrings(const std::string& bytes) {
  std::string text;
  if (bytes.size() >= 2 && (static_cast<unsigned char>(bytes[0]) == 0xFF || static_cast<unsigned char>(bytes[0]) == 0xFE) &&
      (static_cast<unsigned char>(bytes[1]) == 0xFE || static_cast<unsigned char>(bytes[1]) == 0xFF)) {
    const bool bigEndian = static_cast<unsigned char>(bytes[0]) == 0xFE;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
      const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
      units.push_back(static_cast<char16_t>((high << 8) | low));
    }
    text = lossyString(std::span<const char16_t>(units));
  } else {
    text = detail::validUTF8(bytes.starts_with("\xEF\xBB\xBF") ? std::string_view(bytes).substr(3) : std::string_view(bytes));
  }
  Table table;
  std::size_t i = 0;
  while (true) {
    skipSpaceAndComments(text, i);
    if (i >= text.size()) break;
    auto key = readToken(text, i);
    if (!key) break;
    skipSpaceAndComments(text, i);
    std::string value = *key;
    if (i < text.size() && text[i] == '=') {
      ++i;
      skipSpaceAndComments(text, i);
      auto read = readToken(text, i);
      if (!read) break;
      value = std::move(*read);
      skipSpaceAndComments(text, i);
    }
    if (i >= text.size() || text[i] != ';') break;
    ++i;
    table.insert_or_assign(std::move(*key), std::move(value));
  }
  return table;
}

std::optional<std::filesystem::path> resourcesFolder() {
  const auto bundle = platform::foundation::Bundle::main();
  if (!bundle) return std::nullopt;
  if (bundle->resourceURL()) return *bundle->resourceURL();
  return bundle->bundleURL() / "Contents" / "Resources";
}

const Table& tableAt(const std::filesystem::path& path) {
  static Lock lock;
  static std::map<std::filesystem::path, Table> tables;
  return lock.sync([&]() -> const Table& {
    auto it = tables.find(path);
    if (it == tables.end()) {
      Table table;
      std::ifstream file(path, std::ios::binary);
      if (file) table = parseStrings(std::string(std::istreambuf_iterator<char>(file), {}));
      it = tables.emplace(path, std::move(table)).first;
    }
    return it->second;
  });
}

}  // namespace

std::string formatString(std::string_view format, std::span<const FormatArgument> arguments) {
  std::string out;
  out.reserve(format.size());
  std::size_t next = 0;  // the argument of the next placeholder without a position
  const auto argumentAt = [&](std::optional<std::size_t> position) -> const FormatArgument* {
    const std::size_t index = position ? *position : next++;
    return index < arguments.size() ? &arguments[index] : nullptr;
  };
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out.push_back(format[i++]);
      continue;
    }
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    Placeholder placeholder;
    const auto position = readPosition(format, i);
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) {
      if (format[i] != '\'') placeholder.flags.push_back(format[i]);
      ++i;
    }
    bool missing = false;
    const auto starValue = [&]() -> std::optional<int> {
      ++i;  // the '*'
      const auto starPosition = readPosition(format, i);
      const FormatArgument* argument = argumentAt(starPosition);
      if (argument == nullptr) {
        missing = true;
        return std::nullopt;
      }
      return static_cast<int>(std::clamp<std::int64_t>(signedOf(argument->value()), -100000, 100000));
    };
    if (i < format.size() && format[i] == '*') {
      placeholder.width = starValue();
      if (placeholder.width && *placeholder.width < 0) {
        placeholder.flags.push_back('-');
        placeholder.width = -*placeholder.width;
      }
    } else {
      placeholder.width = readNumber(format, i);
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (i < format.size() && format[i] == '*') {
        placeholder.precision = starValue();
        if (placeholder.precision && *placeholder.precision < 0) placeholder.precision.reset();
      } else {
        placeholder.precision = readNumber(format, i).value_or(0);
      }
    }
    while (i < format.size() && std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos) ++i;
    if (i >= format.size() || std::string_view("@dDiuUoOxXfFeEgGaAcCsSp").find(format[i]) == std::string_view::npos) {
      out.append(format.substr(start, i - start));  // not a placeholder: kept as written
      continue;
    }
    placeholder.conversion = format[i] == 'D' ? 'd' : format[i] == 'U' ? 'u' : format[i] == 'O' ? 'o' : format[i] == 'p' ? 'x' : format[i];
    ++i;
    const FormatArgument* argument = missing ? nullptr : argumentAt(position);
    if (argument == nullptr) {
      out.append(format.substr(start, i - start));
      continue;
    }
    out += formatted(placeholder, argument->value());
  }
  return out;
}

std::string localizedString(std::string_view key, std::string_view /*comment*/) {
  const auto folder = resourcesFolder();
  if (!folder) return std::string(key);
  std::string language = platform::foundation::Locale::current().identifier();
  language = language.substr(0, language.find_first_of("_-.@"));
  for (const std::string& name : {language, std::string("Base"), std::string("en")}) {
    if (name.empty()) continue;
    const Table& table = tableAt(*folder / (name + ".lproj") / "Localizable.strings");
    if (const auto it = table.find(key); it != table.end()) return it->second;
  }
  return std::string(key);
}

}  // namespace lx::foundation
