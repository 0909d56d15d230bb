#pragma once

// Reading a value from a JSON file and writing one to it, for every type with to_json and
// from_json.
//
// Guarantees:
// - read() reads the whole file, then decodes it; on any failure no value is made.
// - write() encodes first (indented JSON) and writes nothing when encoding fails: a
//   non-finite number or text that is not UTF-8 is an EncodingError, never a silent null.
// - The write is atomic: the bytes go to a new file in the same folder, are flushed to disk,
//   and the new file then replaces the target by rename. A reader sees the old file whole or
//   the new file whole; after a crash the target is one of the two. A target that existed
//   keeps its permission bits.
//
//   auto settings = JSONFile::read<Settings>(url);
//   if (auto written = JSONFile::write(settings, url); !written) { ... }
//
// This header includes the full JSON library, since the templates below decode and encode
// with it; include it only where files are read or written.

#include <string>

#include <nlohmann/json.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::foundation::JSONFile {

// The JSON text of the file at `url` (a file URL), parsed. A file that is not JSON is a
// DecodingError::dataCorrupted; a file that cannot be read, the system's error.
[[nodiscard]] Result<nlohmann::json> readJSON(const platform::foundation::URL& url);
// Writes `json`, indented, atomically to `url`.
[[nodiscard]] Result<void> writeJSON(const nlohmann::json& json, const platform::foundation::URL& url);

// The error of a from_json or to_json that threw: an Error as it is, the JSON library's
// failures as DecodingError (decoding) or EncodingError (encoding).
[[nodiscard]] Error decodingErrorFromCurrentException();
[[nodiscard]] Error encodingErrorFromCurrentException();

// A value of T decoded from the JSON file at `url` (read(contentsOf:)).
template <class T>
[[nodiscard]] Result<T> read(const platform::foundation::URL& url) {
  auto json = readJSON(url);
  if (!json) return *json.error();
  try {
    return json.get().template get<T>();
  } catch (...) {
    return decodingErrorFromCurrentException();
  }
}

// Writes `value` as indented JSON to the file at `url`, atomically (write(to:)).
template <class T>
[[nodiscard]] Result<void> write(const T& value, const platform::foundation::URL& url) {
  nlohmann::json json;
  try {
    json = value;
  } catch (...) {
    return encodingErrorFromCurrentException();
  }
  return writeJSON(json, url);
}

}  // namespace lx::foundation::JSONFile
