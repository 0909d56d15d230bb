#pragma once

// Path text for the request URLs of the gateway clients: identifiers from servers or callers
// go into a path as exactly one segment each, and fixed paths are appended to a base URL.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/URL.h"

namespace lx::services::detail {

// `text` as one path segment: every byte other than ASCII letters, digits, "-", ".", "_" and
// "~" percent-encoded ("a/b?c" gives "a%2Fb%3Fc"). None for "", "." and "..", which would
// name the enclosing collection or its parent instead of an item.
[[nodiscard]] std::optional<std::string> pathSegment(std::string_view text);

// `base` with `pathText` appended to its path, a "/" put between them only when the path
// does not end with one and the text does not begin with one; query and fragment stay after
// the path. "http://h" + "a/b" gives "http://h/a/b", "http://h/" + "a" gives "http://h/a".
// `pathText` is a valid path already (fixed texts and pathSegment results); none when the
// result is no URL.
[[nodiscard]] std::optional<platform::foundation::URL> appendingPathText(const platform::foundation::URL& base,
                                                                         std::string_view pathText);

}  // namespace lx::services::detail
