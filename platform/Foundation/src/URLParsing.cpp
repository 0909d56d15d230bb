#include "URLParsing.h"

#include <cstdint>

namespace platform::foundation::detail {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Whether `text` holds only characters allowed in `part` and well-formed escapes.
bool isValidPart(std::string_view text, URLPart part) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return false;
      if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
    } else if (!isAllowed(c, part)) {
      return false;
    }
  }
  return true;
}

bool isValidHost(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2)) {
      if (!(isUnreserved(c) || isSubDelim(c) || c == ':')) return false;
    }
    return true;
  }
  return isValidPart(host, URLPart::host);
}

bool isValidScheme(std::string_view scheme) {
  if (scheme.empty() || !isAlpha(scheme.front())) return false;
  for (char c : scheme) {
    if (!(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.')) return false;
  }
  return true;
}

}  // namespace

bool isAllowed(char c, URLPart part) {
  if (isUnreserved(c) || isSubDelim(c)) return true;
  switch (part) {
    case URLPart::userInfo: return c == ':';
    case URLPart::host: return false;
    case URLPart::path: return c == ':' || c == '@' || c == '/';
    case URLPart::query:
    case URLPart::fragment: return c == ':' || c == '@' || c == '/' || c == '?';
  }
  return false;
}

std::optional<URLParts> parseURL(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return std::nullopt;
  }
  URLParts parts;
  std::string_view rest = text;

  const std::size_t firstDelimiter = rest.find_first_of(":/?#");
  if (firstDelimiter != std::string_view::npos && rest[firstDelimiter] == ':') {
    const std::string_view scheme = rest.substr(0, firstDelimiter);
    // A colon in the first segment of a reference without a scheme is not allowed either.
    if (!isValidScheme(scheme)) return std::nullopt;
    parts.scheme = std::string(scheme);
    rest.remove_prefix(firstDelimiter + 1);
  }

  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view fragment = rest.substr(hash + 1);
    if (!isValidPart(fragment, URLPart::fragment)) return std::nullopt;
    parts.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!isValidPart(query, URLPart::query)) return std::nullopt;
    parts.query = std::string(query);
    rest = rest.substr(0, question);
  }

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      const std::string_view userInfo = authority.substr(0, at);
      if (!isValidPart(userInfo, URLPart::userInfo)) return std::nullopt;
      const auto colon = userInfo.find(':');
      parts.user = std::string(userInfo.substr(0, colon));
      if (colon != std::string_view::npos) parts.password = std::string(userInfo.substr(colon + 1));
      authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    const auto closing = authority.rfind(']');
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing)) {
      const std::string_view port = authority.substr(colon + 1);
      for (char c : port) {
        if (!isDigit(c)) return std::nullopt;
      }
      parts.port = std::string(port);
      host = authority.substr(0, colon);
    }
    if (!isValidHost(host)) return std::nullopt;
    parts.host = std::string(host);
  }
  if (!isValidPart(rest, URLPart::path)) return std::nullopt;
  parts.path = std::string(rest);
  return parts;
}

std::string composeURL(const URLParts& parts) {
  std::string out;
  if (parts.scheme) out += *parts.scheme + ":";
  if (parts.host) {
    out += "//";
    if (parts.user) {
      out += *parts.user;
      if (parts.password) out += ":" + *parts.password;
      out += "@";
    }
    out += *parts.host;
    if (parts.port) out += ":" + *parts.port;
  }
  out += parts.path;
  if (parts.query) out += "?" + *parts.query;
  if (parts.fragment) out += "#" + *parts.fragment;
  return out;
}

bool isComposable(const URLParts& parts) {
  if (parts.scheme && !isValidScheme(*parts.scheme)) return false;
  if (parts.host) {
    if (!parts.path.empty() && parts.path.front() != '/') return false;
  } else {
    if (parts.path.starts_with("//")) return false;
    if (parts.user || parts.password || parts.port) return false;
    // Without a scheme, a colon in the first segment would read as one.
    if (!parts.scheme) {
      const auto segmentEnd = parts.path.find('/');
      if (parts.path.substr(0, segmentEnd).find(':') != std::string::npos) return false;
    }
  }
  return parseURL(composeURL(parts)).has_value();
}

std::string percentEncode(std::string_view text, URLPart part, std::string_view alsoEncode) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isAllowed(c, part) && alsoEncode.find(c) == std::string_view::npos) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
    out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

bool isValidUTF8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t scalar = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      length = 2;
      scalar = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      scalar = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      scalar = byte & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      scalar = (scalar << 6) | (next & 0x3F);
    }
    const std::uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace platform::foundation::detail
