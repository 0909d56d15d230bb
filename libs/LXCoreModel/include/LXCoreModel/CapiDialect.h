#pragma once

// CapiDialect: the English dialect a user writes in, as the checking service knows it.
//
// Guarantees:
// - Closed: exactly five cases. Building one from a number or a text that names no case
//   gives none; it never guesses.
// - JSON and storage use the text ("british"), never the number. Decoding a string that is
//   no dialect text fails with OptionalError<CapiDialect>::unexpectedNilError; a JSON value
//   that is not a string fails with DecodingError::typeMismatch.
//
//   auto dialect = capiDialectFromText("british");   // CapiDialect::british
//   description(CapiDialect::indian);                // "indian"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lx::coremodel {

enum class CapiDialect : std::int64_t {
  american = 0,
  british = 1,
  canadian = 2,
  australian = 3,
  indian = 4,
};

// The case whose raw value is `rawValue` (0 to 4); none for any other number.
[[nodiscard]] std::optional<CapiDialect> capiDialectFromRawValue(std::int64_t rawValue);
[[nodiscard]] std::int64_t rawValue(CapiDialect dialect);
// "american", "british", "canadian", "australian" or "indian".
[[nodiscard]] std::string description(CapiDialect dialect);
// The case whose text equals `text` exactly (case-sensitive, no trimming); none otherwise.
[[nodiscard]] std::optional<CapiDialect> capiDialectFromText(std::string_view text);

void to_json(nlohmann::json& json, CapiDialect dialect);
// Throws an Error (see above) on anything but one of the five texts.
void from_json(const nlohmann::json& json, CapiDialect& dialect);

}  // namespace lx::coremodel
