// Composition and transformation checked against the cases of tests/reference (generated with the
// public delta package; see tools/quill-delta-reference/README.md). Deltas are compared decoded,
// so texts compare by code units.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ReferenceCases.h"
#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using reference::decoded;
using reference::hasQuirk;
using reference::loadCases;

using nlohmann::json;

// The same document with neighbouring inserts of equal attributes merged, so that documents that
// differ only in how their text is split compare equal.
Delta merged(const Delta& document) {
  Delta result;
  for (const auto& operation : document.operations()) result.push(operation);
  return result;
}

// A plain document of `length` units, long enough for any change of the given base length.
Delta plainDocument(IndexOffset length) {
  return Delta::withInsert(std::u16string(static_cast<std::size_t>(length.rawValue()) + 3, u'x'));
}

// The length of the document a change applies to: what it retains and deletes.
IndexOffset baseLength(const Delta& change) {
  IndexOffset length;
  for (const auto& operation : change.operations()) {
    if (!operation.isInsert()) length += operation.count();
  }
  return length;
}

TEST(ComposeTransformReferenceTest, Compose) {
  const auto cases = loadCases("compose.json");
  ASSERT_GT(cases.size(), 100u);
  int exact = 0;
  int quirky = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const Delta a = decoded(c.at("a"));
    const Delta b = decoded(c.at("b"));
    const Delta expected = decoded(c.at("expected"));
    const auto result = a.compose(b);
    ASSERT_TRUE(result) << "case " << i;
    if (!hasQuirk(c, "earlierNullRetain")) {
      EXPECT_EQ(*result, expected) << "case " << i << "\n  got      " << result->debugDescription()
                                   << "\n  expected " << expected.debugDescription();
      ++exact;
      continue;
    }
    // By design an absent value of the earlier change is never carried into the composition,
    // where the package carries it; the two results differ in those entries. Both still have the
    // same effect on a document without that formatting, and ours matches applying the two
    // changes one after the other.
    ++quirky;
    const Delta document = plainDocument(baseLength(a));
    const auto viaOurs = document.compose(*result);
    const auto viaPackage = document.compose(expected);
    const auto stepwise = document.compose(a)->compose(b);
    ASSERT_TRUE(viaOurs && viaPackage && stepwise) << "case " << i;
    EXPECT_EQ(merged(*viaOurs), merged(*viaPackage)) << "case " << i;
    EXPECT_EQ(merged(*viaOurs), merged(*stepwise)) << "case " << i;
  }
  EXPECT_GT(exact, 200);
  EXPECT_GT(quirky, 0);
}

TEST(ComposeTransformReferenceTest, ComposingTheDiffReachesTheTarget) {
  const auto cases = loadCases("diff.json");
  ASSERT_GT(cases.size(), 100u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const auto result = decoded(c.at("a")).compose(decoded(c.at("expected")));
    ASSERT_TRUE(result) << "case " << i;
    EXPECT_EQ(*result, decoded(c.at("b"))) << "case " << i << "\n  got " << result->debugDescription();
  }
}

TEST(ComposeTransformReferenceTest, Transform) {
  const auto cases = loadCases("transform.json");
  ASSERT_GT(cases.size(), 100u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const Delta expected = decoded(c.at("expected"));
    const auto result = decoded(c.at("a")).transform(decoded(c.at("b")), c.at("priority").get<bool>());
    ASSERT_TRUE(result) << "case " << i;
    EXPECT_EQ(*result, expected) << "case " << i << "\n  got      " << result->debugDescription()
                                 << "\n  expected " << expected.debugDescription();
  }
}

TEST(ComposeTransformReferenceTest, TransformCursorPosition) {
  const auto cases = loadCases("transformPosition.json");
  ASSERT_GT(cases.size(), 100u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    const IndexOffset result = decoded(c.at("delta")).transformCursorPosition(
        IndexOffset(c.at("index").get<std::int64_t>()), c.at("priority").get<bool>());
    EXPECT_EQ(result.rawValue(), c.at("expected").get<std::int64_t>()) << "case " << i;
  }
}

}  // namespace
}  // namespace lx::delta
