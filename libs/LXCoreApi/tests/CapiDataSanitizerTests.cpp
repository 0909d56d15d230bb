#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreApi/CapiDataSanitizer.h"
#include "LXCoreModel/Capi/HiddenAlert.h"

namespace lx::coreapi {
namespace {

using foundation::UTF16Offset;

nlohmann::json alertJSON(bool hidden) {
  auto json = nlohmann::json::parse(R"({
    "id": 42, "rev": 7, "begin": 0, "end": 6, "highlightBegin": 0, "highlightEnd": 6,
    "text": "te\ud83d\ude00x\u0301", "highlightText": "te\ud83d\ude00x\u0301",
    "group": "Spelling", "title": "Correct your spelling", "details": "details", "examples": "examples",
    "explanation": "<p>One.</p>", "transforms": ["t1"], "replacements": ["text"], "free": true,
    "extra_properties": {"priority": "3"},
    "cardLayout": {"group": "Spelling", "outcome": "Correctness", "userMuteCategory": "spelling"},
    "pname": "Spelling/Misspelled/General",
    "transformJson": {"context": {"s": 0, "e": 6}, "highlights": [{"s": 0, "e": 6, "type": "main"}]},
    "muted": "NOT_MUTED", "inline": "inline", "category": "Misspelled", "categoryHuman": "Spelling",
    "minicardTitle": "<b>Fix</b>"
  })");
  json["hidden"] = hidden;
  return json;
}

// The null sanitizer is the identity: a DLP-free session must send and show exactly what it has.
TEST(NullDataSanitizerTests, OutgoingValuesLeaveUnchangedAndTheChangesetKeepsItsIdentity) {
  NullDataSanitizer sanitizer;
  auto changeset = std::make_shared<Changeset>(
      std::vector<Operation>{{Operation::Kind::insert, UTF16Offset(3), UTF16Offset(2), u"\U0001F600"}}, 4);
  EXPECT_EQ(sanitizer.sanitize(changeset).get(), changeset.get());

  const std::vector<TiravelActionArg> args{{"tone", "friendly \U0001F1EB\U0001F1F7"}, {"length", ""}};
  EXPECT_EQ(sanitizer.sanitize(args), args);
  EXPECT_EQ(sanitizer.unsanitize(args), args);
  const TiravelOuterContext outer{"Re: caf\u0065\u0301", {"Ann", "Bob"}, {"line 1\r\nline 2"}};
  EXPECT_EQ(sanitizer.sanitize(outer), outer);
  const SessionAndDocContext context{{{"title", "Plan"}, {"text", "a\r\nb"}, {"siblingIndex", 2}}};
  EXPECT_EQ(sanitizer.sanitize(context), context);

  for (const std::string text : {"", "john@example.com \U0001F600", "e\u0301\r\n\U0001F1FA\U0001F1F8"}) {
    EXPECT_EQ(sanitizer.sanitizeText(text), text);
    EXPECT_EQ(sanitizer.unsanitizeText(text), text);
  }
  const std::string json = R"({"text":"\ud83d\ude00","n":[1,2]})";
  EXPECT_EQ(sanitizer.sanitizeJsonString(json), json);
  EXPECT_EQ(sanitizer.unsanitizeJsonString(json), json);
}

TEST(NullDataSanitizerTests, IncomingResultsComeBackEqualAndContentIsUntouched) {
  NullDataSanitizer sanitizer;
  auto alert = coremodel::Alert::decode(alertJSON(false));
  ASSERT_TRUE(alert.isSuccess()) << alert.error()->sanitizedDescription();
  EXPECT_EQ(sanitizer.unsanitize(alert.get()), alert.get());
  auto hidden = coremodel::HiddenAlert::decode(alertJSON(true));
  ASSERT_TRUE(hidden.isSuccess()) << hidden.error()->sanitizedDescription();
  EXPECT_EQ(sanitizer.unsanitize(hidden.get()), hidden.get());

  const TiravelMessageResult result{{{"action", "tiravel:result"}, {"text", "Hi \U0001F44B"}}};
  EXPECT_EQ(sanitizer.unsanitize(result), result);
  const TiravelMessageSetContext setContext{{{"action", "tiravel:setContext"}, {"items", {1, 2}}}};
  EXPECT_EQ(sanitizer.unsanitize(setContext), setContext);

  Content content{{{"type", "column"}, {"children", {{{"type", "text"}, {"text", "secret"}}}}}};
  const Content before = content;
  sanitizer.unsanitize(content, 0.25);
  EXPECT_EQ(content, before);
  sanitizer.cleanup("any corpus");
}

}  // namespace
}  // namespace lx::coreapi
