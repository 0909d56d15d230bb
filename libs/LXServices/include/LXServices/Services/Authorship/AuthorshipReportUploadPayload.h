#pragma once

// The record of one tracked document that an authorship report is generated from: every
// character with its time and origin, every recorded edit, and the sources of pasted or
// generated text.
//
// Guarantees:
// - Values: copies own their texts and lists. Every timestamp counts milliseconds since
//   1970-01-01T00:00:00Z.
// - encodeUploadBody writes the upload's JSON: the keys below (identifier fields end in "Id"
//   and "Ids" on the wire), an absent optional field leaves its key out, and an absent
//   element of originalSourceContentIDs is written as null in its list.
// - The payload holds the user's text: nothing here logs it, and an encoding failure says
//   where it failed, never what the text was.
//
//   AuthorshipReportUploadPayload payload{.documentID = "doc-1", .title = "Notes"};
//   payload.chars.push_back({.character = "a", .timestamp = 1700000000000, .isSelfAuthored = true});

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Data.h"
#include "LXFoundation/Tasks/Result.h"
#include "RichDelta/Delta.h"

namespace lx::services {

struct AuthorshipReportUploadPayload {
  // The application in which an edit was made.
  struct ClientInfo {
    std::string clientName;  // "clientName"
    std::string version;     // "version"
  };

  // One character of the tracked text.
  struct Char {
    std::string character;                         // "character": the character, UTF-8
    std::int64_t timestamp = 0;                    // "timestamp"
    bool isSelfAuthored = false;                   // "isSelfAuthored": the user wrote it
    std::optional<std::string> sourceContentID{};  // "sourceContentId": the SourcedContent's id
  };

  // One recorded edit of the document.
  struct DeltaEdit {
    delta::Delta delta;                            // "delta": {"ops": [...]}
    std::int64_t timestamp = 0;                    // "timestamp"
    bool isSelfAuthored = false;                   // "isSelfAuthored"
    std::optional<std::string> sourceContentID{};  // "sourceContentId"
    std::optional<ClientInfo> clientInfo{};        // "clientInfo": set where the application was recorded
  };

  // One source of pasted or generated text.
  struct SourcedContent {
    std::string id;                                              // "id"
    std::string url;                                             // "url"
    std::string sourceName;                                      // "sourceName"
    std::string text;                                            // "text"
    std::vector<std::int64_t> timestamps{};                      // "timestamps"
    std::vector<bool> isSelfAuthoredTags{};                      // "isSelfAuthoredTags"
    std::vector<std::optional<std::string>> originalSourceContentIDs{};  // "originalSourceContentIds"
    std::optional<std::string> prompt{};                         // "prompt": for generated content
  };

  // The sources; a present store without sources is written as {"data": []}.
  struct SourcedContentStore {
    std::vector<SourcedContent> data{};  // "data"
  };

  std::string documentID;                                  // "documentId"
  std::string title;                                       // "title"
  std::vector<Char> chars{};                               // "chars"
  std::vector<DeltaEdit> deltaEdits{};                     // "deltaEdits"
  std::optional<SourcedContentStore> sourcedContentStore{};  // "sourcedContentStore"
};

// The payload as compact JSON in UTF-8. Fails with EncodingError::invalidValue when a text is
// not UTF-8 or a delta holds an unpaired surrogate.
// A document of 100,000 characters and 5,000 edits encodes in about a quarter of a second,
// with about eight times the body's size in transient memory (bench/AuthorshipUploadBench).
[[nodiscard]] foundation::Result<platform::foundation::Data> encodeUploadBody(
    const AuthorshipReportUploadPayload& payload);

}  // namespace lx::services
