#include "Foundation/URL.h"

#include <cctype>
#include <charconv>
#include <filesystem>

#include "URLParsing.h"

namespace platform::foundation {

using detail::URLPart;

std::optional<URL> URL::fromString(std::string_view text) {
  if (!detail::parseURL(text)) return std::nullopt;
  return URL(std::string(text));
}

URL URL::fileURLWithPath(std::string_view path) {
  std::string absolute(path);
  if (absolute.empty() || absolute.front() != '/') {
    std::error_code error;
    const auto base = std::filesystem::current_path(error);
    absolute = (error ? std::string("/") : base.string() + "/") + absolute;
  }
  return URL("file://" + detail::percentEncode(absolute, URLPart::path));
}

std::optional<std::string> URL::scheme() const { return detail::parseURL(text_)->scheme; }

std::optional<std::string> URL::host() const {
  const auto host = detail::parseURL(text_)->host;
  if (!host) return std::nullopt;
  return detail::percentDecode(*host);
}

std::optional<int> URL::port() const {
  const auto port = detail::parseURL(text_)->port;
  if (!port || port->empty()) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
  if (error != std::errc() || end != port->data() + port->size()) return std::nullopt;
  return value;
}

std::string URL::path() const {
  std::string path = detail::percentDecode(detail::parseURL(text_)->path).value_or(std::string());
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> URL::query() const { return detail::parseURL(text_)->query; }

std::optional<std::string> URL::fragment() const { return detail::parseURL(text_)->fragment; }

bool URL::isFileURL() const {
  const auto scheme = this->scheme();
  if (!scheme || scheme->size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (static_cast<char>(std::tolower(static_cast<unsigned char>((*scheme)[i]))) != "file"[i]) return false;
  }
  return true;
}

URL URL::deletingLastPathComponent() const {
  auto parts = *detail::parseURL(text_);
  std::string& path = parts.path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  parts.query.reset();
  parts.fragment.reset();
  std::string text = detail::composeURL(parts);
  if (!detail::parseURL(text)) return *this;
  return URL(std::move(text));
}

std::optional<std::string> URL::fileSystemRepresentation() const {
  if (!isFileURL()) return std::nullopt;
  std::string path = this->path();
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

}  // namespace platform::foundation
