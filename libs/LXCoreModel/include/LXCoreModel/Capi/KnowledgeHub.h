#pragma once

// The material that comes with a suggestion about a knowledge-hub term: related materials,
// point people with their ways of being reached, and how the term's highlight is rendered.
//
// Guarantees:
// - Decoded only, never encoded. Keys are read in field order; the first failing member
//   decides the error (keyNotFound for a missing required key, valueNotFound for null in
//   one, typeMismatch for a wrong kind of value, dataCorrupted for an invalid URL), with the
//   member's coding path. For optional members an absent key and null are alike; unknown
//   keys are ignored.
// - "iconUrl" and "avatarUrl" must hold a valid URL (an RFC 3986 reference, not empty) of
//   any scheme; "link" is kept as text and not parsed. Whoever opens or fetches these must
//   check the scheme.
// - Equality and hashing cover every field in order; an absent URL or job title differs from
//   every present one.
//
//   auto person = KnowledgeHubPointPerson::decode(nlohmann::json::parse(
//       R"({"firstName":"Ada","lastName":"Byron","communicationMethods":[]})"));

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/URL.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel {

// A titled link to material about the term, with an optional icon.
struct KnowledgeHubRelatedMaterial {
  [[nodiscard]] static foundation::Result<KnowledgeHubRelatedMaterial> decode(const nlohmann::json& json);

  friend bool operator==(const KnowledgeHubRelatedMaterial&, const KnowledgeHubRelatedMaterial&) = default;

  std::optional<platform::foundation::URL> iconURL;  // "iconUrl"
  std::string title;                                 // "title"
  std::string link;                                  // "link"
};

// One way of reaching a point person: a titled link with an optional icon.
struct KnowledgeHubCommunicationMethod {
  [[nodiscard]] static foundation::Result<KnowledgeHubCommunicationMethod> decode(const nlohmann::json& json);

  friend bool operator==(const KnowledgeHubCommunicationMethod&, const KnowledgeHubCommunicationMethod&) = default;

  std::optional<platform::foundation::URL> iconURL;  // "iconUrl"
  std::string title;                                 // "title"
  std::string link;                                  // "link"
};

// A person named for the term.
struct KnowledgeHubPointPerson {
  // "communicationMethods" must be a JSON array (possibly empty), not a text holding one.
  [[nodiscard]] static foundation::Result<KnowledgeHubPointPerson> decode(const nlohmann::json& json);

  friend bool operator==(const KnowledgeHubPointPerson&, const KnowledgeHubPointPerson&) = default;

  std::string firstName;                                              // "firstName"
  std::string lastName;                                               // "lastName"
  std::optional<std::string> jobTitle;                                // "jobTitle"
  std::optional<platform::foundation::URL> avatarURL;                 // "avatarUrl"
  std::vector<KnowledgeHubCommunicationMethod> communicationMethods;  // "communicationMethods"
};

// How the highlight of a suggestion is rendered. No JSON form of its own.
enum class HighlightRendered {
  local,   // "local"
  always,  // "always"
};

[[nodiscard]] std::string_view rawValue(HighlightRendered value);
// The case of exactly that text (case-sensitive); none for any other text.
[[nodiscard]] std::optional<HighlightRendered> highlightRenderedFromRawValue(std::string_view rawValue);

[[nodiscard]] std::size_t hashValue(const KnowledgeHubRelatedMaterial& material);
[[nodiscard]] std::size_t hashValue(const KnowledgeHubCommunicationMethod& method);
[[nodiscard]] std::size_t hashValue(const KnowledgeHubPointPerson& person);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::KnowledgeHubRelatedMaterial> {
  std::size_t operator()(const lx::coremodel::KnowledgeHubRelatedMaterial& value) const noexcept {
    return lx::coremodel::hashValue(value);
  }
};

template <>
struct std::hash<lx::coremodel::KnowledgeHubCommunicationMethod> {
  std::size_t operator()(const lx::coremodel::KnowledgeHubCommunicationMethod& value) const noexcept {
    return lx::coremodel::hashValue(value);
  }
};

template <>
struct std::hash<lx::coremodel::KnowledgeHubPointPerson> {
  std::size_t operator()(const lx::coremodel::KnowledgeHubPointPerson& value) const noexcept {
    return lx::coremodel::hashValue(value);
  }
};
