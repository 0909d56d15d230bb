#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "LXCoreModel/Capi/Scores.h"
#include "LXCoreModel/Capi/TextStats.h"
#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coremodel {
namespace {

using foundation::DecodingError;
using nlohmann::json;
using Case = DecodingError::Case;

template <class T>
void expectFailure(const json& object, Case kind, const std::vector<std::string>& path, const std::string& label) {
  const auto decoded = T::decode(object);
  ASSERT_FALSE(decoded) << label;
  const auto* error = decoded.error()->template as<DecodingError>();
  ASSERT_NE(error, nullptr) << label;
  EXPECT_EQ(error->value(), kind) << label;
  EXPECT_EQ(error->context().codingPath, path) << label;
}

TEST(ScoresTests, ReadsAndWritesTheOddKeys) {
  const json full = json::parse(R"({"GeneralScore": 87, "Correctness": 0.5, "Clarity": 1, "Engagement": 2,
      "Tone": 3, "Originality": 4.25, "Style guide": 5, "ai_detector_score": 0.75, "Unknown": "x"})");
  const auto scores = Scores::decode(full);
  ASSERT_TRUE(scores);
  EXPECT_EQ(scores.get(), Scores(87, 0.5, 1, 2, 3, 4.25, 5, 0.75));
  json written = scores.get();
  json expected = full;
  expected.erase("Unknown");
  EXPECT_EQ(written, expected);

  // The three optionals absent (or null): none, and not written back.
  const auto partial =
      Scores::decode(json::parse(R"({"GeneralScore": 1, "Correctness": 2, "Clarity": 3, "Engagement": 4, "Tone": 5,
                                     "Originality": null})"));
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial.get(), Scores(1, 2, 3, 4, 5));
  EXPECT_EQ(json(partial.get()),
            json::parse(R"({"GeneralScore": 1.0, "Correctness": 2.0, "Clarity": 3.0, "Engagement": 4.0, "Tone": 5.0})"));
  // An absent value equals only an absent one.
  EXPECT_NE(Scores(1, 2, 3, 4, 5), Scores(1, 2, 3, 4, 5, std::nullopt, 0.0));
}

TEST(ScoresTests, EmptyScoresWriteTheStyleGuideOnlyWhenAsked) {
  const json with = Scores::empty(true);
  EXPECT_EQ(with, json::parse(R"({"GeneralScore": 0.0, "Correctness": 0.0, "Clarity": 0.0, "Engagement": 0.0,
                                   "Tone": 0.0, "Style guide": 0.0})"));
  const json without = Scores::empty(false);
  EXPECT_FALSE(without.contains("Style guide"));
  EXPECT_FALSE(without.contains("Originality"));
  EXPECT_FALSE(without.contains("ai_detector_score"));
}

TEST(ScoresTests, ScoresFailAtTheFirstBadMember) {
  const json valid = Scores::empty(false);
  struct Row {
    const char* name;
    const char* key;
    json value;  // null with `erase` removes the key
    bool erase;
    Case kind;
    std::vector<std::string> path;
  };
  const Row rows[] = {
      {"missing required", "Tone", nullptr, true, Case::keyNotFound, {}},
      {"null required", "Clarity", nullptr, false, Case::valueNotFound, {"Clarity"}},
      {"text for a number", "GeneralScore", "87", false, Case::typeMismatch, {"GeneralScore"}},
      {"text for an optional", "Style guide", "5", false, Case::typeMismatch, {"Style guide"}},
      {"boolean for an optional", "ai_detector_score", true, false, Case::typeMismatch, {"ai_detector_score"}},
  };
  for (const auto& row : rows) {
    json object = valid;
    if (row.erase) {
      object.erase(row.key);
    } else {
      object[row.key] = row.value;
    }
    expectFailure<Scores>(object, row.kind, row.path, row.name);
  }
  expectFailure<Scores>(json::array(), Case::typeMismatch, {}, "not an object");
}

TEST(ScoresTests, StatusIsClosed) {
  const std::pair<const char*, Scores::Status> known[] = {{"OK", Scores::Status::ok},
                                                          {"ERROR", Scores::Status::error},
                                                          {"TOO_SMALL", Scores::Status::tooSmall},
                                                          {"SENSITIVE", Scores::Status::sensitive}};
  for (const auto& [text, status] : known) {
    const auto decoded = decodeScoresStatus(json(text));
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(decoded.get(), status);
    EXPECT_EQ(json(status), json(text));
  }
  for (const json& bad : {json("ok"), json("TOO SMALL"), json("")}) {
    const auto decoded = decodeScoresStatus(bad);
    ASSERT_FALSE(decoded) << bad;
    EXPECT_EQ(decoded.error()->as<DecodingError>()->value(), Case::dataCorrupted) << bad;
  }
  EXPECT_EQ(decodeScoresStatus(json(1)).error()->as<DecodingError>()->value(), Case::typeMismatch);
}

json textInfoJSON() {
  return json::parse(R"({"id": 3, "sid": 41, "rev": 9, "wordsCount": 7, "charsCount": 30, "readabilityScore": 64.5,
                         "messages": {"assistant": "Good 👍 e\u0301"}})");
}

