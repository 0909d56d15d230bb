#pragma once

// Snippets: reusable pieces of text that the user or the user's organisation keeps on the
// service, and the list the service answers with (feature switch, snippets, organisation
// name and logo, the user's trigger texts).
//
// Guarantees:
// - Plain values; equality and hashing cover every field in order, the delta by its own
//   equality and hashing, an absent optional differing from any present value (an empty
//   UserShortcuts is not an absent one).
// - Snippet JSON: {"id", "name", "content", "contentDelta": {"ops": [...]}, "hierarchy"},
//   every key required and written. "hierarchy" is closed: "GLOBAL" or "PERSONAL" exactly;
//   any other text fails with dataCorrupted. A "contentDelta" that is no delta fails with the
//   delta's own error under the key.
// - SnippetsList JSON: {"isEnabled", "snippets"?, "institutionName"?, "institutionLogo"?,
//   "userShortcuts"?}; UserShortcuts JSON: {"snippetsTrigger"?, "createSnippetTrigger"?}.
//   Optionals are none when missing or null and written only when present. The snippet list
//   is strict: one snippet that fails fails the whole list. Unknown keys are ignored.
// - Writing fails only when a delta holds text that JSON cannot carry (an unpaired surrogate).
//
//   auto list = detail::decodeJSONText<SnippetsList>(responseBody);   // in the library
//   auto list = SnippetsList::decode(nlohmann::json::parse(body));     // elsewhere
//   list.get().snippets->front().hierarchy == Snippet::SnippetHierarchy::personal;

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Delta.h"

namespace lx::coremodel {

struct Snippet {
  enum class SnippetHierarchy {
    global,    // "GLOBAL": shared by the organisation
    personal,  // "PERSONAL": the user's own
  };

  std::string id;              // "id"
  std::string name;            // "name"
  std::string content;         // "content": the snippet as plain text
  delta::Delta contentDelta;   // "contentDelta": the snippet as a rich-text delta
  SnippetHierarchy hierarchy = SnippetHierarchy::global;  // "hierarchy"

  Snippet() = default;
  Snippet(std::string id, std::string name, std::string content, delta::Delta contentDelta,
          SnippetHierarchy hierarchy)
      : id(std::move(id)),
        name(std::move(name)),
        content(std::move(content)),
        contentDelta(std::move(contentDelta)),
        hierarchy(hierarchy) {}

  [[nodiscard]] static foundation::Result<Snippet> decode(const nlohmann::json& json);
  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
  friend bool operator==(const Snippet&, const Snippet&) = default;
};

[[nodiscard]] std::string rawValue(Snippet::SnippetHierarchy hierarchy);
// The case of that raw value (exact, case-sensitive); none for any other text.
[[nodiscard]] std::optional<Snippet::SnippetHierarchy> snippetHierarchyFromRawValue(std::string_view rawValue);
// typeMismatch for a value that is not a string, dataCorrupted for an unknown text.
[[nodiscard]] foundation::Result<Snippet::SnippetHierarchy> decodeSnippetHierarchy(const nlohmann::json& json);
void to_json(nlohmann::json& json, Snippet::SnippetHierarchy hierarchy);

struct UserShortcuts {
  std::optional<std::string> snippetsTrigger;       // "snippetsTrigger": opens the list
  std::optional<std::string> createSnippetTrigger;  // "createSnippetTrigger": creates a snippet

  UserShortcuts() = default;
  UserShortcuts(std::optional<std::string> snippetsTrigger, std::optional<std::string> createSnippetTrigger)
      : snippetsTrigger(std::move(snippetsTrigger)), createSnippetTrigger(std::move(createSnippetTrigger)) {}

  [[nodiscard]] static foundation::Result<UserShortcuts> decode(const nlohmann::json& json);
  friend bool operator==(const UserShortcuts&, const UserShortcuts&) = default;
};

void to_json(nlohmann::json& json, const UserShortcuts& shortcuts);

struct SnippetsList {
  bool isEnabled = false;                         // "isEnabled"
  std::optional<std::vector<Snippet>> snippets;   // "snippets"
  std::optional<std::string> institutionName;     // "institutionName"
  std::optional<std::string> institutionLogo;     // "institutionLogo"
  std::optional<UserShortcuts> userShortcuts;     // "userShortcuts"

  SnippetsList() = default;
  SnippetsList(bool isEnabled, std::optional<std::vector<Snippet>> snippets = std::nullopt,
               std::optional<std::string> institutionName = std::nullopt,
               std::optional<std::string> institutionLogo = std::nullopt,
               std::optional<UserShortcuts> userShortcuts = std::nullopt)
      : isEnabled(isEnabled),
        snippets(std::move(snippets)),
        institutionName(std::move(institutionName)),
        institutionLogo(std::move(institutionLogo)),
        userShortcuts(std::move(userShortcuts)) {}

  [[nodiscard]] static foundation::Result<SnippetsList> decode(const nlohmann::json& json);
  [[nodiscard]] foundation::Result<nlohmann::json> encode() const;
  friend bool operator==(const SnippetsList&, const SnippetsList&) = default;
};

// Every field in order; optionals with a presence mark first.
[[nodiscard]] std::size_t hashValue(const Snippet& snippet);
[[nodiscard]] std::size_t hashValue(const UserShortcuts& shortcuts);
[[nodiscard]] std::size_t hashValue(const SnippetsList& list);

}  // namespace lx::coremodel

template <>
struct std::hash<lx::coremodel::Snippet> {
  std::size_t operator()(const lx::coremodel::Snippet& value) const { return lx::coremodel::hashValue(value); }
};
template <>
struct std::hash<lx::coremodel::UserShortcuts> {
  std::size_t operator()(const lx::coremodel::UserShortcuts& value) const noexcept {
    return lx::coremodel::hashValue(value);
  }
};
template <>
struct std::hash<lx::coremodel::SnippetsList> {
  std::size_t operator()(const lx::coremodel::SnippetsList& value) const { return lx::coremodel::hashValue(value); }
};
