#include "Foundation/URLResolution.h"

#include <string>

#include "URLParsing.h"

namespace platform::foundation {
namespace {

// Section 5.2.4: removes "." and ".." segments.
std::string removeDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      const auto slash = output.rfind('/');
      output.erase(slash == std::string::npos ? 0 : slash);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const auto next = input.find('/', input.front() == '/' ? 1 : 0);
      const auto segment = input.substr(0, next);
      output += segment;
      input.remove_prefix(segment.size());
    }
  }
  return output;
}

// Section 5.2.3.
std::string merge(const detail::URLParts& base, std::string_view referencePath) {
  if (base.host && base.path.empty()) return "/" + std::string(referencePath);
  const auto slash = base.path.rfind('/');
  if (slash == std::string::npos) return std::string(referencePath);
  return base.path.substr(0, slash + 1) + std::string(referencePath);
}

}  // namespace

std::optional<URL> resolvingReference(std::string_view reference, const URL& base) {
  // The empty reference names the base without its fragment; it is no URL of its own.
  const auto r = reference.empty() ? std::optional<detail::URLParts>(detail::URLParts{}) : detail::parseURL(reference);
  const auto b = detail::parseURL(base.absoluteString());
  if (!r || !b || !b->scheme) return std::nullopt;

  detail::URLParts t;
  if (r->scheme) {
    t = *r;
    t.path = removeDotSegments(r->path);
  } else {
    if (r->host) {
      t.user = r->user;
      t.password = r->password;
      t.host = r->host;
      t.port = r->port;
      t.path = removeDotSegments(r->path);
      t.query = r->query;
    } else {
      if (r->path.empty()) {
        t.path = b->path;
        t.query = r->query ? r->query : b->query;
      } else {
        t.path = removeDotSegments(r->path.front() == '/' ? std::string_view(r->path) : merge(*b, r->path));
        t.query = r->query;
      }
      t.user = b->user;
      t.password = b->password;
      t.host = b->host;
      t.port = b->port;
    }
    t.scheme = b->scheme;
  }
  t.fragment = r->fragment;
  if (!detail::isComposable(t)) return std::nullopt;
  return URL::fromString(detail::composeURL(t));
}

}  // namespace platform::foundation
