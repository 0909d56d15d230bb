#include "LXOAuth2/Core/OAuth2Environments.h"

#include <string>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::oauth2 {

platform::foundation::URL appendingPathComponent(const platform::foundation::URL& url, std::string_view component) {
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  if (component.empty()) return url;
  const std::string& text = url.absoluteString();
  // A well-formed URL has no unescaped "?" or "#" before its query and fragment.
  const auto end = text.find_first_of("?#");
  std::string path = text.substr(0, end);
  const std::string rest = end == std::string::npos ? std::string() : text.substr(end);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(component);
  path += rest;
  auto result = platform::foundation::URL::fromString(path);
  if (!result) foundation::fatalError("Cannot append a path component that makes no URL");
  return *result;
}

}  // namespace lx::oauth2
