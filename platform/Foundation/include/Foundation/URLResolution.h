#pragma once

// References resolved against a base URL (RFC 3986, section 5.2), as URL(string:relativeTo:)
// followed by absoluteURL gives them.
//
// Guarantees:
// - The base must be absolute (it has a scheme); otherwise nothing resolves.
// - The result is the target URL's full text: dot segments of the merged path are removed,
//   the scheme and authority come from the base unless the reference has its own, and the
//   fragment is the reference's. Nothing is escaped or re-encoded.
//
//   resolvingReference("ts", *URL::fromString("https://log.example.net"))
//       // "https://log.example.net/ts"
//   resolvingReference("../g", *URL::fromString("http://a/b/c/d;p?q"))  // "http://a/b/g"

#include <optional>
#include <string_view>

#include "Foundation/URL.h"

namespace platform::foundation {

// The URL that `reference` names relative to `base`; none when the reference is not a
// well-formed URI reference, the base has no scheme, or the target makes no URL.
[[nodiscard]] std::optional<URL> resolvingReference(std::string_view reference, const URL& base);

}  // namespace platform::foundation
