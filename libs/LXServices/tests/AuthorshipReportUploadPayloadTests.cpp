#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "LXServices/Services/Authorship/AuthorshipRemoteSettings.h"
#include "LXServices/Services/Authorship/AuthorshipReportUploadPayload.h"
#include "support/JSONDecodingTesting.h"

namespace lx::services {
namespace {

using Payload = AuthorshipReportUploadPayload;
using delta::IndexOffset;

nlohmann::json encoded(const Payload& payload) {
  const auto body = encodeUploadBody(payload);
  EXPECT_TRUE(body.isSuccess()) << body.error()->sanitizedDescription();
  if (!body.isSuccess()) return nullptr;
  return nlohmann::json::parse(body.get().begin(), body.get().end());
}

TEST(AuthorshipReportUploadPayloadTests, APayloadMadeWithoutListsOrStoreHasEmptyListsAndNoStoreKey) {
  EXPECT_EQ(encoded(Payload{.documentID = "doc-1", .title = "Title"}),
            nlohmann::json::parse(R"({"documentId": "doc-1", "title": "Title", "chars": [], "deltaEdits": []})"));
  EXPECT_EQ(encoded(Payload{.documentID = "d", .title = "", .sourcedContentStore = Payload::SourcedContentStore{}}),
            nlohmann::json::parse(
                R"({"documentId": "d", "title": "", "chars": [], "deltaEdits": [], "sourcedContentStore": {"data": []}})"));
}

TEST(AuthorshipReportUploadPayloadTests, EveryFieldIsWrittenUnderItsKeyAndAbsentOptionalsLeaveTheirKeysOut) {
  delta::Delta change;
  change.retain(IndexOffset(2));
  change.insert(u"h\u00e9\n");
  Payload payload{.documentID = "doc-7", .title = "Caf\xC3\xA9 \"notes\""};
  payload.chars = {
      {.character = "h", .timestamp = 1700000000123, .isSelfAuthored = true},
      {.character = "\xF0\x9F\x99\x82", .timestamp = -1, .isSelfAuthored = false, .sourceContentID = "src-1"},
  };
  payload.deltaEdits = {
      {.delta = change, .timestamp = 1700000000456, .isSelfAuthored = true},
      {.delta = delta::Delta::withDelete(IndexOffset(1)),
       .timestamp = std::numeric_limits<std::int64_t>::max(),
       .isSelfAuthored = false,
       .sourceContentID = "src-1",
       .clientInfo = Payload::ClientInfo{.clientName = "Notes", .version = "14.2"}},
  };
  payload.sourcedContentStore = Payload::SourcedContentStore{{
      {.id = "src-1",
       .url = "https://example.com/a?b=1",
       .sourceName = "Example",
       .text = "hi",
       .timestamps = {10, 20},
       .isSelfAuthoredTags = {false, true},
       .originalSourceContentIDs = {std::nullopt, "orig-1"},
       .prompt = "Say hi"},
      {.id = "src-2", .url = "", .sourceName = "Empty", .text = ""},
  }};

  EXPECT_EQ(encoded(payload), nlohmann::json::parse(R"({
    "documentId": "doc-7",
    "title": "Café \"notes\"",
    "chars": [
      {"character": "h", "timestamp": 1700000000123, "isSelfAuthored": true},
      {"character": "🙂", "timestamp": -1, "isSelfAuthored": false, "sourceContentId": "src-1"}
    ],
    "deltaEdits": [
      {"delta": {"ops": [{"retain": 2}, {"insert": "hé\n"}]}, "timestamp": 1700000000456, "isSelfAuthored": true},
      {"delta": {"ops": [{"delete": 1}]}, "timestamp": 9223372036854775807, "isSelfAuthored": false,
       "sourceContentId": "src-1", "clientInfo": {"clientName": "Notes", "version": "14.2"}}
    ],
    "sourcedContentStore": {"data": [
      {"id": "src-1", "url": "https://example.com/a?b=1", "sourceName": "Example", "text": "hi",
       "timestamps": [10, 20], "isSelfAuthoredTags": [false, true], "originalSourceContentIds": [null, "orig-1"],
       "prompt": "Say hi"},
      {"id": "src-2", "url": "", "sourceName": "Empty", "text": "", "timestamps": [], "isSelfAuthoredTags": [],
       "originalSourceContentIds": []}
    ]}
  })"));
}

TEST(AuthorshipReportUploadPayloadTests, TheBodyIsCompactJSONAndTimestampsStayExactIntegers) {
  Payload payload{.documentID = "d", .title = "t"};
  payload.chars.push_back({.character = "x", .timestamp = 9007199254740993, .isSelfAuthored = true});  // 2^53 + 1
  const auto body = encodeUploadBody(payload);
  ASSERT_TRUE(body.isSuccess());
  const std::string text(body.get().begin(), body.get().end());
  EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"timestamp\":9007199254740993"), std::string::npos) << text;
}

TEST(AuthorshipReportUploadPayloadTests, TextThatJSONCannotHoldFailsWithAnEncodingErrorThatQuotesNoText) {
  struct Case {
    const char* name;
    Payload payload;
  };
  const std::string secret = "private words \xFF";
  Payload badChar{.documentID = "d", .title = "t"};
  badChar.chars.push_back({.character = secret, .timestamp = 1, .isSelfAuthored = true});
  Payload badSource{.documentID = "d", .title = "t"};
  badSource.sourcedContentStore = Payload::SourcedContentStore{{{.id = "s", .url = "u", .sourceName = "n", .text = secret}}};
  Payload badDelta{.documentID = "d", .title = "t"};
  badDelta.deltaEdits.push_back({.delta = delta::Delta::withInsert(u"private words \xD800"), .timestamp = 1});
  const std::vector<Case> cases = {
      {"a title", Payload{.documentID = "d", .title = secret}},
      {"a character", badChar},
      {"a source's text", badSource},
      {"an edit with a lone surrogate", badDelta},
  };
  for (const auto& c : cases) {
    const auto body = encodeUploadBody(c.payload);
    ASSERT_TRUE(body.isFailure()) << c.name;
    EXPECT_TRUE(body.error()->is<foundation::EncodingError>()) << c.name;
    EXPECT_EQ(body.error()->sanitizedDescription().find("private"), std::string::npos) << c.name;
    EXPECT_EQ(std::string(body.error()->what()).find("private"), std::string::npos) << c.name;
  }
}

TEST(AuthorshipReportUploadPayloadTests, RemoteSettingsNeedABooleanIsAvailable) {
  const auto decoded = testing::decodeText<AuthorshipRemoteSettings>(R"({"isAvailable": true, "extra": [1]})");
  ASSERT_TRUE(decoded.isSuccess());
  EXPECT_EQ(decoded.get(), AuthorshipRemoteSettings{true});
  EXPECT_NE(decoded.get(), AuthorshipRemoteSettings{false});

  const std::vector<std::pair<std::string_view, std::string>> failures = {
      {R"({})", "keyNotFound isAvailable"},
      {R"({"isAvailable": null})", "valueNotFound isAvailable"},
      {R"({"isAvailable": "true"})", "typeMismatch isAvailable"},
      {R"({"isAvailable": 1})", "typeMismatch isAvailable"},
      {R"([true])", "typeMismatch "},
  };
  for (const auto& [text, failure] : failures) {
    EXPECT_EQ(testing::decodingFailureOf<AuthorshipRemoteSettings>(text), failure) << text;
  }
}

}  // namespace
}  // namespace lx::services
