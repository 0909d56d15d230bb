#pragma once

// Random text drawn from a character set with the system's secure random source.
//
// Guarantees: every member among the set's first 256 (in code-point order) is equally
// likely; bytes that fall outside the set are thrown away, never reduced modulo its size.
// Members past the first 256 are never drawn. Any thread may call it.

#include <cstdint>
#include <string>

#include "LXFoundation/FoundationExtensions/CharacterSet.h"

namespace lx::foundation {

// `length` characters drawn from `set` (String.random(length:fromCharactersIn:)), for
// instance the boundaries of multipart bodies from CharacterSet::nonceCharacterSet(). A
// length below 1 or an empty set is a programming error that stops the process, as does a
// failing random source.
[[nodiscard]] std::string randomString(std::int64_t length, const CharacterSet& set);

}  // namespace lx::foundation
