#include "LXCoreModel/Capi/KnowledgeHub.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "URLValue.h"

namespace lx::coremodel {

namespace {

using platform::foundation::URL;

void combine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashText(const std::string& text) { return std::hash<std::string>()(text); }

void combineOptionalURL(std::size_t& seed, const std::optional<URL>& url) {
  combine(seed, url ? 1 : 0);
  if (url) combine(seed, std::hash<URL>()(*url));
}

// Related materials and communication methods: "iconUrl", "title", "link".
template <class Record>
foundation::Result<Record> decodeLink(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Record record;
  record.iconURL = LX_TRY(members.optional("iconUrl", &detail::decodeURLValue));
  record.title = LX_TRY(members.required<std::string>("title"));
  record.link = LX_TRY(members.required<std::string>("link"));
  return record;
}

template <class Record>
std::size_t hashLink(const Record& record) {
  std::size_t seed = 0;
  combineOptionalURL(seed, record.iconURL);
  combine(seed, hashText(record.title));
  combine(seed, hashText(record.link));
  return seed;
}

}  // namespace

foundation::Result<KnowledgeHubRelatedMaterial> KnowledgeHubRelatedMaterial::decode(const nlohmann::json& json) {
  return decodeLink<KnowledgeHubRelatedMaterial>(json);
}

foundation::Result<KnowledgeHubCommunicationMethod> KnowledgeHubCommunicationMethod::decode(
    const nlohmann::json& json) {
  return decodeLink<KnowledgeHubCommunicationMethod>(json);
}

foundation::Result<KnowledgeHubPointPerson> KnowledgeHubPointPerson::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  KnowledgeHubPointPerson person;
  person.firstName = LX_TRY(members.required<std::string>("firstName"));
  person.lastName = LX_TRY(members.required<std::string>("lastName"));
  person.jobTitle = LX_TRY(members.optional<std::string>("jobTitle"));
  person.avatarURL = LX_TRY(members.optional("avatarUrl", &detail::decodeURLValue));
  person.communicationMethods =
      LX_TRY(members.required<std::vector<KnowledgeHubCommunicationMethod>>("communicationMethods"));
  return person;
}

std::string_view rawValue(HighlightRendered value) {
  return value == HighlightRendered::local ? "local" : "always";
}

std::optional<HighlightRendered> highlightRenderedFromRawValue(std::string_view rawValue) {
  if (rawValue == "local") return HighlightRendered::local;
  if (rawValue == "always") return HighlightRendered::always;
  return std::nullopt;
}

std::size_t hashValue(const KnowledgeHubRelatedMaterial& material) { return hashLink(material); }

std::size_t hashValue(const KnowledgeHubCommunicationMethod& method) { return hashLink(method); }

std::size_t hashValue(const KnowledgeHubPointPerson& person) {
  std::size_t seed = hashText(person.firstName);
  combine(seed, hashText(person.lastName));
  combine(seed, person.jobTitle ? 1 : 0);
  if (person.jobTitle) combine(seed, hashText(*person.jobTitle));
  combineOptionalURL(seed, person.avatarURL);
  combine(seed, person.communicationMethods.size());
  for (const auto& method : person.communicationMethods) combine(seed, hashValue(method));
  return seed;
}

}  // namespace lx::coremodel
