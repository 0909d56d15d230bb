#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RichDelta/Delta.h"

namespace lx::delta {
namespace {

using Attribute = Attributes::Attribute;
using Range = foundation::Range<IndexOffset>;

const Attributes kBold{Attribute::bold(true)};
const Attributes kBoldFalse{Attribute::bold(false)};
const Attributes kBoldNil{Attribute::bold(std::nullopt)};
const Attributes kItalic{Attribute::italic(true)};
IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
Operation ret(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::retain(n(count), std::move(attributes));
}
Operation del(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::delete_(n(count), std::move(attributes));
}
Delta ops(std::vector<Operation> operations) { return Delta(std::move(operations)); }
Content image(const char* url) {
  return Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString(url)));
}
Operation ins(Content content, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(std::move(content), std::move(attributes));
}

TEST(TransformTest, Table) {
  struct Case {
    const char* name;
    Delta a;
    Delta b;
    bool priority;
    Delta expected;
  };
  const Attributes italicAndBoldFalse{Attribute::bold(false), Attribute::italic(true)};
  const std::vector<Case> cases = {
      {"both insert, receiver first", ops({ins(u"a")}), ops({ins(u"b")}), true, ops({ret(1), ins(u"b")})},
      {"both insert, other first", ops({ins(u"a")}), ops({ins(u"b")}), false, ops({ins(u"b")})},
      {"delete skips the inserted text", ops({ins(u"xy")}), ops({del(1)}), true, ops({ret(2), del(1)})},
      {"delete skips the inserted text, no priority", ops({ins(u"xy")}), ops({del(1)}), false, ops({ret(2), del(1)})},
      {"deleted run loses its formatting", ops({del(1)}), ops({ret(1, kBold)}), true, Delta()},
      {"both delete", ops({ret(1), del(2)}), ops({del(2)}), false, ops({del(1)})},
      {"receiver's formatting wins", ops({ret(1, kBold)}), ops({ret(1, italicAndBoldFalse)}), true, ops({ret(1, kItalic)})},
      {"other's formatting stays", ops({ret(1, kBold)}), ops({ret(1, italicAndBoldFalse)}), false,
       ops({ret(1, italicAndBoldFalse)})},
      {"blocked formatting chops", ops({ret(1, kBold)}), ops({ret(1, kBoldFalse)}), true, Delta()},
      {"a nil entry blocks too", ops({ret(1, kBoldNil)}), ops({ret(1, kBold)}), true, Delta()},
      {"plain retain keeps other's formatting", ops({ret(2)}), ops({ret(2, kBold)}), true, ops({ret(2, kBold)})},
      {"other's deletes keep their attributes", ops({ret(1)}), ops({ret(1), del(2, kBold)}), true,
       ops({ret(1), del(2, kBold)})},
      {"other longer than receiver", ops({ins(u"\U0001F600")}), ops({ret(3, kItalic)}), true,
       ops({ret(2), ret(3, kItalic)})},
      {"embed counts one", ops({ins(image("https://example.com/a.png"))}), ops({ret(1), ins(u"z")}), false,
       ops({ret(2), ins(u"z")})},
  };
  for (const auto& c : cases) {
    const auto result = c.a.transform(c.b, c.priority);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(*result, c.expected) << c.name << "\n  got " << result->debugDescription();
  }
}

TEST(TransformTest, NegativeCountsGiveNothing) {
  EXPECT_EQ(ops({ret(2)}).transform(ops({ret(1, kBold), Operation::retain(n(-2), kBold)}), true), std::nullopt);
}

TEST(TransformTest, PositionMapping) {
  const Delta insertAt2 = ops({ret(2), ins(u"ab")});
  const Delta deleteAt2 = ops({ret(2), del(3)});
  const Delta astral = ops({ins(u"\U0001F600"), ret(1), del(1), ins(image("https://example.com/a.png"))});
  struct Case {
    const char* name;
    const Delta* delta;
    std::int64_t index;
    std::int64_t cursorWithoutPriority;
    std::int64_t cursorWithPriority;
    std::optional<std::int64_t> textPosition;
  };
  const Delta empty;
  const std::vector<Case> cases = {
      {"at an insert", &insertAt2, 2, 4, 2, 4},
      {"before an insert", &insertAt2, 1, 1, 1, 1},
      {"behind a delete", &deleteAt2, 5, 2, 2, 2},
      {"inside a delete", &deleteAt2, 3, 2, 2, std::nullopt},
      {"at a delete", &deleteAt2, 2, 2, 2, std::nullopt},
      {"last deleted unit", &deleteAt2, 4, 2, 2, std::nullopt},
      {"before a delete", &deleteAt2, 1, 1, 1, 1},
      {"empty delta", &empty, 7, 7, 7, 7},
      {"astral insert at the start", &astral, 0, 2, 0, 2},
      {"the deleted unit", &astral, 1, 4, 3, std::nullopt},
      {"behind the delete, at the embed", &astral, 2, 4, 3, 4},
      {"behind everything", &astral, 9, 11, 11, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.delta->transformCursorPosition(n(c.index), false), n(c.cursorWithoutPriority)) << c.name;
    EXPECT_EQ(c.delta->transformCursorPosition(n(c.index), true), n(c.cursorWithPriority)) << c.name;
    const auto text = c.delta->transformTextPosition(n(c.index));
    EXPECT_EQ(text ? std::optional(text->rawValue()) : std::nullopt, c.textPosition) << c.name;
  }
  // Through an insert at 0 a character at 0 moves behind it.
  EXPECT_EQ(ops({ins(u"ab")}).transformTextPosition(n(0)), n(2));
  // Huge offsets stop at the maximum instead of overflowing.
  EXPECT_EQ(ops({ins(u"ab")}).transformCursorPosition(IndexOffset::max() - n(1), false), IndexOffset::max());
}

