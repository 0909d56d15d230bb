#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "LXFoundation/Foundation/AnyBox.h"
#include "LXFoundation/Foundation/Either.h"

namespace lx::foundation {
namespace {

static_assert(std::is_abstract_v<AnyBox>);

// A holder that keeps a counter of its own beside the value.
class CountingBox final : public Box<std::string> {
 public:
  using Box::Box;
  [[nodiscard]] std::shared_ptr<AnyBox> copy() const override {
    auto copied = std::make_shared<CountingBox>(boxed);
    copied->copies = copies + 1;
    return copied;
  }
  int copies = 0;
};

TEST(AnyBoxTest, CopyMakesAnIndependentHolderOfTheSameKind) {
  std::shared_ptr<AnyBox> original = std::make_shared<Box<std::string>>("a");
  auto copied = original->copy();
  auto* box = dynamic_cast<Box<std::string>*>(copied.get());
  ASSERT_NE(box, nullptr);
  box->boxed = "b";
  EXPECT_EQ(static_cast<Box<std::string>&>(*original).boxed, "a");

  std::shared_ptr<AnyBox> counting = std::make_shared<CountingBox>("x");
  auto countingCopy = counting->copy();
  ASSERT_NE(dynamic_cast<CountingBox*>(countingCopy.get()), nullptr);
  EXPECT_EQ(static_cast<CountingBox&>(*countingCopy).copies, 1);
}

TEST(EitherTest, TheAlternativesStayDistinct) {
  using Choice = Either<int, int>;
  const auto first = Choice::first(1);
  const auto second = Choice::second(1);
  EXPECT_TRUE(first.isFirst());
  EXPECT_FALSE(second.isFirst());
  EXPECT_EQ(*first.first(), 1);
  EXPECT_EQ(first.second(), nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first, Choice::first(1));
}

}  // namespace
}  // namespace lx::foundation
