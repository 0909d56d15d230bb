#pragma once

// Whole-file reads and path checks shared by the file-backed storages.

#include <string>
#include <string_view>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::utils::detail {

// The whole content of the file at `url`; the system's error when it cannot be read (a
// folder gives EISDIR).
[[nodiscard]] foundation::Result<std::string> readWholeFile(const platform::foundation::URL& url);

// Whether `name` can stand as one path component without leaving its folder: not empty, not
// "." or "..", and without "/" or NUL.
[[nodiscard]] bool isSafePathComponent(std::string_view name);

// `base` with `component` appended; a trailing "/" when `isDirectory`.
[[nodiscard]] platform::foundation::URL appendingPathComponent(const platform::foundation::URL& base,
                                                               std::string_view component, bool isDirectory);

// Whether the bytes are well-formed UTF-8.
[[nodiscard]] bool isValidUTF8(std::string_view bytes);

}  // namespace lx::utils::detail
