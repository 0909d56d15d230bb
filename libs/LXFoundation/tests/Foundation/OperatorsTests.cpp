#include "LXFoundation/Foundation/Operators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::foundation {
namespace {

struct Item {
  std::string title;
  int count = 0;
  int limit = 0;
  bool isVisible = false;
  bool isEnabled = false;
  std::optional<std::string> subtitle;
  mutable int enabledReads = 0;
  [[nodiscard]] bool enabled() const {
    ++enabledReads;
    return isEnabled;
  }
};

Item item(std::string title, int count, bool visible, bool enabled, std::optional<std::string> subtitle = {}) {
  return Item{std::move(title), count, 3, visible, enabled, std::move(subtitle)};
}

template <class Predicate>
std::vector<std::string> titles(const std::vector<Item>& items, Predicate predicate) {
  std::vector<std::string> result;
  for (const Item& i : items | std::views::filter(predicate)) result.push_back(i.title);
  return result;
}

TEST(ConfigureTest, ChangesACopyAndYieldsIt) {
  const std::vector<int> original{1};
  const auto changed = configure(original, [](std::vector<int>& v) { v.push_back(2); });
  EXPECT_EQ(changed, (std::vector{1, 2}));
  EXPECT_EQ(original, std::vector{1});

  // An object (a shared pointer) is set up itself.
  const auto object = std::make_shared<Item>();
  const auto same = configure(object, [](const std::shared_ptr<Item>& i) { i->title = "set"; });
  EXPECT_EQ(same.get(), object.get());
  EXPECT_EQ(object->title, "set");
}

TEST(ConfigureTest, ErrorsOfTheSetupPassOn) {
  const std::string original = "keep";
  EXPECT_THROW((void)configure(original,
                               [](std::string& s) {
                                 s += "!";
                                 throw Error(GenericError("failed", "f", 1, "g"));
                               }),
               Error);
  EXPECT_EQ(original, "keep");

  const Result<std::string> failed =
      configure(original, [](std::string&) -> Result<void> { return GenericError("no", "f", 1, "g"); });
  EXPECT_EQ(failed.error()->as<GenericError>()->message, "no");
  const Result<std::string> succeeded = configure(original, [](std::string& s) -> Result<void> {
    s = "new";
    return Result<void>::success();
  });
  EXPECT_EQ(succeeded.value(), "new");
}

TEST(KeyPathOperatorTest, PredicatesFilterByMemberValues) {
  const std::vector<Item> items{item("a", 4, true, true), item("b", 3, true, false), item("a", 9, false, true),
                                item("ab", 2, false, false)};
  const auto title = keyPath(&Item::title);
  const auto count = keyPath(&Item::count);
  EXPECT_EQ(titles(items, count > 3), (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(titles(items, title == "a"), (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(titles(items, title != "a"), (std::vector<std::string>{"b", "ab"}));
  EXPECT_EQ(titles(items, !keyPath(&Item::isVisible)), (std::vector<std::string>{"a", "ab"}));
  EXPECT_EQ(titles(items, keyPath(&Item::isVisible) || keyPath(&Item::isEnabled)),
            (std::vector<std::string>{"a", "b", "a"}));

  // Two key paths of one element: the first value is the left operand.
  const auto limit = keyPath(&Item::limit);
  EXPECT_EQ(titles(items, count > limit), (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(titles(items, count == limit), std::vector<std::string>{"b"});
  EXPECT_EQ(titles(items, count != limit), (std::vector<std::string>{"a", "a", "ab"}));

  // Elements held by pointer read the same way.
  const std::vector<std::shared_ptr<Item>> pointers{std::make_shared<Item>(item("p", 5, true, true))};
  EXPECT_EQ(std::ranges::count_if(pointers, count > 3), 1);
}

TEST(KeyPathOperatorTest, AndDoesNotReadTheSecondMemberWhenTheFirstIsFalse) {
  std::vector<Item> items{item("on", 1, true, true), item("hidden", 1, false, true), item("off", 1, true, false)};
  const auto both = keyPath(&Item::isVisible) && keyPath(&Item::enabled);
  EXPECT_EQ(titles(items, both), std::vector<std::string>{"on"});
  EXPECT_EQ(items[0].enabledReads, 1);
  EXPECT_EQ(items[1].enabledReads, 0);
  EXPECT_EQ(items[2].enabledReads, 1);

  const auto either = keyPath(&Item::isVisible) || keyPath(&Item::enabled);
  EXPECT_TRUE(either(items[0]));
  EXPECT_EQ(items[0].enabledReads, 1);  // not read: the first was true
}

TEST(KeyPathOperatorTest, ValueOrAndCapturedValues) {
  const auto subtitle = valueOr(keyPath(&Item::subtitle), "none");
  EXPECT_EQ(subtitle(item("a", 0, false, false)), "none");
  EXPECT_EQ(subtitle(item("a", 0, false, false, "sub")), "sub");

  // The value is captured when the operator is applied; the member is read on every call.
  std::string wanted = "x";
  const auto isX = keyPath(&Item::title) == wanted;
  wanted = "y";
  Item i = item("x", 0, false, false);
  EXPECT_TRUE(isX(i));
  i.title = "y";
  EXPECT_FALSE(isX(i));
}

TEST(KeyPathOperatorTest, PatternMatching) {
  const auto visible = keyPath(&Item::isVisible);
  const auto big = keyPath(&Item::count) > 3;
  const Item shown = item("a", 5, true, false);
  EXPECT_TRUE(matches(visible, shown));
  EXPECT_TRUE(matches(big, shown));
  EXPECT_FALSE(matches(big, item("a", 1, true, false)));
  EXPECT_TRUE(matches(big, std::optional<Item>(shown)));
  EXPECT_TRUE(matches(visible, std::optional<Item>(shown)));
  EXPECT_FALSE(matches(visible, std::optional<Item>()));
  EXPECT_FALSE(matches([](const Item&) { return true; }, std::optional<Item>()));
  EXPECT_TRUE(matches([](int x) { return x > 1; }, 2));
}

}  // namespace
}  // namespace lx::foundation
