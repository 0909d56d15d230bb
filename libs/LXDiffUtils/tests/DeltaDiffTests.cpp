#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LXDiffUtils/ChangeMeasures.h"
#include "LXDiffUtils/DocumentDiff.h"
#include "RichDelta/DeltaError.h"

namespace lx::diff {
namespace {

using delta::Attributes;
using delta::Content;
using delta::Delta;
using delta::IndexOffset;
using Attribute = delta::Attributes::Attribute;

Delta document(std::vector<delta::Operation> operations) { return Delta(std::move(operations)); }
delta::Operation text(std::u16string value, std::optional<Attributes> attributes = std::nullopt) {
  return delta::Operation::insert(Content::text(std::move(value)), std::move(attributes));
}
delta::Operation image(const std::string& url) {
  return delta::Operation::insert(Content::object(delta::DeltaTraitsStandard::EmbeddedObject::image(
      *platform::foundation::URL::fromString(url))));
}

Delta diffed(const Delta& a, const Delta& b) {
  auto result = diff(a, b);
  EXPECT_TRUE(result.isSuccess()) << a.debugDescription() << " -> " << b.debugDescription();
  return result.value().value_or(Delta());
}

void expectComposesTo(const Delta& a, const Delta& b) {
  const Delta change = diffed(a, b);
  const auto composed = a.compose(change);
  ASSERT_TRUE(composed.has_value());
  EXPECT_EQ(*composed, b) << "a: " << a.debugDescription() << "\nb: " << b.debugDescription()
                          << "\nchange: " << change.debugDescription();
  if (!change.operations().empty()) {
    const auto& last = change.operations().back();
    EXPECT_FALSE(last.isRetain() && delta::isEmpty(last.attributes())) << "a plain trailing retain is chopped";
  }
}

TEST(DocumentDiffTest, ComposingTheDiffGivesTheOtherDocumentOnEveryReferenceCase) {
  std::ifstream file(std::string(LX_DIFFUTILS_REFERENCE_DIR) + "/../../../RichDelta/tests/reference/diff.json");
  ASSERT_TRUE(file.good());
  const auto root = nlohmann::json::parse(file);
  const auto& cases = root.at("cases");
  ASSERT_FALSE(cases.empty());
  int exact = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Delta a = Delta::decode(cases[i].at("a")).value().value();
    const Delta b = Delta::decode(cases[i].at("b")).value().value();
    const Delta expected = Delta::decode(cases[i].at("expected")).value().value();
    expectComposesTo(a, b);
    // Where the texts are equal, or one side is empty, there is only one way to cut the
    // diff, so the result must match the package's exactly; elsewhere another diff engine may
    // cut differently.
    const std::u16string aText = a.text();
    const std::u16string bText = b.text();
    const bool sameEmbeds = a.length() - IndexOffset(static_cast<std::int64_t>(aText.size())) == IndexOffset() &&
                            b.length() - IndexOffset(static_cast<std::int64_t>(bText.size())) == IndexOffset();
    if (sameEmbeds && (aText == bText || aText.empty() || bText.empty())) {
      EXPECT_EQ(diffed(a, b), expected);
      ++exact;
    }
  }
  EXPECT_GT(exact, 0);
}

TEST(DocumentDiffTest, EqualDocumentsGiveTheEmptyDeltaAndEqualTextsGiveAttributeRetains) {
  const Delta a = document({text(u"Hello "), text(u"world", Attributes{Attribute::bold(true)})});
  EXPECT_EQ(diffed(a, a), Delta());

  const Delta b = document({text(u"Hello ", Attributes{Attribute::italic(true)}), text(u"world")});
  Delta expected;
  expected.retain(IndexOffset(6), Attributes{Attribute::italic(true)});
  expected.retain(IndexOffset(5), Attributes{Attribute::bold(std::nullopt)});
  EXPECT_EQ(diffed(a, b), expected);
}

TEST(DocumentDiffTest, NonDocumentsFailWithADescriptionNamingTheOffendingSide) {
  const Delta documentDelta = document({text(u"abc")});
  Delta change;
  change.retain(IndexOffset(1));
  change.insert(u"x");
  Delta deletion = Delta::withDelete(IndexOffset(2));

  struct Row {
    Delta receiver;
    Delta other;
    std::string description;
  };
  const std::vector<Row> rows = {
      {change, documentDelta, "Diff called with non-document delta."},
      {documentDelta, deletion, "Diff called on non-document delta."},
      {change, deletion, "Diff called with non-document delta."},
  };
  for (const Row& row : rows) {
    const auto result = diff(row.receiver, row.other);
    ASSERT_TRUE(result.isFailure());
    const auto* error = result.error()->as<delta::DeltaError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->value(), delta::DeltaError::Case::diffCalledNonDocument);
    EXPECT_EQ(error->description(), row.description);
  }
}

TEST(DocumentDiffTest, EmbedsAreRetainedWhenEqualAndReplacedWhenDifferent) {
  const Delta a = document({text(u"a"), image("https://example.com/1.png"), text(u"b")});
  const Delta same = document({text(u"a"), image("https://example.com/1.png"), text(u"bc")});
  const Delta other = document({text(u"a"), image("https://example.com/2.png"), text(u"b")});

  Delta appended;
  appended.retain(IndexOffset(3));
  appended.insert(u"c");
  EXPECT_EQ(diffed(a, same), appended);

  Delta replaced;
  replaced.retain(IndexOffset(1));
  replaced.push(image("https://example.com/2.png"));
  replaced.delete_(IndexOffset(1));
  EXPECT_EQ(diffed(a, other), replaced);
  expectComposesTo(a, other);
}

