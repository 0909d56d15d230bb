// The engine against reference cases computed with the public diff-match-patch package
// (tools/diff-match-patch-reference). Both sides run without a deadline, so results must match
// exactly, except where the package leaves a piece boundary inside a surrogate pair: there our
// engine moves the boundary to the pair's edge by design, and the test checks that our result
// is the package's result with exactly that change.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LXDiffUtils/DiffEngine.h"
#include "LXDiffUtils/WordDiff.h"
#include "LXFoundation/FoundationExtensions/StringOffsets.h"

namespace lx::diff {
namespace {

using nlohmann::json;

std::vector<json> readCases(const std::string& name) {
  std::ifstream file(std::string(LX_DIFFUTILS_REFERENCE_DIR) + "/" + name);
  std::vector<json> cases;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty()) cases.push_back(json::parse(line));
  }
  return cases;
}

// A text is a JSON string, or a list of UTF-16 code units when it is not well-formed.
std::u16string text(const json& value) {
  if (value.is_string()) return foundation::toUTF16(value.get<std::string>());
  std::u16string units;
  for (const auto& unit : value) units.push_back(static_cast<char16_t>(unit.get<int>()));
  return units;
}

DiffList diffs(const json& value) {
  DiffList list;
  for (const auto& piece : value) list.push_back(makePiece(static_cast<Operation>(piece[0].get<int>()), text(piece[1])));
  return list;
}

std::string show(const DiffList& list) {
  std::string out;
  for (const auto& piece : list) {
    out += std::to_string(static_cast<int>(piece->operation)) + ":\"";
    for (char16_t unit : piece->text) {
      if (unit >= 0x20 && unit < 0x7F) {
        out += static_cast<char>(unit);
      } else {
        char buffer[12];
        std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
        out += buffer;
      }
    }
    out += "\" ";
  }
  return out;
}

bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether a boundary between two pieces falls inside a pair of the old or the new text.
bool splitsPair(const DiffList& list) {
  char16_t lastOld = 0;
  char16_t lastNew = 0;
  for (const auto& piece : list) {
    if (piece->text.empty()) continue;
    const bool inOld = piece->operation != Operation::insert;
    const bool inNew = piece->operation != Operation::delete_;
    if (isLow(piece->text.front()) && ((inOld && isHigh(lastOld)) || (inNew && isHigh(lastNew)))) return true;
    if (inOld) lastOld = piece->text.back();
    if (inNew) lastNew = piece->text.back();
  }
  return false;
}

// What our engine gives for a result of the package: the same, or with split pairs mended.
DiffList expectedFrom(const json& value, int& mended) {
  DiffList expected = diffs(value);
  if (splitsPair(expected)) {
    ++mended;
    DiffEngine::snapToCodePoints(expected);
  }
  return expected;
}

void expectSame(const DiffList& ours, const DiffList& expected, const std::string& what, std::size_t index) {
  EXPECT_TRUE(sameDiffs(ours, expected)) << what << " case " << index << "\n ours:     " << show(ours)
                                         << "\n expected: " << show(expected);
  EXPECT_FALSE(splitsPair(ours)) << what << " case " << index;
}

TEST(DiffEngineReferenceTests, MainDiffMatchesThePackage) {
  const auto cases = readCases("diff_main.jsonl");
  ASSERT_GE(cases.size(), 300u);
  int mended = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    DiffEngine engine;
    engine.diffTimeout = c["timeout"].get<double>();
    const std::u16string a = text(c["a"]);
    const std::u16string b = text(c["b"]);
    const DiffList ours = engine.mainDiff(a, b, c["checklines"].get<bool>());
    expectSame(ours, expectedFrom(c["diffs"], mended), "diff_main", i);
    EXPECT_EQ(oldText(ours), a);
    EXPECT_EQ(newText(ours), b);
  }
  // The package splits pairs of emoji that share a high surrogate; those cases must be there.
  EXPECT_GT(mended, 0);
}

