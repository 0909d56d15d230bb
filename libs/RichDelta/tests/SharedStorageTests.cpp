// Values that share storage (attribute sets, iterators over borrowed lists, deltas used up by
// the algorithms) must still behave as independent values.

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RichDelta/AttributeAlgebra.h"
#include "RichDelta/Delta.h"
#include "RichDelta/DeltaList.h"
#include "RichDelta/OperationIterator.h"

namespace lx::delta {
namespace {

using Attribute = Attributes::Attribute;
using Key = Attributes::AttributeKey;

IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
std::uint16_t bit(Key key) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(key)); }

TEST(SharedStorageTest, AttributeCopiesStayIndependentUnderEveryWriter) {
  const Attributes original{Attribute::bold(true), Attribute::link("https://a.example")};
  Attributes copy = original;
  EXPECT_TRUE(copy.sharesEntriesWith(original));

  copy.set(Key::italic, Attribute::italic(true));
  copy.setAlertTransformJSONType(Attributes::AlertTransformJSONType::main);
  copy.modify(Key::bold, [](std::optional<Attribute>& attribute) { attribute = Attribute::bold(std::nullopt); });
  EXPECT_EQ(original, (Attributes{Attribute::bold(true), Attribute::link("https://a.example")}));
  EXPECT_EQ(copy.count(), 4u);
  EXPECT_EQ(copy.bold(), std::nullopt);

  // The other direction: writing the original leaves an earlier copy alone.
  Attributes writer = original;
  const Attributes snapshot = writer;
  writer.set(Key::link, std::nullopt);
  EXPECT_EQ(snapshot.link(), "https://a.example");
  EXPECT_EQ(writer.link(), std::nullopt);
  EXPECT_EQ(std::hash<Attributes>()(snapshot), std::hash<Attributes>()(original));
}

TEST(SharedStorageTest, KeyMasksFollowEntriesNotKinds) {
  Attributes set{Attribute::bold(true), Attribute::header(std::nullopt)};
  EXPECT_EQ(set.keyMask(), bit(Key::bold) | bit(Key::header));
  EXPECT_EQ(set.absentValueMask(), bit(Key::header));
  set.set(Key::italic, Attribute::bold(std::nullopt));  // stored under the key it is given
  set.set(Key::header, Attribute::header(2));
  EXPECT_EQ(set.keyMask(), bit(Key::bold) | bit(Key::header) | bit(Key::italic));
  EXPECT_EQ(set.absentValueMask(), bit(Key::italic));
  set.set(Key::italic, std::nullopt);
  set.set(Key::bold, std::nullopt);
  EXPECT_EQ(set.keyMask(), bit(Key::header));
  EXPECT_EQ(set.absentValueMask(), 0);

  // Equal sets have equal masks however they were made, so equality may compare masks first.
  const Attributes decoded = Attributes::decode(nlohmann::json{{"header", 2}}).get();
  EXPECT_EQ(decoded, set);
  EXPECT_EQ(decoded.keyMask(), set.keyMask());
  EXPECT_EQ(Attributes().keyMask(), 0);
  EXPECT_TRUE(set.attributes().contains(Key::header));
  EXPECT_EQ(Attributes().attributes().size(), 0u);
}

TEST(SharedStorageTest, RepeatedCompositionsGiveEqualIndependentSets) {
  const Attributes italic{Attribute::italic(true)};
  const std::optional<Attributes> bold = Attributes{Attribute::bold(true)};
  const Attributes expected{Attribute::bold(true), Attribute::italic(true)};
  std::optional<Attributes> first = compose(italic, bold, false);
  ASSERT_EQ(first, expected);
  first->set(Key::underline, Attribute::underline(true));  // must not reach a later result
  for (int i = 0; i < 40; ++i) {
    // Many other compositions in between, so that any remembered result is used and replaced.
    const Attributes link{Attribute::link(std::string(1, static_cast<char>('a' + i % 20)))};
    EXPECT_EQ(compose(link, bold, false), (Attributes{Attribute::bold(true), link.attributes().begin()->second}));
    EXPECT_EQ(compose(italic, bold, false), expected);
    EXPECT_EQ(compose(italic, bold, true), expected);
  }
  EXPECT_EQ(compose(Attributes{Attribute::bold(std::nullopt)}, std::nullopt, false), std::nullopt);
  EXPECT_EQ(transform(italic, bold, true), bold);
}

TEST(SharedStorageTest, IteratorCopiesKeepTheirOwnList) {
  std::optional<OperationIterator<DeltaTraitsStandard>> copy;
  {
    OperationIterator<DeltaTraitsStandard> owning(std::vector<Operation>{ins(u"abc"), Operation::retain(n(2))});
    ASSERT_TRUE(owning.next(n(1)));
    copy = owning;
    OperationIterator<DeltaTraitsStandard> moved = std::move(owning);
    EXPECT_EQ(moved.next(), ins(u"bc"));
  }
  EXPECT_EQ(copy->next(), ins(u"bc"));
  EXPECT_EQ(copy->next(), Operation::retain(n(2)));
  EXPECT_FALSE(copy->hasNext());

  const std::vector<Operation> list = {ins(u"ab"), Operation::retain(n(3)), Operation::delete_(n(1))};
  OperationIterator<DeltaTraitsStandard> fromSecond(list, 1);
  EXPECT_EQ(fromSecond.index(), 1);
  EXPECT_EQ(&fromSecond.operations(), &list);  // borrowed, not copied
  EXPECT_EQ(fromSecond.rest(), (std::vector<Operation>{Operation::retain(n(3)), Operation::delete_(n(1))}));
}

TEST(SharedStorageTest, TemporaryDeltasGiveTheSameResults) {
  Delta delta;
  delta.insert(u"ab");
  delta.retain(n(2));
  Delta other;
  other.insert(u"c");
  other.retain(n(1));
  EXPECT_EQ(Delta(delta).concat(other), delta.concat(other));
  EXPECT_EQ(Delta(delta).chop(), delta.chop());
  EXPECT_EQ(Delta().concat(other), other);

  // squash uses up only its own intermediate results.
  const std::vector<Delta> list = {Delta::withInsert(u"\U0001F600b"), Delta::withRetain(n(2)).inserting(u"x"),
                                   Delta::withRetain(n(2)).deleting(n(1))};
  const std::vector<Delta> before = list;
  EXPECT_EQ(squash(list), Delta::withInsert(u"\U0001F600b"));
  EXPECT_EQ(list, before);
}

}  // namespace
}  // namespace lx::delta
