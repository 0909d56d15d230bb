#include "LXCoreModel/Capi/Snippets.h"

#include <nlohmann/json.hpp>

#include "JSONMembers.h"
#include "RichDelta/DeltaCoding.h"

namespace lx::coremodel {

using foundation::Result;
using SnippetHierarchy = Snippet::SnippetHierarchy;

namespace {

using delta::detail::hashCombine;

std::size_t hashOptional(std::size_t seed, const std::optional<std::string>& text) {
  seed = hashCombine(seed, text ? 1 : 0);
  if (text) seed = hashCombine(seed, std::hash<std::string>{}(*text));
  return seed;
}

}  // namespace

std::string rawValue(SnippetHierarchy hierarchy) {
  return hierarchy == SnippetHierarchy::global ? "GLOBAL" : "PERSONAL";
}

std::optional<SnippetHierarchy> snippetHierarchyFromRawValue(std::string_view rawValue) {
  if (rawValue == "GLOBAL") return SnippetHierarchy::global;
  if (rawValue == "PERSONAL") return SnippetHierarchy::personal;
  return std::nullopt;
}

Result<SnippetHierarchy> decodeSnippetHierarchy(const nlohmann::json& json) {
  if (!json.is_string()) return detail::typeMismatchError("String", json);
  if (auto hierarchy = snippetHierarchyFromRawValue(json.get_ref<const std::string&>())) return *hierarchy;
  return detail::dataCorruptedError("Cannot initialize SnippetHierarchy from invalid String value");
}

void to_json(nlohmann::json& json, SnippetHierarchy hierarchy) { json = rawValue(hierarchy); }

Result<Snippet> Snippet::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  Snippet snippet;
  snippet.id = LX_TRY(members.required<std::string>("id"));
  snippet.name = LX_TRY(members.required<std::string>("name"));
  snippet.content = LX_TRY(members.required<std::string>("content"));
  snippet.contentDelta = LX_TRY(members.required<delta::Delta>("contentDelta"));
  snippet.hierarchy = LX_TRY(members.required("hierarchy", &decodeSnippetHierarchy, "SnippetHierarchy"));
  return snippet;
}

Result<nlohmann::json> Snippet::encode() const {
  nlohmann::json json = nlohmann::json::object();
  json["id"] = id;
  json["name"] = name;
  json["content"] = content;
  json["contentDelta"] = LX_TRY(contentDelta.encode());
  json["hierarchy"] = hierarchy;
  return json;
}

Result<UserShortcuts> UserShortcuts::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  UserShortcuts shortcuts;
  shortcuts.snippetsTrigger = LX_TRY(members.optional<std::string>("snippetsTrigger"));
  shortcuts.createSnippetTrigger = LX_TRY(members.optional<std::string>("createSnippetTrigger"));
  return shortcuts;
}

void to_json(nlohmann::json& json, const UserShortcuts& shortcuts) {
  json = nlohmann::json::object();
  if (shortcuts.snippetsTrigger) json["snippetsTrigger"] = *shortcuts.snippetsTrigger;
  if (shortcuts.createSnippetTrigger) json["createSnippetTrigger"] = *shortcuts.createSnippetTrigger;
}

Result<SnippetsList> SnippetsList::decode(const nlohmann::json& json) {
  const auto members = LX_TRY(detail::ObjectMembers::make(json));
  SnippetsList list;
  list.isEnabled = LX_TRY(members.required<bool>("isEnabled"));
  list.snippets = LX_TRY(members.optional<std::vector<Snippet>>("snippets"));
  list.institutionName = LX_TRY(members.optional<std::string>("institutionName"));
  list.institutionLogo = LX_TRY(members.optional<std::string>("institutionLogo"));
  list.userShortcuts = LX_TRY(members.optional<UserShortcuts>("userShortcuts"));
  return list;
}

Result<nlohmann::json> SnippetsList::encode() const {
  nlohmann::json json = nlohmann::json::object();
  json["isEnabled"] = isEnabled;
  if (snippets) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& snippet : *snippets) list.push_back(LX_TRY(snippet.encode()));
    json["snippets"] = std::move(list);
  }
  if (institutionName) json["institutionName"] = *institutionName;
  if (institutionLogo) json["institutionLogo"] = *institutionLogo;
  if (userShortcuts) json["userShortcuts"] = *userShortcuts;
  return json;
}

std::size_t hashValue(const Snippet& snippet) {
  std::size_t seed = std::hash<std::string>{}(snippet.id);
  seed = hashCombine(seed, std::hash<std::string>{}(snippet.name));
  seed = hashCombine(seed, std::hash<std::string>{}(snippet.content));
  seed = hashCombine(seed, std::hash<delta::Delta>{}(snippet.contentDelta));
  return hashCombine(seed, static_cast<std::size_t>(snippet.hierarchy));
}

std::size_t hashValue(const UserShortcuts& shortcuts) {
  return hashOptional(hashOptional(0, shortcuts.snippetsTrigger), shortcuts.createSnippetTrigger);
}

std::size_t hashValue(const SnippetsList& list) {
  std::size_t seed = list.isEnabled ? 1 : 0;
  seed = hashCombine(seed, list.snippets ? 1 : 0);
  if (list.snippets) {
    seed = hashCombine(seed, list.snippets->size());
    for (const auto& snippet : *list.snippets) seed = hashCombine(seed, hashValue(snippet));
  }
  seed = hashOptional(seed, list.institutionName);
  seed = hashOptional(seed, list.institutionLogo);
  seed = hashCombine(seed, list.userShortcuts ? 1 : 0);
  if (list.userShortcuts) seed = hashCombine(seed, hashValue(*list.userShortcuts));
  return seed;
}

}  // namespace lx::coremodel
