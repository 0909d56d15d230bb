#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RichDelta/DeltaDiff.h"

namespace lx::delta {
namespace {

using Attribute = Attributes::Attribute;
using Builder = DeltaDiff::Builder;

const Attributes kBold{Attribute::bold(true)};

IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
Content image(const char* url) {
  return Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString(url)));
}
Operation ret(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::retain(n(count), std::move(attributes));
}
Operation del(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::delete_(n(count), std::move(attributes));
}

struct BuilderCase {
  const char* name;
  std::function<void(Builder&)> fill;
  std::vector<Operation> expected;
};

TEST(DiffBuilderTest, PushesWithTheDeltaMergeRules) {
  const BuilderCase cases[] = {
      {"never filled", [](Builder&) {}, {}},
      {"empty runs add nothing",
       [](Builder& b) { b.delete_(n(0)).retain(n(-2)).retain(n(0), kBold); }, {}},
      {"plain retains merge", [](Builder& b) { b.retain(n(3)).retain(n(2)); }, {ret(5)}},
      {"retains of other attributes stay", [](Builder& b) { b.retain(n(3), kBold).retain(n(2)); },
       {ret(3, kBold), ret(2)}},
      {"an empty map becomes none", [](Builder& b) { b.retain(n(2), Attributes()).retain(n(3)); }, {ret(5)}},
      {"insert goes before a trailing delete", [](Builder& b) { b.delete_(n(2)).insert(u"x"); }, {ins(u"x"), del(2)}},
      {"insert merges past the delete", [](Builder& b) { b.insert(u"a").delete_(n(1)).insert(u"b"); },
       {ins(u"ab"), del(1)}},
      {"deletes add up without attributes", [](Builder& b) { b.delete_(n(2), kBold).delete_(n(3)); }, {del(5)}},
      {"a lone delete keeps its attributes", [](Builder& b) { b.delete_(n(2), kBold); }, {del(2, kBold)}},
      {"embeds never merge",
       [](Builder& b) {
         const Content picture = image("https://a.example/i.png");
         b.insert(picture).insert(picture);
       },
       {Operation::insert(image("https://a.example/i.png")), Operation::insert(image("https://a.example/i.png"))}},
      {"texts with astral and combining units join", [](Builder& b) { b.insert(u"\U0001F600").insert(u"e\u0301"); },
       {ins(u"\U0001F600e\u0301")}},
      {"replacement of a field's range",
       [](Builder& b) { b.retain(n(4)).delete_(n(3)).insert(u"\r\n", kBold); },
       {ret(4), ins(u"\r\n", kBold), del(3)}},
      {"append takes operations as they are", [](Builder& b) { b.append({ret(2, Attributes()), ret(3)}); },
       {ret(2, Attributes()), ret(3)}},
      {"append keeps an empty insert", [](Builder& b) { b.append({ins(u""), ret(1)}); }, {ins(u""), ret(1)}},
      {"append merges like push", [](Builder& b) { b.retain(n(1)).append({ret(2), del(1), ins(u"y")}); },
       {ret(3), ins(u"y"), del(1)}},
  };
  for (const auto& c : cases) {
    Builder builder;
    c.fill(builder);
    EXPECT_TRUE(builder.buildDelta() == Delta(c.expected)) << c.name << ": " << builder.buildDelta().debugDescription();
  }
}

TEST(DiffBuilderTest, EmptyTextAddsNothing) {
  Builder builder;
  builder.insert(std::u16string());
  EXPECT_TRUE(builder.buildDelta().isEmpty());
}

TEST(DiffBuilderTest, MadeWithOperationsMergesThem) {
  Builder builder({ret(2), ret(3), ins(u"a"), ins(u"b")});
  EXPECT_TRUE(builder.buildDelta() == Delta({ret(5), ins(u"ab")}));
}

TEST(DiffBuilderTest, BuildsIndependentCopiesAndStaysUsable) {
  Builder builder;
  builder.retain(n(1)).insert(u"x");
  const DeltaDiff first = builder.build();
  EXPECT_TRUE(first == builder.build());
  EXPECT_TRUE(first.delta() == builder.buildDelta());

  // Nothing is chopped: the trailing retain stays.
  builder.retain(n(5));
  EXPECT_TRUE(builder.buildDelta() == Delta({ret(1), ins(u"x"), ret(5)}));
  EXPECT_TRUE(first.delta() == Delta({ret(1), ins(u"x")}));
  EXPECT_FALSE(first == builder.build());
}

}  // namespace
}  // namespace lx::delta
