#pragma once

// JSON objects of the checking service's alert messages for the alert record tests, and a
// look at the decoding errors they give.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/Foundation/Error.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXFoundation/Tasks/Result.h"

namespace lx::coremodel::testing {

// A visible alert with every member set. The texts hold an astral emoji and a combining
// mark, so UTF-16 and UTF-8 lengths differ.
inline nlohmann::json visibleAlertJSON() {
  return nlohmann::json::parse(R"({
    "id": 42,
    "rev": 7,
    "begin": 10,
    "end": 17,
    "highlightBegin": 11,
    "highlightEnd": 16,
    "text": " te\ud83d\ude00x ",
    "highlightText": "te\ud83d\ude00x",
    "group": "Spelling",
    "title": "Correct your spelling",
    "details": "details",
    "examples": "examples",
    "todo": "Replace the word",
    "explanation": "<p>One.</p><p>Two.</p>",
    "transforms": ["t1", "t2"],
    "replacements": ["text", "caf\u0065\u0301"],
    "free": true,
    "extra_properties": {"priority": "3", "emoji": "\ud83d\udc4d", "full_sentence_rewrite": "false"},
    "cardLayout": {"group": "Spelling", "outcome": "Correctness", "userMuteCategory": "spelling"},
    "pname": "Spelling/Misspelled/General",
    "transformJson": {"context": {"s": 10, "e": 17}, "highlights": [{"s": 1, "e": 6, "type": "main"}],
                      "alternatives": [{"ops": [{"retain": 1}, {"insert": "text"}]},
                                       {"ops": [{"retain": 1}, {"insert": {"image": "https://example.com/a.png"}}]}]},
    "muted": "NOT_MUTED",
    "inline": "inline",
    "category": "Misspelled",
    "categoryHuman": "Spelling",
    "minicardTitle": "<b>Fix</b> it",
    "docId": "doc-1",
    "updateContextInfoId": 99,
    "hidden": false,
    "someFutureKey": {"nested": [1, 2, 3]}
  })");
}

// A hidden alert with every member set.
inline nlohmann::json hiddenAlertJSON() {
  return nlohmann::json::parse(R"({
    "id": 5,
    "rev": 2,
    "begin": 0,
    "end": 4,
    "highlightBegin": 0,
    "highlightEnd": 4,
    "text": "Ther",
    "highlightText": "Ther",
    "group": "Punctuation",
    "title": "Premium suggestion",
    "minicardTitle": "<i>Locked</i>",
    "replacements": ["There"],
    "cardLayout": {"group": "Clarity"},
    "pname": "Style/PassiveVoice/Simple",
    "categoryHuman": "Clarity",
    "muted": "MUTED_BY_USER",
    "inline": "not_inline",
    "transformJson": {"context": {"s": 0, "e": 4}, "highlights": [{"s": 0, "e": 4, "type": "main"}]},
    "extra_properties": {"occasional_promotion": "locked"},
    "hidden": true
  })");
}

// The DecodingError of a failed result; none for a success or another error.
template <class T>
std::optional<foundation::DecodingError> decodingError(const foundation::Result<T>& result) {
  if (result.isSuccess()) return std::nullopt;
  const auto* decoding = result.error()->template as<foundation::DecodingError>();
  if (decoding == nullptr) return std::nullopt;
  return *decoding;
}

}  // namespace lx::coremodel::testing
