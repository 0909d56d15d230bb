#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "RichDelta/DeltaList.h"

namespace lx::delta {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using Attribute = Attributes::Attribute;

const Attributes kBold{Attribute::bold(true)};

IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}
Operation img(const char* url) {
  return Operation::insert(
      Content::object(DeltaTraitsStandard::EmbeddedObject::image(*platform::foundation::URL::fromString(url))));
}
Operation ret(std::int64_t count, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::retain(n(count), std::move(attributes));
}
Operation del(std::int64_t count) { return Operation::delete_(n(count)); }
Delta ops(std::vector<Operation> operations) { return Delta(std::move(operations)); }
std::string text(const std::optional<Delta>& delta) { return delta ? delta->debugDescription() : "none"; }

TEST(DeltaListTest, PrependPutsTheElementFirst) {
  std::vector<std::string> empty;
  prepend(empty, std::string("c"));
  EXPECT_EQ(empty, (std::vector<std::string>{"c"}));

  std::vector<std::string> list{"a", "b"};
  prepend(list, std::string("c"));
  EXPECT_EQ(list, (std::vector<std::string>{"c", "a", "b"}));
}

struct SquashCase {
  const char* name;
  std::vector<Delta> deltas;
  Delta expected;
};

TEST(DeltaListTest, SquashFoldsTheChangesInOrder) {
  const SquashCase cases[] = {
      {"empty list", {}, ops({})},
      {"one element goes through composition", {ops({ins(u"a"), ret(5)})}, ops({ins(u"a")})},
      {"insert into a document", {ops({ins(u"ab")}), ops({ret(1), ins(u"x")})}, ops({ins(u"axb")})},
      {"changes only",
       {ops({ret(2), ins(u"\U0001F600")}), ops({ret(4), ins(u"e\u0301")}), ops({del(1)})},
       ops({del(1), ret(1), ins(u"\U0001F600e\u0301")})},
      {"later change formats an earlier insert",
       {ops({ins(u"a\r\n"), img("https://a.example/i.png")}), ops({ret(3), ret(1, kBold)})},
       ops({ins(u"a\r\n"), Operation::insert(*img("https://a.example/i.png").content(), kBold)})},
      {"a delete cancels an earlier insert", {ops({ins(u"\U0001F1EB\U0001F1F7x")}), ops({del(4)})}, ops({ins(u"x")})},
  };
  for (const auto& c : cases) {
    const std::optional<Delta> squashed = squash(c.deltas);
    EXPECT_TRUE(squashed == c.expected) << c.name << ": " << text(squashed);
  }
}

TEST(DeltaListTest, SquashIsTheSameAsApplyingEachChange) {
  const Delta document = ops({ins(u"hello "), ins(u"world", kBold), ins(u"\n")});
  const std::vector<Delta> changes{ops({ret(6), del(5), ins(u"there")}), ops({ret(11, kBold)}),
                                   ops({ins(u"\U0001F44D "), ret(3), del(2)})};
  std::vector<Delta> all{document};
  all.insert(all.end(), changes.begin(), changes.end());
  const std::optional<Delta> applied = document.compose(changes[0])->compose(changes[1])->compose(changes[2]);
  ASSERT_TRUE(applied.has_value());
  EXPECT_TRUE(squash(all) == applied) << text(squash(all));
  // The changes alone squash into one change with the same effect.
  const std::optional<Delta> change = squash(changes);
  ASSERT_TRUE(change.has_value());
  EXPECT_TRUE(document.compose(*change) == applied);
}

TEST(DeltaListTest, SquashGivesNothingWhenAChangeCutsASurrogatePair) {
  const auto recorder = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  std::optional<Delta> squashed;
  {
    foundation::ScopedLogSender installed(recorder);
    // The delete starts between the halves of the emoji.
    squashed = squash(std::vector<Delta>{ops({ins(u"a\U0001F600b")}), ops({ret(2), del(2)})});
  }
  EXPECT_EQ(squashed, std::nullopt) << text(squashed);
  EXPECT_EQ(recorder->texts(),
            (std::vector<std::string>{
                "System: Failed to convert sliced text to string due to invalid indexes passed to Delta operation"}));
}

TEST(DeltaListTest, IsNilOrEmptyOnlyForNoOperations) {
  EXPECT_TRUE(isNilOrEmpty(std::nullopt));
  EXPECT_TRUE(isNilOrEmpty(Delta()));
  EXPECT_FALSE(isNilOrEmpty(ops({ret(0)})));
  EXPECT_FALSE(isNilOrEmpty(ops({del(1)})));
  EXPECT_FALSE(isNilOrEmpty(ops({ins(u"\n")})));
}

}  // namespace
}  // namespace lx::delta
