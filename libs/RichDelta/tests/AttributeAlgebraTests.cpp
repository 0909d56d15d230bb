#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/Foundation/GenericError.h"
#include "RichDelta/AttributeAlgebra.h"

namespace lx::delta {
namespace {

using Attribute = Attributes::Attribute;
using Set = std::optional<Attributes>;

const Set kAbsent = std::nullopt;
const Attribute kBoldTrue = Attribute::bold(true);
const Attribute kBoldFalse = Attribute::bold(false);
const Attribute kBoldNil = Attribute::bold(std::nullopt);
const Attribute kItalicTrue = Attribute::italic(true);
const Attribute kItalicFalse = Attribute::italic(false);
const Attribute kUnderlineTrue = Attribute::underline(true);
Attribute linkTo(const char* page) { return Attribute::link(std::string("https://example.com/") + page); }

std::string show(const Set& set) { return set ? set->debugDescription() : "absent"; }

struct BinaryCase {
  const char* name;
  Set receiver;
  Set other;
  Set expected;
};

TEST(AttributeAlgebraTest, Compose) {
  // keepNil false: entries of `other` with absent values are dropped; the receiver's
  // absent-valued entries are never carried; `other` wins under a shared key.
  const std::vector<BinaryCase> dropNil = {
      {"nil over true", Attributes{kBoldTrue}, Attributes{kBoldNil}, kAbsent},
      {"absent other", Attributes{kItalicTrue}, kAbsent, Attributes{kItalicTrue}},
      {"empty over empty", Attributes{}, Attributes{}, kAbsent},
      {"absent receiver", kAbsent, Attributes{kBoldTrue}, Attributes{kBoldTrue}},
      {"other wins", Attributes{linkTo("a"), kBoldTrue}, Attributes{linkTo("b")}, Attributes{linkTo("b"), kBoldTrue}},
      {"receiver nil not carried", Attributes{kBoldNil}, Attributes{kUnderlineTrue}, Attributes{kUnderlineTrue}},
      {"receiver nil alone", Attributes{kBoldNil}, kAbsent, kAbsent},
      {"false is a value", Attributes{kBoldTrue}, Attributes{kBoldFalse}, Attributes{kBoldFalse}},
  };
  for (const auto& c : dropNil) {
    EXPECT_EQ(compose(c.receiver, c.other, false), c.expected) << c.name << ": " << show(compose(c.receiver, c.other, false));
  }
  // keepNil true: nil entries of `other` stay and still block the receiver's entry.
  EXPECT_EQ(compose(Attributes{kBoldTrue}, Attributes{kBoldNil}, true), Set(Attributes{kBoldNil}));
  EXPECT_EQ(compose(Attributes{kBoldTrue, kItalicTrue}, Attributes{kBoldNil}, true),
            Set(Attributes{kBoldNil, kItalicTrue}));
  EXPECT_EQ(compose(Attributes{kBoldNil}, kAbsent, true), kAbsent);
}

TEST(AttributeAlgebraTest, InPlaceFormsKeepTheReceiversShape) {
  Attributes set{kBoldTrue};
  formCompose(set, Attributes{kBoldNil}, false);
  EXPECT_EQ(set, Attributes());  // a set stays a set: empty
  Set optional = Attributes{kBoldTrue};
  formCompose(optional, Attributes{kBoldNil}, false);
  EXPECT_EQ(optional, kAbsent);  // an optional set becomes absent
  optional = Attributes{kBoldTrue};
  formCompose(optional, Attributes{kItalicTrue}, false);
  EXPECT_EQ(optional, Set(Attributes{kBoldTrue, kItalicTrue}));

  Attributes both{kBoldTrue, kItalicTrue};
  formIntersection(both, Attributes{kBoldTrue, kItalicFalse});
  EXPECT_EQ(both, Attributes{kBoldTrue});
  formIntersection(both, kAbsent);
  EXPECT_EQ(both, Attributes());
  Set maybe = Attributes{kBoldTrue};
  formIntersection(maybe, Attributes{kItalicTrue});
  EXPECT_EQ(maybe, kAbsent);
}

TEST(AttributeAlgebraTest, Intersection) {
  const std::vector<BinaryCase> cases = {
      {"equal entries only", Attributes{kBoldTrue, kItalicTrue}, Attributes{kBoldTrue, kItalicFalse}, Attributes{kBoldTrue}},
      {"absent other", Attributes{kBoldTrue}, kAbsent, kAbsent},
      {"empty other", Attributes{kBoldTrue}, Attributes{}, kAbsent},
      {"empty receiver", Attributes{}, Attributes{kBoldTrue}, kAbsent},
      {"absent receiver", kAbsent, Attributes{kBoldTrue}, kAbsent},
      {"nil equals nil", Attributes{kBoldNil}, Attributes{kBoldNil}, Attributes{kBoldNil}},
      {"nil differs from a value", Attributes{kBoldNil}, Attributes{kBoldTrue}, kAbsent},
  };
  for (const auto& c : cases) EXPECT_EQ(intersection(c.receiver, c.other), c.expected) << c.name;
}

TEST(AttributeAlgebraTest, InvertedAttribute) {
  struct Case {
    const char* name;
    std::optional<Attribute> change;
    std::optional<Attribute> upon;
    std::optional<Attribute> expected;
  };
  const std::vector<Case> cases = {
      {"added upon nothing", kBoldTrue, std::nullopt, kBoldNil},
      {"changed value is restored", kBoldTrue, kBoldFalse, kBoldFalse},
      {"same value needs nothing", kBoldTrue, kBoldTrue, std::nullopt},
      {"removal restores the base", kBoldNil, kItalicTrue, kItalicTrue},
      {"removal upon nothing", kBoldNil, std::nullopt, std::nullopt},
      {"upon an absent value", kBoldTrue, kBoldNil, kBoldNil},
      {"other kind", Attribute::header(2), kBoldTrue, std::nullopt},
      {"absent change", std::nullopt, kBoldTrue, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(inverted(c.change, c.upon), c.expected) << c.name;
}

TEST(AttributeAlgebraTest, InvertedSet) {
  EXPECT_EQ(inverted(Attributes{kBoldTrue, linkTo("x")}, Attributes{linkTo("y"), kItalicTrue}),
            Set(Attributes{kBoldNil, linkTo("y")}));
  // Present even when nothing needs undoing.
  const Attributes set{kBoldTrue, Attribute::list(Attributes::ListType::bullet)};
  EXPECT_EQ(inverted(set, set), Set(Attributes()));
  EXPECT_EQ(inverted(Attributes{kBoldTrue}, kAbsent), Set(Attributes{kBoldNil}));
  EXPECT_EQ(inverted(kAbsent, Attributes{kBoldTrue}), kAbsent);
}

TEST(AttributeAlgebraTest, Transform) {
  const Set a = Attributes{kBoldNil};
  const Set b = Attributes{kBoldTrue, kItalicTrue};
  EXPECT_EQ(transform(a, b, true), Set(Attributes{kItalicTrue}));  // even a nil entry of A blocks
  EXPECT_EQ(transform(a, b, false), b);
  EXPECT_EQ(transform(Attributes{kBoldTrue}, Attributes{kBoldFalse}, true), kAbsent);
  EXPECT_EQ(transform(kAbsent, b, true), b);
  EXPECT_EQ(transform(a, kAbsent, true), kAbsent);
  EXPECT_EQ(transform(a, Set(Attributes()), false), Set(Attributes()));  // unchanged, even empty
  EXPECT_EQ(transform(a, Set(Attributes()), true), kAbsent);
}

TEST(AttributeAlgebraTest, Diff) {
  const std::vector<BinaryCase> cases = {
      {"changed keys", Attributes{kBoldTrue, Attribute::header(1)}, Attributes{kBoldTrue, kItalicTrue},
       Attributes{Attribute::header(std::nullopt), kItalicTrue}},
      {"equal sets", Attributes{kBoldTrue}, Attributes{kBoldTrue}, kAbsent},
      {"from absent", kAbsent, Attributes{kBoldTrue}, Attributes{kBoldTrue}},
      {"to absent", Attributes{kBoldTrue, linkTo("a")}, kAbsent, Attributes{kBoldNil, Attribute::link(std::nullopt)}},
      {"to a nil value", Attributes{kBoldTrue}, Attributes{kBoldNil}, Attributes{kBoldNil}},
      {"value changed", Attributes{kBoldTrue}, Attributes{kBoldFalse}, Attributes{kBoldFalse}},
  };
  for (const auto& c : cases) EXPECT_EQ(diff(c.receiver, c.other), c.expected) << c.name << ": " << show(diff(c.receiver, c.other));
  // Composing the diff over the original formatting reaches the target.
  const Attributes from{kBoldTrue, Attribute::header(1), linkTo("a")};
  const Attributes to{kBoldFalse, kItalicTrue, linkTo("a")};
  EXPECT_EQ(compose(from, diff(from, to), false), Set(to));
}

TEST(AttributeAlgebraTest, NillifiedKeepsTheKind) {
  for (const Attribute& attribute :
       {Attribute::header(3), kBoldTrue, kItalicFalse, Attribute::underline(true), Attribute::code(true),
        Attribute::codeBlock(true), linkTo("a"), Attribute::list(Attributes::ListType::ordered), Attribute::indent(2),
        Attribute::knowledgeHubTerm(true), Attribute::alertTransformJSONType(Attributes::AlertTransformJSONType::main)}) {
    const Attribute nil = nillified(attribute);
    EXPECT_EQ(nil.kind(), attribute.kind());
    EXPECT_FALSE(nil.value().has_value());
  }
}

TEST(AttributeAlgebraTest, QueriesAndPredicates) {
  const Attributes set{kBoldTrue, kItalicFalse, linkTo("a")};
  EXPECT_TRUE(contains(set, kBoldTrue));
  EXPECT_FALSE(contains(set, kBoldFalse));
  EXPECT_FALSE(contains(set, kUnderlineTrue));
  EXPECT_FALSE(contains(kAbsent, kBoldTrue));

  auto isBoolean = [](const Attribute& attribute) -> foundation::Result<bool> {
    return attribute.value() && std::holds_alternative<bool>(*attribute.value());
  };
  auto never = [](const Attribute&) -> foundation::Result<bool> { return false; };
  EXPECT_EQ(filter(set, isBoolean).value(), Attributes({kBoldTrue, kItalicFalse}));
  EXPECT_EQ(filter(set, never).value(), Attributes());
  EXPECT_EQ(*filter(kAbsent, isBoolean).value(), kAbsent);
  EXPECT_EQ(*first(set, never).value(), kAbsent);
  EXPECT_EQ(*first(kAbsent, isBoolean).value(), kAbsent);
  const Set found = *first(set, isBoolean).value();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->count(), 1u);
  EXPECT_TRUE(contains(set, found->attributes().begin()->second));

  // The predicate's failure stops the visit and reaches the caller.
  int calls = 0;
  auto failing = [&](const Attribute&) -> foundation::Result<bool> {
    ++calls;
    return foundation::GenericError("predicate failed");
  };
  EXPECT_TRUE(filter(set, failing).isFailure());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(first(Set(set), failing).isFailure());
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace lx::delta
