#pragma once

// Pieces of the remote log sender's requests, kept apart so that tests can reach them.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::foundation::remotelog {

// Whether entries may be posted to `url`: https with a host, or plain http to 127.0.0.1 or
// localhost (local test servers). Anything else would send the log stream in the clear.
[[nodiscard]] bool isAllowedEndpoint(std::string_view url);

// `url` with the query parameter `name` set to `value`: the value of every item of that
// name replaced in place, or the item appended when there is none. Fragment kept.
[[nodiscard]] std::string settingQueryParameter(std::string_view url, std::string_view name, std::string_view value);

// The text after the last "/" (the whole text when there is none).
[[nodiscard]] std::string_view lastPathComponent(std::string_view path);

// The JSON text of `object` as the platform's encoder writes it: "/" escaped as "\/", text
// that is not UTF-8 repaired with U+FFFD. None when the value holds a non-finite number.
[[nodiscard]] std::optional<std::string> encodeBody(const nlohmann::json& object);

// The first 12 lower-case hexadecimal digits of SHA-256(containerID + salt).
[[nodiscard]] std::string containerHash(std::string_view containerID, std::string_view salt);

}  // namespace lx::foundation::remotelog