TEST(DiffEngineReferenceTests, CleanUpsMatchThePackage) {
  const auto cases = readCases("cleanups.jsonl");
  ASSERT_GE(cases.size(), 200u);
  DiffEngine engine;
  engine.diffTimeout = 0;
  int mended = 0;
  int compared = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const std::u16string a = text(c["a"]);
    const std::u16string b = text(c["b"]);
    const DiffList raw = engine.mainDiff(a, b, false);
    expectSame(raw, expectedFrom(c["diffs"], mended), "raw", i);

    DiffList merged = diffs(c["fragmented"]);
    DiffEngine::cleanupMerge(merged);
    expectSame(merged, expectedFrom(c["merge"], mended), "merge", i);

    // The other clean-ups start from the raw diff; when the package's raw diff split a pair,
    // ours started elsewhere and only the texts and whole pairs are checked.
    const bool sameStart = !splitsPair(diffs(c["diffs"]));
    auto check = [&](const char* key, auto&& apply) {
      DiffList list = raw;
      for (auto& piece : list) piece = makePiece(piece->operation, piece->text);
      apply(list);
      EXPECT_EQ(oldText(list), a) << key << " case " << i;
      EXPECT_EQ(newText(list), b) << key << " case " << i;
      if (sameStart) {
        expectSame(list, expectedFrom(c[key], mended), key, i);
        ++compared;
      } else {
        EXPECT_FALSE(splitsPair(list)) << key << " case " << i;
      }
    };
    check("semantic", [](DiffList& list) { DiffEngine::cleanupSemantic(list); });
    check("lossless", [](DiffList& list) { DiffEngine::cleanupSemanticLossless(list); });
    check("efficiency", [&](DiffList& list) { engine.cleanupEfficiency(list); });
  }
  EXPECT_GT(compared, 600);
}

TEST(DiffEngineReferenceTests, LevenshteinMatchesThePackage) {
  const auto cases = readCases("levenshtein.jsonl");
  ASSERT_GE(cases.size(), 200u);
  DiffEngine engine;
  engine.diffTimeout = 0;
  int mended = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const std::u16string a = text(c["a"]);
    const std::u16string b = text(c["b"]);
    const std::int64_t ours = levenshteinDistance(engine, a, b);
    if (!c["splitsPair"].get<bool>()) {
      EXPECT_EQ(ours, c["distance"].get<std::int64_t>()) << "case " << i;
      continue;
    }
    // By design: the package's diff split a pair; ours replaces whole pairs, so the distance is
    // the one of our mended diff.
    ++mended;
    const DiffList ourDiff = engine.mainDiff(a, b);
    EXPECT_FALSE(splitsPair(ourDiff)) << "case " << i;
    EXPECT_EQ(ours, DiffEngine::levenshtein(ourDiff)) << "case " << i;
  }
  EXPECT_LT(mended, 40);
}

TEST(DiffEngineReferenceTests, WordModeMatchesThePackageOverOurTokens) {
  const auto cases = readCases("word_diff.jsonl");
  ASSERT_GE(cases.size(), 200u);
  DiffEngine engine;
  engine.diffTimeout = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    foundation::CharacterSet delimiters;
    for (const auto& scalar : c["delimiters"]) delimiters.insert(static_cast<char32_t>(scalar.get<int>()));
    const std::u16string a = text(c["a"]);
    const std::u16string b = text(c["b"]);

    const WordTokens tokens = diff_wordsToCharsForFirstString(engine, a, b, delimiters);
    std::u16string oldTokens;
    for (const auto& unit : c["oldTokens"]) oldTokens.push_back(static_cast<char16_t>(unit.get<int>()));
    std::u16string newTokens;
    for (const auto& unit : c["newTokens"]) newTokens.push_back(static_cast<char16_t>(unit.get<int>()));
    EXPECT_EQ(tokens.oldTokens, oldTokens) << "case " << i;
    EXPECT_EQ(tokens.newTokens, newTokens) << "case " << i;
    TokenList table;
    for (const auto& entry : c["tokens"]) table.push_back(text(entry));
    EXPECT_EQ(tokens.tokens, table) << "case " << i;

    auto result = diffByWords(engine, a, b, delimiters);
    ASSERT_TRUE(result.isSuccess());
    const DiffList expected = diffs(c["diffs"]);
    EXPECT_TRUE(sameDiffs(result.get(), expected))
        << "case " << i << "\n ours:     " << show(result.get()) << "\n expected: " << show(expected);
  }
}

TEST(DiffEngineReferenceTests, LineTokensMatchThePackage) {
  const auto cases = readCases("lines_to_chars.jsonl");
  ASSERT_GE(cases.size(), 100u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const LineTokens tokens = DiffEngine::linesToChars(text(c["a"]), text(c["b"]));
    std::u16string chars1;
    for (const auto& unit : c["chars1"]) chars1.push_back(static_cast<char16_t>(unit.get<int>()));
    std::u16string chars2;
    for (const auto& unit : c["chars2"]) chars2.push_back(static_cast<char16_t>(unit.get<int>()));
    std::vector<std::u16string> lines;
    for (const auto& line : c["lines"]) lines.push_back(text(line));
    EXPECT_EQ(tokens.oldTokens, chars1) << "case " << i;
    EXPECT_EQ(tokens.newTokens, chars2) << "case " << i;
    EXPECT_EQ(tokens.lines, lines) << "case " << i;
  }
}

}  // namespace
}  // namespace lx::diff
