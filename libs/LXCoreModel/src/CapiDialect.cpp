#include "LXCoreModel/CapiDialect.h"

#include <array>
#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::coremodel {

namespace {
constexpr std::array<std::string_view, 5> kTexts = {"american", "british", "canadian", "australian", "indian"};
}

std::optional<CapiDialect> capiDialectFromRawValue(std::int64_t rawValue) {
  if (rawValue < 0 || rawValue >= static_cast<std::int64_t>(kTexts.size())) return std::nullopt;
  return static_cast<CapiDialect>(rawValue);
}

std::int64_t rawValue(CapiDialect dialect) { return static_cast<std::int64_t>(dialect); }

std::string description(CapiDialect dialect) { return std::string(kTexts.at(static_cast<std::size_t>(dialect))); }

std::optional<CapiDialect> capiDialectFromText(std::string_view text) {
  for (std::size_t index = 0; index < kTexts.size(); ++index) {
    if (kTexts[index] == text) return static_cast<CapiDialect>(index);
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, CapiDialect dialect) { json = description(dialect); }

void from_json(const nlohmann::json& json, CapiDialect& dialect) {
  if (!json.is_string()) {
    throw foundation::Error(foundation::DecodingError::typeMismatch(
        "String",
        foundation::CodingContext{{}, std::string("Expected to decode String but found ") + json.type_name()}));
  }
  const auto found = capiDialectFromText(json.get_ref<const std::string&>());
  if (!found) throw foundation::Error(foundation::OptionalError<CapiDialect>::unexpectedNilError());
  dialect = *found;
}

}  // namespace lx::coremodel
