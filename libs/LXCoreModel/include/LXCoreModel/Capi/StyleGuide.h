#pragma once

// Style guides: an organisation's named sets of house rules (StyleGuide, StyleGuideList),
// and one rule of a guide (StyleGuideRule) with the key the rules are sorted by.
//
// Guarantees:
// - Plain values; equality compares every field.
// - StyleGuide JSON: {"id", "name", "numberOfVocraRules", "aggregateViews",
//   "percentAccepted", "isActivated", "isDefault", "isAllowedDomainsEnabled", "createdAt",
//   "updatedAt"}, every key required and written. The two dates follow the date rule of the
//   decoder or encoder in use; the service's texts read only with StyleGuide::decoder().
//   "percentAccepted" is a 32-bit float: a number beyond its range fails with dataCorrupted.
// - StyleGuideList JSON: {"styleGuides": [...]}, strict: one bad guide fails the list.
// - StyleGuideRule JSON: {"id", "styleGuide", "description", "sources", "hasTarget",
//   "target"?, "sample", "accepted", "ignored", "looked"}; "target" is none when missing or
//   null and written only when present.
// - dateFormatter() and decoder() are made once, on first use, safely from any thread;
//   setDecoder() replaces the shared decoder for the calls that begin after it.
//
//   auto decoder = StyleGuide::decoder();
//   auto list = StyleGuideList::decode(decoder.parse(body).get(), decoder);
//   std::ranges::sort(rules);     // by sortingKey()

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Date.h"
#include "Foundation/DateFormatter.h"
#include "LXCoreModel/JSONDecoder.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

struct StyleGuide {
  std::string id;                         // "id"
  std::string name;                       // "name"
  std::int64_t numberOfVocraRules = 0;    // "numberOfVocraRules": brand-style rules in the guide
  std::int64_t aggregateViews = 0;        // "aggregateViews"
  float percentAccepted = 0;              // "percentAccepted"
  bool isActivated = false;               // "isActivated"
  bool isDefault = false;                 // "isDefault"
  bool isAllowedDomainsEnabled = false;   // "isAllowedDomainsEnabled"
  platform::foundation::Date createdAt = platform::foundation::Date::fromTimeIntervalSinceReferenceDate(0);  // "createdAt"
  platform::foundation::Date updatedAt = platform::foundation::Date::fromTimeIntervalSinceReferenceDate(0);  // "updatedAt"

  StyleGuide() = default;
  StyleGuide(std::string id, std::string name, std::int64_t numberOfVocraRules, std::int64_t aggregateViews,
             float percentAccepted, bool isActivated, bool isDefault, bool isAllowedDomainsEnabled,
             platform::foundation::Date createdAt, platform::foundation::Date updatedAt)
      : id(std::move(id)),
        name(std::move(name)),
        numberOfVocraRules(numberOfVocraRules),
        aggregateViews(aggregateViews),
        percentAccepted(percentAccepted),
        isActivated(isActivated),
        isDefault(isDefault),
        isAllowedDomainsEnabled(isAllowedDomainsEnabled),
        createdAt(createdAt),
        updatedAt(updatedAt) {}

  // "yyyy-MM-dd'T'HH:mm:ss.SSSZ", ISO 8601 calendar, locale "en_US_POSIX", time zone UTC.
  [[nodiscard]] static const platform::foundation::DateFormatter& dateFormatter();
  // The shared decoder of the service's answers; its date rule is formatted by dateFormatter().
  [[nodiscard]] static JSONDecoder decoder();
  static void setDecoder(JSONDecoder decoder);

  [[nodiscard]] static foundation::Result<StyleGuide> decode(const nlohmann::json& json,
                                                             const JSONDecoder& decoder = {});
  [[nodiscard]] nlohmann::json encode(const JSONDateRule& dateRule = {}) const;
  friend bool operator==(const StyleGuide&, const StyleGuide&) = default;
};

struct StyleGuideList {
  std::vector<StyleGuide> styleGuides;  // "styleGuides"

  StyleGuideList() = default;
  explicit StyleGuideList(std::vector<StyleGuide> styleGuides) : styleGuides(std::move(styleGuides)) {}

  [[nodiscard]] static foundation::Result<StyleGuideList> decode(const nlohmann::json& json,
                                                                 const JSONDecoder& decoder = {});
  [[nodiscard]] nlohmann::json encode(const JSONDateRule& dateRule = {}) const;
  friend bool operator==(const StyleGuideList&, const StyleGuideList&) = default;
};

struct StyleGuideRule {
  std::string id;                     // "id"
  std::string styleGuideID;           // "styleGuide": the owning guide's id
  std::string description;            // "description"
  std::vector<std::string> sources;   // "sources": the terms the rule replaces
  bool hasTarget = false;             // "hasTarget"
  std::optional<std::string> target;  // "target": the preferred term
  bool isSample = false;              // "sample"
  std::int64_t accepted = 0;          // "accepted"
  std::int64_t ignored = 0;           // "ignored"
  std::int64_t looked = 0;            // "looked"

  StyleGuideRule() = default;
  StyleGuideRule(std::string id, std::string styleGuideID, std::string description, std::vector<std::string> sources,
                 bool hasTarget, std::optional<std::string> target, bool isSample, std::int64_t accepted,
                 std::int64_t ignored, std::int64_t looked)
      : id(std::move(id)),
        styleGuideID(std::move(styleGuideID)),
        description(std::move(description)),
        sources(std::move(sources)),
        hasTarget(hasTarget),
        target(std::move(target)),
        isSample(isSample),
        accepted(accepted),
        ignored(ignored),
        looked(looked) {}

  // The first source; without sources the target; without either the description.
  //   sources ["b", "a"] -> "b";   sources [], target none, description "d" -> "d"
  [[nodiscard]] const std::string& sortingKey() const;

  [[nodiscard]] static foundation::Result<StyleGuideRule> decode(const nlohmann::json& json);
  // A JSON array of rules (the rules answer), strict: one bad rule fails it with its index.
  [[nodiscard]] static foundation::Result<std::vector<StyleGuideRule>> decodeList(const nlohmann::json& json);
  friend bool operator==(const StyleGuideRule&, const StyleGuideRule&) = default;

  // By sortingKey(), compared as text (Unicode scalar order, so upper-case ASCII letters
  // come before lower-case ones). Rules with equal keys are neither less nor greater.
  friend bool operator<(const StyleGuideRule& a, const StyleGuideRule& b) { return a.sortingKey() < b.sortingKey(); }
  friend bool operator>(const StyleGuideRule& a, const StyleGuideRule& b) { return b < a; }
  friend bool operator<=(const StyleGuideRule& a, const StyleGuideRule& b) { return !(b < a); }
  friend bool operator>=(const StyleGuideRule& a, const StyleGuideRule& b) { return !(a < b); }
};

void to_json(nlohmann::json& json, const StyleGuideRule& rule);

}  // namespace lx::coremodel