TEST(DocumentDiffTest, SurrogatePairsSharingAHighHalfAreReplacedWhole) {
  // U+1F600 and U+1F44D share their high surrogate: a cut between the halves would lose text.
  const Delta a = document({text(u"x\U0001F600y")});
  const Delta b = document({text(u"x\U0001F44Dy")});
  Delta expected;
  expected.retain(IndexOffset(1));
  expected.insert(u"\U0001F44D");
  expected.delete_(IndexOffset(2));
  EXPECT_EQ(diffed(a, b), expected);

  const std::vector<std::pair<std::u16string, std::u16string>> pairs = {
      {u"\U0001F600\U0001F44D\U0001F3FD\n", u"\U0001F44D\U0001F600\n"},
      {u"\U0001F1EB\U0001F1F7 e\u0301\r\n", u"\U0001F1E9\U0001F1EA e\u0300\r\n"},
      {u"\U0001D11E\U0001D11F", u"\U0001D11F\U0001D11E\U0001D11E"},
  };
  for (const auto& [from, to] : pairs) expectComposesTo(document({text(from)}), document({text(to)}));
}

TEST(DocumentDiffTest, CanonicallyEquivalentTextsStillDiffByCodeUnits) {
  // "é" precomposed and as "e" with a combining accent read the same but are other units.
  const Delta a = document({text(u"caf\u00E9")});
  const Delta b = document({text(u"cafe\u0301")});
  EXPECT_FALSE(diffed(a, b).isEmpty());
  expectComposesTo(a, b);
  EXPECT_FALSE(diffByWords(u"caf\u00E9", u"cafe\u0301").value()->operations().empty());
}

TEST(DocumentDiffTest, TheCursorPlaysNoPart) {
  const Delta a = document({text(u"one two")});
  const Delta b = document({text(u"one three")});
  EXPECT_EQ(diff(a, b, IndexOffset(5)).value(), diff(a, b).value());
}

Attributes mainType() { return Attributes{Attribute::alertTransformJSONType(Attributes::AlertTransformJSONType::main)}; }

TEST(PiecesToDeltaTest, EveryOperationCarriesTheMainAlertType) {
  const DiffList pieces{makePiece(Operation::equal, u"ab"), makePiece(Operation::delete_, u"c"),
                        makePiece(Operation::insert, u"d"), makePiece(Operation::equal, u"")};
  // The insert goes in front of the delete before it, by the delta's merge rules.
  const Delta expected(std::vector<delta::Operation>{delta::Operation::retain(IndexOffset(2), mainType()),
                                                     text(u"d", mainType()),
                                                     delta::Operation::delete_(IndexOffset(1), mainType())});
  EXPECT_EQ(toDelta(pieces), expected);
  EXPECT_EQ(toDelta({}), Delta());
}

TEST(PiecesToDeltaTest, WordDiffDeltaTurnsTheOldTextIntoTheNewOne) {
  const std::vector<std::pair<std::u16string, std::u16string>> pairs = {
      {u"the cat sat", u"the dog sat"},
      {u"", u"new words"},
      {u"same", u"same"},
      {u"line one\r\nline two", u"line one\nline 2 \U0001F600"},
      {u"caf\u00E9 \U0001F1EB\U0001F1F7", u"cafe\u0301 \U0001F1E9\U0001F1EA"},
  };
  for (const auto& [from, to] : pairs) {
    const auto change = diffByWords(from, to);
    ASSERT_TRUE(change.isSuccess());
    const auto composed = Delta::withInsert(from).compose(*change.value());
    ASSERT_TRUE(composed.has_value());
    EXPECT_EQ(composed->text(), to);
  }
  const Delta words = diffByWords(u"the cat sat", u"the dog sat").value().value();
  ASSERT_EQ(words.operations().size(), 4u);
  EXPECT_EQ(words.operations()[0], delta::Operation::retain(IndexOffset(4), mainType()));
  EXPECT_EQ(words.operations()[1], text(u"dog", mainType()));
}

TEST(ChangeMeasuresTest, ShareOfChangedTextCountsCharactersOfTheOldText) {
  struct Row {
    DiffList pieces;
    double expected;
  };
  const std::vector<Row> rows = {
      {{makePiece(Operation::equal, u"abc"), makePiece(Operation::delete_, u"d")}, 0.25},
      {{makePiece(Operation::delete_, u"ab"), makePiece(Operation::insert, u"xyz")}, 1.0},
      {{makePiece(Operation::equal, u"abcd"), makePiece(Operation::insert, u"xyz")}, 0.0},
      // One character each: a family emoji (several scalars), a flag, CR LF, a combining mark.
      {{makePiece(Operation::equal, u"\U0001F468\u200D\U0001F469\u200D\U0001F467"), makePiece(Operation::delete_, u"a")}, 0.5},
      {{makePiece(Operation::equal, u"\U0001F1EB\U0001F1F7\r\n"), makePiece(Operation::delete_, u"e\u0301")}, 1.0 / 3.0},
  };
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(percentOfChangedText(row.pieces), row.expected);

  EXPECT_TRUE(std::isnan(percentOfChangedText({})));
  EXPECT_TRUE(std::isnan(percentOfChangedText({makePiece(Operation::insert, u"new")})));
  EXPECT_TRUE(std::isnan(percentOfChangedText({makePiece(Operation::equal, u"")})));
}

}  // namespace
}  // namespace lx::diff
