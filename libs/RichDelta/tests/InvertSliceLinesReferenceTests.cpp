// Checks slice, invert and eachLine against the cases generated with the public delta package
// (tests/reference, see tools/quill-delta-reference/README.md). Deltas are decoded with our own
// JSON decoding and compared as values, so texts compare by code units.

#include <iterator>
#include <set>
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

std::string text(const std::optional<Delta>& delta) { return delta ? delta->debugDescription() : "none"; }

TEST(InvertSliceLinesReferenceTest, SliceMatchesThePackage) {
  const auto cases = loadCases("slice.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const Delta delta = decoded(c.at("delta"));
    const std::optional<Delta> sliced =
        delta.slice(IndexOffset(c.at("start").get<std::int64_t>()), IndexOffset(c.at("end").get<std::int64_t>()));
    EXPECT_TRUE(sliced == decoded(c.at("expected"))) << "case " << i << ": " << text(sliced);
  }
}

// The inverse with every absent-valued entry under `keys` removed, rebuilt with the merge rules
// and chopped.
Delta withoutAbsentValues(const Delta& delta, const std::set<Attributes::AttributeKey>& keys) {
  Delta result;
  for (const Operation& operation : delta.operations()) {
    std::optional<Attributes> attributes = operation.attributes();
    if (attributes) {
      for (const auto key : keys) {
        const auto entry = (*attributes)[key];
        if (entry && !entry->value()) attributes->set(key, std::nullopt);
      }
    }
    if (operation.isInsert()) result.insert(*operation.content(), attributes);
    if (operation.isDelete()) result.delete_(operation.count(), attributes);
    if (operation.isRetain()) result.retain(operation.count(), attributes);
  }
  return result.chop();
}

// The keys that the change's retains set to an absent value.
std::set<Attributes::AttributeKey> keysRemovedBy(const Delta& change) {
  std::set<Attributes::AttributeKey> keys;
  for (const Operation& operation : change.operations()) {
    if (!operation.isRetain() || !operation.attributes()) continue;
    for (const auto& [key, attribute] : operation.attributes()->attributes()) {
      if (!attribute.value()) keys.insert(key);
    }
  }
  return keys;
}

TEST(InvertSliceLinesReferenceTest, InvertMatchesThePackage) {
  const auto cases = loadCases("invert.json");
  int quirkCases = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const Delta change = decoded(c.at("change"));
    const Delta base = decoded(c.at("base"));
    const Delta expected = decoded(c.at("expected"));
    const std::optional<Delta> inverse = change.invert(base);
    ASSERT_TRUE(inverse.has_value()) << "case " << i;
    if (!hasQuirk(c, "nullRetainAttributes")) {
      EXPECT_TRUE(inverse == expected) << "case " << i << ": " << text(inverse);
      continue;
    }
    // A difference of design: the package inverts {k: null} upon a base without k to {k: null};
    // here an absent value upon nothing inverts to nothing. Apart from such entries under the
    // keys that the change removes, both inverses are the same.
    ++quirkCases;
    const auto keys = keysRemovedBy(change);
    EXPECT_TRUE(withoutAbsentValues(*inverse, keys) == withoutAbsentValues(expected, keys))
        << "case " << i << ": " << text(inverse);
  }
  EXPECT_GT(quirkCases, 0);
}

TEST(InvertSliceLinesReferenceTest, TheInverseRestoresTheBase) {
  // Holds for the tagged cases too: both inverses restore the same document.
  const auto cases = loadCases("invert.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Delta change = decoded(cases[i].at("change"));
    const Delta base = decoded(cases[i].at("base"));
    const std::optional<Delta> changed = base.compose(change);
    const std::optional<Delta> inverse = change.invert(base);
    ASSERT_TRUE(changed && inverse) << "case " << i;
    const std::optional<Delta> restored = changed->compose(*inverse);
    EXPECT_TRUE(restored == base) << "case " << i << ": " << text(restored);
  }
}

struct Call {
  std::int64_t index;
  Delta line;
  std::optional<Attributes> attributes;
  friend bool operator==(const Call&, const Call&) = default;
};

std::string describe(const std::vector<Call>& calls) {
  std::ostringstream out;
  for (const auto& call : calls) {
    out << call.index << " " << call.line.debugDescription() << " "
        << (call.attributes ? call.attributes->debugDescription() : "nil") << "; ";
  }
  return out.str();
}

TEST(InvertSliceLinesReferenceTest, EachLineMatchesThePackage) {
  const auto cases = loadCases("eachLine.json");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const Delta delta = decoded(c.at("delta"));
    const std::int64_t stopAt = c.at("stopAt").is_null() ? -1 : c.at("stopAt").get<std::int64_t>();
    std::vector<Call> expected;
    for (const auto& call : c.at("expected")) {
      std::optional<Attributes> attributes;
      // A difference of design: the package passes {} for a line without attributes; here the
      // set is absent.
      if (!call.at("attributes").empty()) attributes = Attributes::decode(call.at("attributes")).value();
      expected.push_back({call.at("index").get<std::int64_t>(), decoded(call.at("line")), attributes});
    }
    std::vector<Call> calls;
    const auto result = delta.eachLine(Delta::defaultLineSeparator,
                                       [&](std::int64_t index, const Delta& line, const std::optional<Attributes>& attributes) {
                                         calls.push_back({index, line, attributes});
                                         return index != stopAt;
                                       });
    EXPECT_TRUE(result.isSuccess()) << "case " << i;
    EXPECT_EQ(calls, expected) << "case " << i << ": " << describe(calls) << "\nexpected: " << describe(expected);
  }
}

}  // namespace
}  // namespace lx::delta