TEST(TransformTest, RangeMapping) {
  struct Case {
    const char* name;
    Delta delta;
    Range range;
    std::optional<Range> expected;
  };
  const std::vector<Case> cases = {
      {"insert before", ops({ret(1), ins(u"xy")}), Range(n(2), n(4)), Range(n(4), n(6))},
      {"insert at the start", ops({ret(2), ins(u"x")}), Range(n(2), n(4)), Range(n(3), n(5))},
      {"insert at the end", ops({ret(4), ins(u"x")}), Range(n(2), n(4)), std::nullopt},
      {"insert inside", ops({ret(3), ins(u"x")}), Range(n(2), n(4)), std::nullopt},
      {"delete inside", ops({ret(2), del(1)}), Range(n(2), n(4)), std::nullopt},
      {"delete before", ops({del(2)}), Range(n(2), n(4)), Range(n(0), n(2))},
      {"empty range at an insert", ops({ret(2), ins(u"x")}), Range(n(2), n(2)), Range(n(3), n(3))},
      {"formatting only", ops({ret(6, kBold)}), Range(n(2), n(4)), Range(n(2), n(4))},
  };
  for (const auto& c : cases) EXPECT_EQ(c.delta.transform(c.range), c.expected) << c.name;
}

// --- convergence: two concurrent attribute-free changes of one document, each rebased over the
// other, reach the same document.

class ChangeGenerator {
 public:
  explicit ChangeGenerator(std::uint32_t seed) : random_(seed) {}

  Delta document() {
    Delta delta;
    const int pieces = below(6) + 1;
    for (int i = 0; i < pieces; ++i) {
      if (below(5) == 0) {
        delta.insert(image("https://example.com/i.png"));
      } else {
        delta.insert(text());
      }
    }
    return delta;
  }

  // A change of `document` that cuts only on code point boundaries.
  Delta change(const Delta& document) {
    const std::u16string units = documentUnits(document);
    Delta delta;
    std::size_t position = 0;
    while (position < units.size()) {
      const std::size_t run = boundaryRun(units, position, static_cast<std::size_t>(below(4) + 1));
      switch (below(3)) {
        case 0: delta.retain(n(static_cast<std::int64_t>(run))); break;
        case 1: delta.delete_(n(static_cast<std::int64_t>(run))); break;
        default: delta.insert(text()); continue;
      }
      position += run;
    }
    if (below(2) == 0) delta.insert(text());
    return delta.chop();
  }

 private:
  int below(int bound) { return static_cast<int>(random_() % static_cast<std::uint32_t>(bound)); }
  std::u16string text() {
    static const std::u16string pieces[] = {u"ab", u"x", u"\U0001F600", u"e\u0301", u"\r\n", u"\U0001F1EB\U0001F1F7", u"\n"};
    std::u16string result;
    for (int i = below(3) + 1; i > 0; --i) result += pieces[below(7)];
    return result;
  }
  static std::u16string documentUnits(const Delta& document) {
    std::u16string units;
    for (const auto& operation : document.operations()) units += operation.content()->diffTextRepresentation();
    return units;
  }
  // At most `wanted` units from `position`, extended so that no surrogate pair is cut.
  static std::size_t boundaryRun(const std::u16string& units, std::size_t position, std::size_t wanted) {
    std::size_t end = std::min(units.size(), position + wanted);
    if (end < units.size() && units[end] >= 0xDC00 && units[end] <= 0xDFFF) ++end;
    return end - position;
  }

  std::mt19937 random_;
};

TEST(TransformTest, ConcurrentChangesConverge) {
  ChangeGenerator generator(20261218);
  for (int round = 0; round < 400; ++round) {
    const Delta document = generator.document();
    const Delta a = generator.change(document);
    const Delta b = generator.change(document);
    const auto bOverA = a.transform(b, true);
    const auto aOverB = b.transform(a, false);
    ASSERT_TRUE(bOverA && aOverB);
    const auto viaA = document.compose(a)->compose(*bOverA);
    const auto viaB = document.compose(b)->compose(*aOverB);
    ASSERT_TRUE(viaA && viaB);
    EXPECT_EQ(*viaA, *viaB) << "round " << round << "\n a " << a.debugDescription() << "\n b "
                                          << b.debugDescription();
    // The changes also converge as one change.
    EXPECT_EQ(document.compose(*a.compose(*bOverA)), document.compose(*b.compose(*aOverB))) << "round " << round;
  }
}

}  // namespace
}  // namespace lx::delta
