#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LXCoreApi/ChangesFlushController.h"

namespace lx::coreapi {
namespace {

using foundation::UTF16Offset;

Change insertion(std::u16string text) {
  const auto length = static_cast<std::int64_t>(text.size());
  return {ChangeType::add, UTF16Offset(0), std::move(text), UTF16Offset(length)};
}
Change deletion(std::u16string text) {
  const auto length = static_cast<std::int64_t>(text.size());
  return {ChangeType::delete_, UTF16Offset(0), std::move(text), UTF16Offset(length)};
}

struct FlushCase {
  const char* name;
  std::vector<Change> changes;
  bool force;
  bool byDefault;
  bool byDlp;
};

TEST(ChangesFlushControllerTests, DecidesLikeTheTable) {
  const std::vector<FlushCase> cases{
      {"nothing", {}, false, false, false},
      {"nothing, forced", {}, true, false, false},
      {"a letter", {insertion(u"a")}, false, false, false},
      {"a letter, forced", {insertion(u"a")}, true, true, true},
      {"an empty text, forced", {insertion(u"")}, true, true, true},
      {"two letters as two changes", {insertion(u"a"), insertion(u"b")}, false, true, true},
      {"space", {insertion(u" ")}, false, true, true},
      {"comma", {insertion(u",")}, false, true, true},
      {"question mark", {insertion(u"?")}, false, true, true},
      {"exclamation mark", {insertion(u"!")}, false, true, true},
      {"line feed", {insertion(u"\n")}, false, true, true},
      {"full stop", {insertion(u".")}, false, true, false},
      {"semicolon", {insertion(u";")}, false, false, true},
      {"tab", {insertion(u"\t")}, false, false, true},
      {"carriage return", {insertion(u"\r")}, false, false, true},
      {"CR LF is one character but no flush character", {insertion(u"\r\n")}, false, false, false},
      {"text ending in a comma", {insertion(u"ab,")}, false, false, false},
      {"deleted letter", {deletion(u"a")}, false, true, true},
      {"deleted emoji (two code units)", {deletion(u"\U0001F600")}, false, true, true},
      {"deleted letter with combining mark", {deletion(u"e\u0301")}, false, true, true},
      {"deleted flag (regional indicators)", {deletion(u"\U0001F1EB\U0001F1F7")}, false, true, true},
      {"deleted two letters", {deletion(u"ab")}, false, false, false},
      {"deleted space", {deletion(u" ")}, false, true, true},
      {"deleted semicolon and letter", {deletion(u";a")}, false, false, false},
      {"9 characters", {insertion(u"abcdefghi")}, false, false, false},
      {"10 characters", {insertion(u"abcdefghij")}, false, false, true},
      {"10 deleted characters", {deletion(u"abcdefghij")}, false, false, true},
      // Ten UTF-16 units but only five characters: no chunk.
      {"5 emoji", {insertion(u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600")}, false, false, false},
      {"10 emoji", {insertion(u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600")}, false, false, true},
      // Nine characters built of eighteen code units with combining marks.
      {"9 accented letters", {insertion(u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301")}, false, false, false},
  };
  const DefaultChangesFlushController byDefault;
  const DlpChangesFlushController byDlp;
  for (const FlushCase& row : cases) {
    EXPECT_EQ(byDefault.shouldFlush(row.changes, row.force), row.byDefault) << "default: " << row.name;
    EXPECT_EQ(byDlp.shouldFlush(row.changes, row.force), row.byDlp) << "DLP: " << row.name;
  }
}

TEST(ChangesFlushControllerTests, DelaysFollowTheFlushDecisionAndTheCurrentSendDelay) {
  DefaultChangesFlushController byDefault;
  EXPECT_EQ(byDefault.sendDelay(), 1.5);
  EXPECT_EQ(byDefault.flushDelay({insertion(u"a")}), 0);
  byDefault.setSendDelay(3);
  EXPECT_EQ(byDefault.flushDelay({insertion(u"a")}), 0);

  DlpChangesFlushController byDlp;
  EXPECT_EQ(byDlp.sendDelay(), 4.0);
  EXPECT_EQ(byDlp.flushDelay({insertion(u"a")}), 4.0);
  EXPECT_EQ(byDlp.flushDelay({}), 4.0);
  EXPECT_EQ(byDlp.flushDelay({insertion(u";")}), 0);
  EXPECT_EQ(byDlp.flushDelay({insertion(u"a"), insertion(u"b")}), 0);
  byDlp.setSendDelay(0.5);
  EXPECT_EQ(byDlp.flushDelay({insertion(u"a")}), 0.5);

  // Both are usable through either interface.
  const RevisionFlushStrategy& strategy = byDlp;
  const ChangesFlushController& controller = byDlp;
  EXPECT_EQ(strategy.sendDelay(), 0.5);
  EXPECT_TRUE(controller.shouldFlush({insertion(u"\t")}, false));
}

}  // namespace
}  // namespace lx::coreapi