TEST(ScoresTests, TextInfoReadsSidAndRevAndRoundTrips) {
  const auto info = TextInfo::decode(textInfoJSON());
  ASSERT_TRUE(info);
  EXPECT_EQ(info.get().sessionIdentifier, 41);
  EXPECT_EQ(info.get().revision, 9);
  EXPECT_EQ(info.get().messages->at("assistant"), "Good 👍 e\u0301");
  EXPECT_EQ(json(info.get()), textInfoJSON());

  json withoutMessages = textInfoJSON();
  withoutMessages["messages"] = nullptr;
  const auto bare = TextInfo::decode(withoutMessages);
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare.get().messages);
  EXPECT_FALSE(json(bare.get()).contains("messages"));
  EXPECT_EQ(bare.get(), (TextInfo{3, 41, 9, 7, 30, 64.5, std::nullopt}));

  EXPECT_EQ(TextInfo::empty(), TextInfo{});
  EXPECT_EQ(json(TextInfo::empty()), json::parse(R"({"id": 0, "sid": 0, "rev": 0, "wordsCount": 0, "charsCount": 0,
                                                     "readabilityScore": 0.0})"));
}

TEST(ScoresTests, TextInfoFailures) {
  struct Row {
    const char* name;
    const char* key;
    json value;
    Case kind;
    std::vector<std::string> path;
  };
  const Row rows[] = {
      {"non-text message", "messages", json{{"a", "b"}, {"c", 1}}, Case::typeMismatch, {"messages", "c"}},
      {"null message", "messages", json{{"a", nullptr}}, Case::valueNotFound, {"messages", "a"}},
      {"messages not an object", "messages", json::array({"a"}), Case::typeMismatch, {"messages"}},
      {"fractional count", "wordsCount", 7.5, Case::typeMismatch, {"wordsCount"}},
      {"count beyond 64 bits", "sid", json::parse("18446744073709551615"), Case::typeMismatch, {"sid"}},
      {"text for a score", "readabilityScore", "64", Case::typeMismatch, {"readabilityScore"}},
  };
  for (const auto& row : rows) {
    json object = textInfoJSON();
    object[row.key] = row.value;
    expectFailure<TextInfo>(object, row.kind, row.path, row.name);
  }
  json missing = textInfoJSON();
  missing.erase("rev");
  expectFailure<TextInfo>(missing, Case::keyNotFound, {}, "missing rev");
}

json textStatsJSON() {
  return json::parse(R"({"id": 1, "words": 9, "chars": 44, "sentences": 2, "uniqueWords": 0.8,
      "uniqueWordsIndex": 3, "rareWords": 0.1, "rareWordsIndex": 2, "wordLength": 4.4, "wordLengthIndex": 1,
      "sentenceLength": 4.5, "sentenceLengthIndex": 0, "readabilityScore": 71.2,
      "readabilityDescription": "Your text is easy to read"})");
}

TEST(ScoresTests, TextStatsRequireEveryMember) {
  const auto stats = TextStats::decode(textStatsJSON());
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats.get().sentences, 2);
  EXPECT_EQ(stats.get().uniqueWordsIndex, 3.0);
  const auto again = TextStats::decode(json(stats.get()));
  ASSERT_TRUE(again);
  EXPECT_EQ(again.get(), stats.get());

  const json complete = textStatsJSON();
  for (const auto& [key, value] : complete.items()) {
    json object = complete;
    object.erase(key);
    expectFailure<TextStats>(object, Case::keyNotFound, {}, "missing " + key);
  }
  json wrong = textStatsJSON();
  wrong["readabilityDescription"] = 5;
  expectFailure<TextStats>(wrong, Case::typeMismatch, {"readabilityDescription"}, "number for the description");
}

TEST(ScoresTests, ReadingAndSpeakingTimesTruncate) {
  struct Row {
    std::int64_t words;
    double reading;
    double speaking;
  };
  const Row rows[] = {{0, 0, 0}, {3, 0, 1}, {4, 1, 2}, {7, 1, 3}, {8, 2, 4}, {1001, 250, 500}};
  for (const auto& row : rows) {
    TextInfo info;
    info.wordsCount = row.words;
    TextStats stats;
    stats.words = row.words;
    EXPECT_EQ(info.readingTime(), row.reading) << row.words;
    EXPECT_EQ(info.speakingTime(), row.speaking) << row.words;
    EXPECT_EQ(stats.readingTime(), row.reading) << row.words;
    EXPECT_EQ(stats.speakingTime(), row.speaking) << row.words;
  }
}

TEST(ScoresTests, EmptyTextStatsCanBeReplaced) {
  EXPECT_EQ(TextStats::empty(), TextStats{});
  TextStats placeholder;
  placeholder.readabilityDescription = "Checking…";
  TextStats::setEmpty(placeholder);
  // Readers on other threads see either value whole.
  std::thread reader([] {
    for (int i = 0; i < 100; ++i) {
      const auto value = TextStats::empty();
      EXPECT_TRUE(value == TextStats{} || value.readabilityDescription == "Checking…");
    }
  });
  EXPECT_EQ(TextStats::empty(), placeholder);
  TextStats::setEmpty(TextStats{});
  reader.join();
  EXPECT_EQ(TextStats::empty(), TextStats{});
}

}  // namespace
}  // namespace lx::coremodel
