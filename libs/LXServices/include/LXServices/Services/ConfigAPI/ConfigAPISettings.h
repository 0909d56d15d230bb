#pragma once

// The per-user settings records of the configuration service: language (dialect), the
// generative assistant, and suggestion bundles, with their JSON form.
//
// Guarantees:
// - Plain values, compared field by field.
// - Decoding is strict: a missing required key, null in a required member, or a value of
//   another JSON type fails the whole record with a DecodingError whose coding path names
//   the member ("entryPointsConfig.inlineRewriteEnabled"); an unknown dialect text fails with
//   CapiDialect's error. Unknown keys are ignored.
// - The statuses are open vocabularies: any text decodes and is kept as received.
// - The update records are encoded only; an absent optional value is left out.
//
//   TiravelSettings settings = nlohmann::json::parse(body).get<TiravelSettings>();

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "LXCoreModel/CapiDialect.h"

namespace lx::services {

struct DialectSettings {
  std::optional<coremodel::CapiDialect> dialect;  // "dialect", optional
  bool dialectLockedByInstitution = false;         // "dialectLockedByInstitution", required

  friend bool operator==(const DialectSettings&, const DialectSettings&) = default;
};

// Whether and why the generative assistant is available: an open text value.
struct TiravelStatus {
  std::string rawValue;

  // The known texts, in the server's order.
  [[nodiscard]] static const TiravelStatus& enabled();                // "ENABLED"
  [[nodiscard]] static const TiravelStatus& optedOutByUser();         // "OPTED_OUT_BY_USER"
  [[nodiscard]] static const TiravelStatus& optedOutByInstitution();  // "OPTED_OUT_BY_INSTITUTION"
  // "DEACTIVATED_FOR_USER_BY_LEXIVOLTA"
  [[nodiscard]] static const TiravelStatus& deactivatedForUserByLexivolta();
  // "DEACTIVATED_FOR_INSTITUTION_BY_LEXIVOLTA"
  [[nodiscard]] static const TiravelStatus& deactivatedForInstitutionByLexivolta();
  // "DISABLED_FOR_INSTITUTION_USER_GROUP"
  [[nodiscard]] static const TiravelStatus& disabledForInstitutionUserGroup();
  // "DISABLED_WHEN_USER_DATA_CONTROL_ENABLED"
  [[nodiscard]] static const TiravelStatus& disabledWhenUserDataControlEnabled();
  [[nodiscard]] static const TiravelStatus& disabledForAnonymous();  // "DISABLED_FOR_ANONYMOUS"
  [[nodiscard]] static const TiravelStatus& notAvailable();          // "NOT_AVAILABLE"

  friend bool operator==(const TiravelStatus&, const TiravelStatus&) = default;
};

struct TiravelEntryPointsConfig {
  bool inlineRewriteEnabled = false;     // "inlineRewriteEnabled", required
  bool inlineQuickReplyEnabled = false;  // "inlineQuickReplyEnabled", required

  friend bool operator==(const TiravelEntryPointsConfig&, const TiravelEntryPointsConfig&) = default;
};

struct TiravelSettings {
  bool isTiravelEnabled = false;               // "tiravelEnabled", required
  TiravelStatus status;                        // "status", required
  TiravelEntryPointsConfig entryPointsConfig;  // "entryPointsConfig", required

  friend bool operator==(const TiravelSettings&, const TiravelSettings&) = default;
};

// The body of a change of the generative-assistant settings; both keys are always written.
struct TiravelSettingsUpdate {
  bool isTiravelEnabled = false;               // "tiravelEnabled"
  TiravelEntryPointsConfig entryPointsConfig;  // "entryPointsConfig"

  friend bool operator==(const TiravelSettingsUpdate&, const TiravelSettingsUpdate&) = default;
};

struct SuggestionBundlesSettings {
  // Whether full-sentence correctness rewrites are offered: an open text value.
  struct CorrectnessFSRStatus {
    std::string rawValue;

    [[nodiscard]] static const CorrectnessFSRStatus& enabled();         // "ENABLED"
    [[nodiscard]] static const CorrectnessFSRStatus& optedOutByUser();  // "OPTED_OUT_BY_USER"
    [[nodiscard]] static const CorrectnessFSRStatus& notAvailable();    // "NOT_AVAILABLE"

    friend bool operator==(const CorrectnessFSRStatus&, const CorrectnessFSRStatus&) = default;
  };

  CorrectnessFSRStatus correctnessFullSentenceRewrites;  // "correctnessFullSentenceRewrites", required

  friend bool operator==(const SuggestionBundlesSettings&, const SuggestionBundlesSettings&) = default;
};

struct SuggestionBundlesSettingsUpdate {
  // What the client asks for: a closed set.
  enum class CorrectnessFSRUpdate {
    enabled,   // "ENABLED"
    optedOut,  // "OPTED_OUT_BY_USER"
  };

  // "correctnessFullSentenceRewrites", written only when present.
  std::optional<CorrectnessFSRUpdate> correctnessFullSentenceRewrites;

  friend bool operator==(const SuggestionBundlesSettingsUpdate&, const SuggestionBundlesSettingsUpdate&) = default;
};

[[nodiscard]] std::string rawValue(SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate update);
// The case of that text; none for any other.
[[nodiscard]] std::optional<SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate> correctnessFSRUpdateFromRawValue(
    std::string_view rawValue);

void to_json(nlohmann::json& json, const DialectSettings& value);
void from_json(const nlohmann::json& json, DialectSettings& value);
void to_json(nlohmann::json& json, const TiravelStatus& value);
void from_json(const nlohmann::json& json, TiravelStatus& value);
void to_json(nlohmann::json& json, const TiravelEntryPointsConfig& value);
void from_json(const nlohmann::json& json, TiravelEntryPointsConfig& value);
void to_json(nlohmann::json& json, const TiravelSettings& value);
void from_json(const nlohmann::json& json, TiravelSettings& value);
void to_json(nlohmann::json& json, const TiravelSettingsUpdate& value);
void to_json(nlohmann::json& json, const SuggestionBundlesSettings::CorrectnessFSRStatus& value);
void from_json(const nlohmann::json& json, SuggestionBundlesSettings::CorrectnessFSRStatus& value);
void to_json(nlohmann::json& json, const SuggestionBundlesSettings& value);
void from_json(const nlohmann::json& json, SuggestionBundlesSettings& value);
void to_json(nlohmann::json& json, SuggestionBundlesSettingsUpdate::CorrectnessFSRUpdate value);
void to_json(nlohmann::json& json, const SuggestionBundlesSettingsUpdate& value);

}  // namespace lx::services
