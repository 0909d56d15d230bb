#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "AlertTestFixtures.h"
#include "LXCoreModel/Capi/Alert.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using testing::decodingError;
using testing::visibleAlertJSON;
using nlohmann::json;
using Offset = foundation::UTF16Offset;
using Path = std::vector<std::string>;
using Case = DecodingError::Case;

Alert decoded(const json& object) {
  auto alert = Alert::decode(object);
  EXPECT_TRUE(alert.isSuccess()) << (alert.isFailure() ? (*alert.error())->debugDescription() : "");
  return std::move(alert).get();
}

// The visible alert with `changes` merged in; a null in `changes` sets the member to null.
json with(json changes) {
  json object = visibleAlertJSON();
  for (auto& [key, value] : changes.items()) object[key] = value;
  return object;
}

json without(std::initializer_list<const char*> keys) {
  json object = visibleAlertJSON();
  for (const char* key : keys) object.erase(key);
  return object;
}

// ---- Alert.Inline

TEST(AlertTests, InlineIsClosedToItsTwoRawValues) {
  EXPECT_EQ(rawValue(Alert::Inline::inline_), "inline");
  EXPECT_EQ(rawValue(Alert::Inline::notInline), "not_inline");
  EXPECT_EQ(alertInlineFromRawValue("inline"), Alert::Inline::inline_);
  EXPECT_EQ(alertInlineFromRawValue("not_inline"), Alert::Inline::notInline);
  for (const char* text : {"INLINE", "Inline", "notInline", "not-inline", " inline", ""}) {
    EXPECT_FALSE(alertInlineFromRawValue(text)) << text;
  }
  EXPECT_EQ(decodeAlertInline(json("not_inline")).get(), Alert::Inline::notInline);
  EXPECT_EQ(decodingError(decodeAlertInline(json("INLINE")))->value(), Case::dataCorrupted);
  EXPECT_EQ(decodingError(decodeAlertInline(json(1)))->value(), Case::typeMismatch);
}

// ---- Decoding

