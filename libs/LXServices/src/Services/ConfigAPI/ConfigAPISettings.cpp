#include "LXServices/Services/ConfigAPI/ConfigAPISettings.h"

#include <nlohmann/json.hpp>

#include "../JSONObjectReader.h"
#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/Optional.h"

namespace lx::services {

using detail::CodingPath;

namespace {

TiravelEntryPointsConfig decodeEntryPoints(const nlohmann::json& json, const CodingPath& path) {
  const detail::JSONObjectReader reader(json, path);
  TiravelEntryPointsConfig config;
  config.inlineRewriteEnabled = reader.boolean("inlineRewriteEnabled");
  config.inlineQuickReplyEnabled = reader.boolean("inlineQuickReplyEnabled");
  return config;
}

}  // namespace

#define LX_STATUS_CONSTANT(Type, name, text) \
  const Type& Type::name() {                 \
    static const Type value{text};           \
    return value;                            \
  }

LX_STATUS_CONSTANT(TiravelStatus, enabled, "ENABLED")
LX_STATUS_CONSTANT(TiravelStatus, optedOutByUser, "OPTED_OUT_BY_USER")
LX_STATUS_CONSTANT(TiravelStatus, optedOutByInstitution, "OPTED_OUT_BY_INSTITUTION")
LX_STATUS_CONSTANT(TiravelStatus, deactivatedForUserByLexivolta, "DEACTIVATED_FOR_USER_BY_LEXIVOLTA")
LX_STATUS_CONSTANT(TiravelStatus, deactivatedForInstitutionByLexivolta, "DEACTIVATED_FOR_INSTITUTION_BY_LEXIVOLTA")
LX_STATUS_CONSTANT(TiravelStatus, disabledForInstitutionUserGroup, "DISABLED_FOR_INSTITUTION_USER_GROUP")
LX_STATUS_CONSTANT(TiravelStatus, disabledWhenUserDataControlEnabled, "DISABLED_WHEN_USER_DATA_CONTROL_ENABLED")
LX_STATUS_CONSTANT(TiravelStatus, disabledForAnonymous, "DISABLED_FOR_ANONYMOUS")
LX_STATUS_CONSTANT(TiravelStatus, notAvailable, "NOT_AVAILABLE")
LX_STATUS_CONSTANT(SuggestionBundlesSettings::CorrectnessFSRStatus, enabled, "ENABLED")
LX_STATUS_CONSTANT(SuggestionBundlesSettings::CorrectnessFSRStatus, optedOutByUser, "OPTED_OUT_BY_USER")
LX_STATUS_CONSTANT(SuggestionBundlesSettings::CorrectnessFSRStatus, notAvailable, "NOT_AVAILABLE")

#undef LX_STATUS_CONSTANT

std::string rawValue(SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate update) {
  return update == SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate::enabled ? "ENABLED" : "OPTED_OUT_BY_USER";
}

std::optional<SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate> correctnessFSRUpdateFromRawValue(
    std::string_view rawValue) {
  using Update = SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate;
  if (rawValue == "ENABLED") return Update::enabled;
  if (rawValue == "OPTED_OUT_BY_USER") return Update::optedOut;
  return std::nullopt;
}

// ---- DialectSettings

void to_json(nlohmann::json& json, const DialectSettings& value) {
  json = nlohmann::json::object();
  if (value.dialect) json["dialect"] = *value.dialect;
  json["dialectLockedByInstitution"] = value.dialectLockedByInstitution;
}

void from_json(const nlohmann::json& json, DialectSettings& value) {
  const detail::JSONObjectReader reader(json, {});
  DialectSettings decoded;
  if (const auto* dialect = reader.find("dialect")) {
    const auto text = detail::asString(*dialect, reader.pathFor("dialect"));
    decoded.dialect = coremodel::capiDialectFromText(text);
    if (!decoded.dialect)
      throw foundation::Error(foundation::OptionalError<coremodel::CapiDialect>::unexpectedNilError());
  }
  decoded.dialectLockedByInstitution = reader.boolean("dialectLockedByInstitution");
  value = decoded;
}

// ---- Generative-assistant settings

void to_json(nlohmann::json& json, const TiravelStatus& value) { json = value.rawValue; }
void from_json(const nlohmann::json& json, TiravelStatus& value) { value.rawValue = detail::asString(json, {}); }

void to_json(nlohmann::json& json, const TiravelEntryPointsConfig& value) {
  json = nlohmann::json{{"inlineRewriteEnabled", value.inlineRewriteEnabled},
                        {"inlineQuickReplyEnabled", value.inlineQuickReplyEnabled}};
}
void from_json(const nlohmann::json& json, TiravelEntryPointsConfig& value) { value = decodeEntryPoints(json, {}); }

void to_json(nlohmann::json& json, const TiravelSettings& value) {
  json = nlohmann::json{{"tiravelEnabled", value.isTiravelEnabled},
                        {"status", value.status.rawValue},
                        {"entryPointsConfig", value.entryPointsConfig}};
}

void from_json(const nlohmann::json& json, TiravelSettings& value) {
  const detail::JSONObjectReader reader(json, {});
  TiravelSettings decoded;
  decoded.isTiravelEnabled = reader.boolean("tiravelEnabled");
  decoded.status.rawValue = reader.string("status");
  decoded.entryPointsConfig = decodeEntryPoints(reader.required("entryPointsConfig", "TiravelEntryPointsConfig"),
                                                reader.pathFor("entryPointsConfig"));
  value = std::move(decoded);
}

void to_json(nlohmann::json& json, const TiravelSettingsUpdate& value) {
  json = nlohmann::json{{"tiravelEnabled", value.isTiravelEnabled}, {"entryPointsConfig", value.entryPointsConfig}};
}

// ---- Suggestion-bundle settings

void to_json(nlohmann::json& json, const SuggestionBundlesSettings::CorrectnessFSRStatus& value) {
  json = value.rawValue;
}
void from_json(const nlohmann::json& json, SuggestionBundlesSettings::CorrectnessFSRStatus& value) {
  value.rawValue = detail::asString(json, {});
}

void to_json(nlohmann::json& json, const SuggestionBundlesSettings& value) {
  json = nlohmann::json{{"correctnessFullSentenceRewrites", value.correctnessFullSentenceRewrites.rawValue}};
}

void from_json(const nlohmann::json& json, SuggestionBundlesSettings& value) {
  const detail::JSONObjectReader reader(json, {});
  SuggestionBundlesSettings decoded;
  decoded.correctnessFullSentenceRewrites.rawValue = reader.string("correctnessFullSentenceRewrites");
  value = std::move(decoded);
}

void to_json(nlohmann::json& json, SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate value) {
  json = rawValue(value);
}

void to_json(nlohmann::json& json, const SuggestionBundlesSettingsUpdate& value) {
  json = nlohmann::json::object();
  if (value.correctnessFullSentenceRewrites) {
    json["correctnessFullSentenceRewrites"] = rawValue(*value.correctnessFullSentenceRewrites);
  }
}

}  // namespace lx::services