TEST(AlertTests, DecodesEveryMemberOfTheServiceObject) {
  const Alert alert = decoded(visibleAlertJSON());
  EXPECT_EQ(alert.id, 42);
  EXPECT_EQ(alert.rev, 7);
  EXPECT_EQ(alert.begin, Offset(10));
  EXPECT_EQ(alert.end, Offset(17));
  EXPECT_EQ(alert.highlightBegin, Offset(11));
  EXPECT_EQ(alert.highlightEnd, Offset(16));
  EXPECT_EQ(alert.transformJSON.context.begin, Offset(10));
  ASSERT_TRUE(alert.transformJSON.alternatives);
  EXPECT_EQ(alert.transformJSON.alternatives->size(), 2u);
  EXPECT_EQ(alert.transformJSON.alternatives->at(1).length(), Offset(2));  // an embed counts one unit
  // UTF-16 text: the emoji is two units, so the text spans end - begin = 7 units.
  EXPECT_EQ(alert.text, u" te\U0001F600x ");
  EXPECT_EQ(alert.text.size(), 7u);
  EXPECT_EQ(alert.highlightText, u"te\U0001F600x");
  EXPECT_EQ(alert.group, "Spelling");
  EXPECT_EQ(alert.title, "Correct your spelling");
  EXPECT_EQ(alert.details, "details");
  EXPECT_EQ(alert.examples, "examples");
  EXPECT_EQ(alert.todo, "Replace the word");
  EXPECT_EQ(alert.explanation, "<p>One.</p><p>Two.</p>");
  EXPECT_EQ(alert.transforms, (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(alert.replacements, (std::vector<std::string>{"text", "cafe\u0301"}));
  EXPECT_TRUE(alert.free);
  EXPECT_EQ(alert.extraProperties.priority, 3);
  EXPECT_EQ(alert.extraProperties.fullSentenceRewrite, false);
  EXPECT_EQ(alert.cardLayout.userMuteCategory, "spelling");
  EXPECT_EQ(alert.pname, AlertPname::misspelledGeneral());
  EXPECT_EQ(alert.muted, MuteType::notMuted());
  EXPECT_EQ(alert.inline_, Alert::Inline::inline_);
  EXPECT_EQ(alert.category, "Misspelled");
  EXPECT_EQ(alert.categoryHuman, "Spelling");
  EXPECT_EQ(alert.minicardTitle, "<b>Fix</b> it");
  EXPECT_EQ(alert.docID, "doc-1");
  EXPECT_EQ(alert.updateContextInfoID, 99);
  EXPECT_FALSE(alert.hidden());
}

TEST(AlertTests, OptionalMembersMayBeAbsentOrNull) {
  const char* optionalKeys[] = {"todo", "transforms", "pname", "muted", "inline", "docId", "updateContextInfoId"};
  for (const bool asNull : {false, true}) {
    json object = visibleAlertJSON();
    for (const char* key : optionalKeys) {
      if (asNull) {
        object[key] = nullptr;
      } else {
        object.erase(key);
      }
    }
    const Alert alert = decoded(object);
    EXPECT_FALSE(alert.todo);
    EXPECT_TRUE(alert.transforms.empty());  // an empty list, not an error
    EXPECT_TRUE(alert.pname.components.empty());
    EXPECT_FALSE(alert.muted);
    EXPECT_FALSE(alert.inline_);
    EXPECT_FALSE(alert.isInline());
    EXPECT_FALSE(alert.docID);
    EXPECT_FALSE(alert.updateContextInfoID);
    // Without a point name every prefix predicate is false.
    EXPECT_FALSE(alert.isGeneralMisspelledAlert());
    EXPECT_FALSE(alert.isUnknownWordAlert());
    EXPECT_FALSE(alert.isMelporaRewrite());
    EXPECT_FALSE(alert.isHalvex());
    EXPECT_EQ(alert.rangeDescription(), "Alert  in range 10..<17");
  }
}

TEST(AlertTests, HiddenMemberDoesNotMakeAHiddenAlert) {
  EXPECT_FALSE(decoded(with({{"hidden", true}})).hidden());
}

TEST(AlertTests, BadRequiredMembersFailWithTheMembersError) {
  struct Row {
    json object;
    Case expected;
    Path path;
  };
  const Row rows[] = {
      {without({"id"}), Case::keyNotFound, {}},
      {with({{"rev", nullptr}}), Case::valueNotFound, {"rev"}},
      {with({{"begin", "10"}}), Case::typeMismatch, {"begin"}},
      {with({{"end", 16.5}}), Case::typeMismatch, {"end"}},
      {with({{"highlightEnd", 18446744073709551615ULL}}), Case::typeMismatch, {"highlightEnd"}},
      {without({"transformJson"}), Case::keyNotFound, {}},
      {with({{"transformJson", json::object({{"highlights", json::array()}})}}), Case::keyNotFound, {"transformJson"}},
      {with({{"text", 5}}), Case::typeMismatch, {"text"}},
      {with({{"explanation", nullptr}}), Case::valueNotFound, {"explanation"}},
      {with({{"transforms", "t1"}}), Case::typeMismatch, {"transforms"}},
      {with({{"transforms", json::array({"t1", 2})}}), Case::typeMismatch, {"transforms", "Index 1"}},
      {without({"replacements"}), Case::keyNotFound, {}},
      {with({{"free", "true"}}), Case::typeMismatch, {"free"}},
      {with({{"free", 1}}), Case::typeMismatch, {"free"}},
      {with({{"extra_properties", nullptr}}), Case::valueNotFound, {"extra_properties"}},
      // Priority is sent as a string; a JSON number fails inside the extra properties.
      {with({{"extra_properties", json::object({{"priority", 3}})}}), Case::typeMismatch,
       {"extra_properties", "priority"}},
      // A tone slider must be present when its key is, so null fails the whole alert.
      {with({{"extra_properties", json::object({{"tone_slider", nullptr}})}}), Case::valueNotFound,
       {"extra_properties", "tone_slider"}},
      {with({{"cardLayout", json::object()}}), Case::keyNotFound, {"cardLayout"}},
      {with({{"pname", 3}}), Case::typeMismatch, {"pname"}},
      {with({{"inline", "INLINE"}}), Case::dataCorrupted, {"inline"}},
      {with({{"inline", true}}), Case::typeMismatch, {"inline"}},
      {without({"category"}), Case::keyNotFound, {}},
      {with({{"minicardTitle", json::array()}}), Case::typeMismatch, {"minicardTitle"}},
      {with({{"todo", 1}}), Case::typeMismatch, {"todo"}},
      {with({{"docId", 1}}), Case::typeMismatch, {"docId"}},
      {with({{"updateContextInfoId", "99"}}), Case::typeMismatch, {"updateContextInfoId"}},
      {json::array(), Case::typeMismatch, {}},
      {json("alert"), Case::typeMismatch, {}},
  };
  for (const auto& row : rows) {
    const auto error = decodingError(Alert::decode(row.object));
    ASSERT_TRUE(error) << row.object.dump();
    EXPECT_EQ(error->value(), row.expected) << row.object.dump();
    EXPECT_EQ(error->context().codingPath, row.path) << row.object.dump();
  }
}

TEST(AlertTests, EveryRequiredKeyIsRequired) {
  const char* required[] = {"id",       "rev",         "begin",        "end",           "highlightBegin",
                            "highlightEnd", "transformJson", "text",    "highlightText", "group",
                            "title",    "details",     "examples",     "explanation",   "replacements",
                            "free",     "extra_properties", "cardLayout", "category",   "categoryHuman",
                            "minicardTitle"};
  for (const char* key : required) {
    const auto missing = decodingError(Alert::decode(without({key})));
    ASSERT_TRUE(missing) << key;
    EXPECT_EQ(missing->value(), Case::keyNotFound) << key;
    EXPECT_EQ(missing->subject(), key);
    const auto null = decodingError(Alert::decode(with({{key, nullptr}})));
    ASSERT_TRUE(null) << key;
    EXPECT_EQ(null->value(), Case::valueNotFound) << key;
    EXPECT_EQ(null->context().codingPath, Path{key});
  }
}

TEST(AlertTests, TheFirstBadMemberInFieldOrderDecides) {
  struct Row {
    json object;
    std::string named;  // the key the error names
  };
  const Row rows[] = {
      {without({"id", "category"}), "id"},
      {without({"category", "docId"}), "category"},
      // Fields, not keys, set the order: "transformJson" is read before "text" ...
      {with({{"text", 1}, {"transformJson", 1}}), "transformJson"},
      // ... and "extra_properties" and "cardLayout" before "pname" and "inline".
      {with({{"pname", 1}, {"extra_properties", 1}}), "extra_properties"},
      {with({{"inline", "x"}, {"cardLayout", 1}}), "cardLayout"},
      {with({{"category", 1}, {"inline", "x"}}), "inline"},
      // A bad "muted" is skipped, so the next bad member decides.
      {with({{"muted", 1}, {"categoryHuman", nullptr}}), "categoryHuman"},
  };
  for (const auto& row : rows) {
    const auto error = decodingError(Alert::decode(row.object));
    ASSERT_TRUE(error) << row.object.dump();
    const std::string named =
        error->value() == Case::keyNotFound ? error->subject() : error->context().codingPath.front();
    EXPECT_EQ(named, row.named) << row.object.dump();
  }
}

TEST(AlertTests, ABadMuteStateIsNoMuteState) {
  for (const json& muted : {json(1), json::object({{"state", "MUTED_BY_USER"}}), json::array({"MUTED_BY_USER"}),
                            json(true)}) {
    const Alert alert = decoded(with({{"muted", muted}}));
    EXPECT_FALSE(alert.muted) << muted.dump();
    EXPECT_FALSE(alert.isMuted());
    EXPECT_TRUE(alert.canBeMuted());  // the card layout alone decides now
  }
  json noCategory = visibleAlertJSON();
  noCategory["muted"] = 1;
  noCategory["cardLayout"].erase("userMuteCategory");
  EXPECT_FALSE(decoded(noCategory).canBeMuted());
  // Any text is a mute state, kept as sent.
  EXPECT_EQ(decoded(with({{"muted", "muted_by_user"}})).muted, MuteType("muted_by_user"));
}

TEST(AlertTests, LenientExtraPropertyNumbersArriveAsStrings) {
  const Alert alert = decoded(with({{"extra_properties", json::object({{"priority", "-2"}, {"percent", "40"}})}}));
  EXPECT_EQ(alert.extraProperties.priority, -2);
  EXPECT_EQ(alert.extraProperties.percent, 40);
  const Alert unreadable = decoded(with({{"extra_properties", json::object({{"priority", "2a"}, {"percent", "x"}})}}));
  EXPECT_EQ(unreadable.extraProperties.priority, 0);
  EXPECT_FALSE(unreadable.extraProperties.percent);
}

// ---- Derived properties

TEST(AlertTests, GroupWordsAreFoundInAnyCase) {
  struct Row {
    const char* group;
    bool spelling, grammar, punctuation, addTransition;
  };
  const Row rows[] = {
      {"Spelling", true, false, false, false},
      {"Spell", false, false, false, false},  // the first five letters only
      {"MisSPELLINGs", true, false, false, false},
      {"Grammar & Punctuation", false, true, true, false},
      {"ParagraphRewrite/AddTransition", false, false, false, true},
      {"add transition", false, false, false, false},
      {"Gr\u00e4mmar", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const auto& row : rows) {
    Alert alert = decoded(visibleAlertJSON());
    alert.group = row.group;
    EXPECT_EQ(alert.isSpelling(), row.spelling) << row.group;
    EXPECT_EQ(alert.isGrammar(), row.grammar) << row.group;
    EXPECT_EQ(alert.isPunctuation(), row.punctuation) << row.group;
    EXPECT_EQ(alert.isParagraphRewriteAddTransition(), row.addTransition) << row.group;
  }
}

TEST(AlertTests, PointNamePredicatesTestPrefixesAndComponents) {
  Alert alert = decoded(visibleAlertJSON());
  const auto withPname = [&](const char* text, std::optional<bool> fullSentenceRewrite) {
    alert.pname = AlertPname(std::string(text));
    alert.extraProperties.fullSentenceRewrite = fullSentenceRewrite;
    return alert;
  };
  EXPECT_TRUE(withPname("Spelling/Unknown/General/Name", std::nullopt).isUnknownWordAlert());
  EXPECT_TRUE(withPname("Spelling/Misspelled/General", std::nullopt).isGeneralMisspelledAlert());
  EXPECT_TRUE(withPname("Spelling/AccidentallyConfused/General", std::nullopt).isGeneralConfusedAlert());
  EXPECT_TRUE(withPname("Correctness/FullSentence/Fusion", std::nullopt).isCorrectnessFullSentenceRewrite());
  EXPECT_TRUE(withPname("Style/PassiveVoice", std::nullopt).isPassiveVoiceAlert());
  EXPECT_TRUE(withPname("KnowledgeHub/SuggestedTerm/Term", std::nullopt).isKnowledgeHubSuggestedTerm());
  EXPECT_TRUE(withPname("Halvex/Any", std::nullopt).isHalvex());
  EXPECT_FALSE(withPname("HalvexPlus", std::nullopt).isHalvex());
  EXPECT_FALSE(withPname("spelling/unknown/general", std::nullopt).isUnknownWordAlert());

  // Rewrites need fullSentenceRewrite true; the component may stand anywhere.
  EXPECT_TRUE(withPname("Clarity/UnclearSentence/X", true).isSentenceRewrite());
  EXPECT_FALSE(withPname("Clarity/UnclearSentence/X", false).isSentenceRewrite());
  EXPECT_FALSE(withPname("Clarity/UnclearSentences", true).isSentenceRewrite());
  EXPECT_TRUE(withPname("A/B/UnclearParagraph", true).isParagraphRewrite());
  EXPECT_TRUE(withPname("Melpora/Rewrite/QualityPush/Long", true).isParagraphRewrite());
  EXPECT_TRUE(withPname("Melpora/Rewrite/QualityPush/Long", std::nullopt).isMelporaRewrite());
  EXPECT_FALSE(withPname("Melpora/Rewrite/QualityPush/Long", std::nullopt).isParagraphRewrite());
  EXPECT_FALSE(withPname("A/UnclearParagraph", std::nullopt).isParagraphRewrite());
  EXPECT_TRUE(withPname("A", true).isRewrite());
  EXPECT_FALSE(withPname("A", std::nullopt).isRewrite());
}

TEST(AlertTests, MiniAlertNeedsInline) {
  Alert alert = decoded(visibleAlertJSON());
  alert.inline_ = std::nullopt;
  EXPECT_FALSE(alert.isMiniAlert());  // replacements alone are not enough
  alert.inline_ = Alert::Inline::notInline;
  EXPECT_FALSE(alert.isMiniAlert());
  alert.inline_ = Alert::Inline::inline_;
  EXPECT_TRUE(alert.isMiniAlert());
  alert.replacements.clear();
  EXPECT_FALSE(alert.isMiniAlert());
  alert.pname = AlertPname::unknownWord();
  EXPECT_TRUE(alert.isMiniAlert());
}

TEST(AlertTests, MuteStatesDecideMutingTogetherWithTheCardLayout) {
  struct Row {
    std::optional<std::string> muted;
    bool hasCategory;
    bool canBeMuted, isMuted;
  };
  const Row rows[] = {
      {std::nullopt, true, true, false},        {"NOT_MUTED", true, true, false},
      {"MUTED_BY_USER", true, false, true},     {"HIDDEN_FROM_USER", true, false, true},
      {"not_muted", true, false, true},         {std::nullopt, false, false, false},
      {"NOT_MUTED", false, false, false},       {"MUTED_BY_USER", false, false, true},
  };
  for (const auto& row : rows) {
    Alert alert = decoded(visibleAlertJSON());
    alert.muted = row.muted ? std::optional<MuteType>(MuteType(*row.muted)) : std::nullopt;
    if (!row.hasCategory) alert.cardLayout.userMuteCategory = std::nullopt;
    EXPECT_EQ(alert.canBeMuted(), row.canBeMuted) << row.muted.value_or("none") << row.hasCategory;
    EXPECT_EQ(alert.isMuted(), row.isMuted) << row.muted.value_or("none") << row.hasCategory;
  }
}

TEST(AlertTests, ExtraPropertyPredicates) {
  const auto fromExtras = [](json extras) { return decoded(with({{"extra_properties", std::move(extras)}})); };
  EXPECT_TRUE(fromExtras({{"free_premium", "unlocked"}}).isPremiumSuggestionPreview());
  EXPECT_FALSE(fromExtras({{"free_premium", "locked"}}).isPremiumSuggestionPreview());
  EXPECT_FALSE(fromExtras(json::object()).isPremiumSuggestionPreview());

  EXPECT_TRUE(fromExtras({{"granular_spans", R"([{"s":0,"e":2}])"}}).isAlertWithGranularSpans());
  EXPECT_FALSE(fromExtras({{"granular_spans", "[]"}}).isAlertWithGranularSpans());
  EXPECT_FALSE(fromExtras({{"granular_spans", "not json"}}).isAlertWithGranularSpans());

  struct Row {
    std::optional<std::string> emoji;
    std::optional<std::string> code;
  };
  const Row rows[] = {
      {"\U0001F44D", "1f44d"},
      // Two code points joined by U+200D.
      {"\U0001F468\u200D\U0001F4BB", "1f468-200d-1f4bb"},
      {"a\u0301", "61-301"},
      {"\U0001F1E9\U0001F1EA", "1f1e9-1f1ea"},  // a regional indicator pair
      {"\r\n", "d-a"},
      {"", ""},
      {std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    Alert alert = decoded(visibleAlertJSON());
    alert.extraProperties.emoji = row.emoji;
    EXPECT_EQ(alert.emojiCode(), row.code) << row.emoji.value_or("none");
  }
}

TEST(AlertTests, FormattedTextsStripTheirMarkup) {
  struct Row {
    const char* markup;
    const char* formatted;
  };
  const Row explanations[] = {
      {"<p>One.</p><p>Two.</p>", "One.\nTwo."},
      {"  \n<p>One.</p>\n", "One."},
      {"a<br>b<br/>c", "a\nb\nc"},
      {"<P>Kept</P><br />", "<P>Kept</P><br />"},
      {"<p></p><p></p>", ""},
      {"", ""},
  };
  Alert alert = decoded(visibleAlertJSON());
  for (const auto& row : explanations) {
    alert.explanation = row.markup;
    EXPECT_EQ(alert.formattedExplanation(), row.formatted) << row.markup;
  }
  EXPECT_FALSE(alert.hasMoreInfo());
  alert.explanation = " ";
  EXPECT_TRUE(alert.hasMoreInfo());

  const Row titles[] = {
      {"<b>Fix</b> it", "Fix it"},
      {" \n<i>Add</i> <b>a comma</b>\t", "Add a comma"},
      {"<B>Upper</B> <u>other</u>", "<B>Upper</B> <u>other</u>"},
      {"<p> padded </p>", " padded "},  // nothing trimmed after the removals
      {"<<b>b>x", "<b>x"},              // one pass, left to right
  };
  for (const auto& row : titles) {
    alert.minicardTitle = row.markup;
    EXPECT_EQ(alert.miniCardTitleWithoutFormatting(), row.formatted) << row.markup;
  }
}

// ---- Methods

TEST(AlertTests, TrimBeginEndCountsSpacesOnly) {
  struct Row {
    std::u16string text;
    std::int64_t begin, end;
    std::int64_t start, finish;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const Row rows[] = {
      {u"   ", 10, 13, 13, 13},  // spaces only: all leading
      {u" word  ", 0, 7, 1, 5},
      {u"\tword ", 0, 6, 0, 5},  // a tab stops the count
      {u"\u00a0a\u00a0", 0, 3, 0, 3},
      {u" \U0001F600 ", 4, 8, 5, 7},  // an emoji is two units
      {u"a\r\n ", 0, 4, 0, 3},
      {u" e\u0301 ", 0, 4, 1, 3},                    // a combining mark is one unit
      {u"  \U0001F1E9\U0001F1EA", 2, 8, 4, 8},        // regional indicators, two units each
      {u"", 3, 3, 3, 3},
      // Offsets that disagree with the text stay inside the range and in order.
      {u"  ", 5, 5, 5, 5},
      {u"   ab ", 0, 2, 2, 2},
      {u" a ", -3, 0, -2, -1},
      // Reversed offsets are moved as they are, never crossing the integer range.
      {u" a ", 9, 2, 10, 1},
      {u" a ", kMax, kMax, kMax, kMax},
      {u" a ", kMax - 1, kMin, kMax, kMin},
  };
  for (const auto& row : rows) {
    Alert alert = decoded(visibleAlertJSON());
    alert.text = row.text;
    alert.begin = Offset(row.begin);
    alert.end = Offset(row.end);
    const auto [start, finish] = alert.trimBeginEnd();
    EXPECT_EQ(start.rawValue(), row.start) << row.begin << ".." << row.end;
    EXPECT_EQ(finish.rawValue(), row.finish) << row.begin << ".." << row.end;
  }
}

TEST(AlertTests, RangeDescriptionAndMainHighlights) {
  const Alert alert = decoded(visibleAlertJSON());
  EXPECT_EQ(alert.rangeDescription(), "Alert Spelling/Misspelled/General in range 10..<17");
  const auto ranges = alert.makeMainHighlightRanges();
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0], (foundation::Range<Offset>(Offset(11), Offset(16))));
}

TEST(AlertTests, UpdatesAndReplacementsFollowIdRangeAndPriority) {
  const Alert stored = decoded(visibleAlertJSON());  // priority 3
  Alert incoming = stored;
  EXPECT_TRUE(incoming.isAnUpdate(stored));
  EXPECT_TRUE(incoming.isPotentialUpdateOrReplacement(stored));
  EXPECT_FALSE(incoming.isUpdateOrReplacement(stored));  // same id, same priority: no update

  incoming.extraProperties.priority = 4;
  EXPECT_TRUE(incoming.isPriorityHigherThan(stored));
  EXPECT_TRUE(incoming.isUpdateOrReplacement(stored));
  EXPECT_FALSE(stored.isUpdateOrReplacement(incoming));

  incoming.id = 43;  // another id over the same range still replaces
  EXPECT_FALSE(incoming.isAnUpdate(stored));
  EXPECT_TRUE(incoming.isUpdateOrReplacement(stored));
  incoming.end = Offset(18);
  EXPECT_FALSE(incoming.isPotentialUpdateOrReplacement(stored));
  EXPECT_FALSE(incoming.isUpdateOrReplacement(stored));

  Alert renamed = stored;
  renamed.pname = AlertPname::unknownWord();
  EXPECT_FALSE(renamed.isAnUpdate(stored));
}

// ---- Equality and hashing

TEST(AlertTests, EveryFieldTakesPartInEqualityAndHashing) {
  const Alert base = decoded(visibleAlertJSON());
  EXPECT_EQ(base, decoded(visibleAlertJSON()));
  EXPECT_EQ(std::hash<Alert>{}(base), std::hash<Alert>{}(decoded(visibleAlertJSON())));

  std::vector<std::function<void(Alert&)>> changes = {
      [](Alert& a) { a.id += 1; },
      [](Alert& a) { a.rev += 1; },
      [](Alert& a) { a.begin += Offset(1); },
      [](Alert& a) { a.end += Offset(1); },
      [](Alert& a) { a.highlightBegin += Offset(1); },
      [](Alert& a) { a.highlightEnd += Offset(1); },
      [](Alert& a) { a.transformJSON.alternatives = std::nullopt; },
      [](Alert& a) { a.text += u" "; },
      [](Alert& a) { a.highlightText += u"x"; },
      [](Alert& a) { a.group = "Grammar"; },
      [](Alert& a) { a.title += "!"; },
      [](Alert& a) { a.details += "!"; },
      [](Alert& a) { a.examples += "!"; },
      [](Alert& a) { a.todo = std::nullopt; },
      [](Alert& a) { a.explanation.clear(); },
      [](Alert& a) { a.transforms.clear(); },
      [](Alert& a) { a.replacements.pop_back(); },
      [](Alert& a) { a.free = false; },
      [](Alert& a) { a.extraProperties.priority = 0; },
      [](Alert& a) { a.cardLayout.userMuteCategory = std::nullopt; },
      [](Alert& a) { a.pname = AlertPname(); },
      [](Alert& a) { a.muted = std::nullopt; },
      [](Alert& a) { a.inline_ = Alert::Inline::notInline; },
      [](Alert& a) { a.category += "!"; },
      [](Alert& a) { a.categoryHuman += "!"; },
      [](Alert& a) { a.minicardTitle += "!"; },
      [](Alert& a) { a.docID = std::string(); },  // present but empty differs from "doc-1"
      [](Alert& a) { a.updateContextInfoID = std::nullopt; },
  };
  std::unordered_set<std::size_t> hashes{std::hash<Alert>{}(base)};
  for (std::size_t i = 0; i < changes.size(); ++i) {
    Alert changed = base;
    changes[i](changed);
    EXPECT_NE(changed, base) << "field " << i + 1;
    hashes.insert(std::hash<Alert>{}(changed));
  }
  EXPECT_EQ(hashes.size(), changes.size() + 1);  // as a rule, every change moves the hash

  // An absent optional differs from a present empty one.
  Alert noTodo = base, emptyTodo = base;
  noTodo.todo = std::nullopt;
  emptyTodo.todo = std::string();
  EXPECT_NE(noTodo, emptyTodo);
  EXPECT_NE(std::hash<Alert>{}(noTodo), std::hash<Alert>{}(emptyTodo));
}

TEST(AlertTests, MemberwiseConstructorKeepsEveryField) {
  const Alert source = decoded(visibleAlertJSON());
  const Alert built(source.id, source.rev, source.begin, source.end, source.highlightBegin, source.highlightEnd,
                    source.transformJSON, source.text, source.highlightText, source.group, source.title,
                    source.details, source.examples, source.todo, source.explanation, source.transforms,
                    source.replacements, source.free, source.extraProperties, source.cardLayout, source.pname,
                    source.muted, source.inline_, source.category, source.categoryHuman, source.minicardTitle,
                    source.docID, source.updateContextInfoID);
  EXPECT_EQ(built, source);
  EXPECT_FALSE(built.hidden());
}

}  // namespace
}  // namespace lx::coremodel
