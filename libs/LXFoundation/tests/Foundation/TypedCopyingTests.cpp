#include "LXFoundation/Foundation/TypedCopying.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lx::foundation {
namespace {

class MutableText;

// A small platform-like object pair: an immutable text and its mutable subclass.
class Text {
 public:
  using CopyType = Text;
  using MutableCopyType = MutableText;
  explicit Text(std::string value) : value_(std::move(value)) {}
  virtual ~Text() = default;
  [[nodiscard]] const std::string& value() const { return value_; }
  [[nodiscard]] virtual std::shared_ptr<Text> copy() const { return std::make_shared<Text>(value_); }
  [[nodiscard]] virtual std::shared_ptr<Text> mutableCopy() const;

 protected:
  std::string value_;
};

class MutableText final : public Text {
 public:
  using Text::Text;
  void append(const std::string& more) { value_ += more; }
};

std::shared_ptr<Text> Text::mutableCopy() const { return std::make_shared<MutableText>(value_); }

// Claims a mutable copy type that its mutableCopy() does not make.
class BrokenText final : public Text {
 public:
  using Text::Text;
  [[nodiscard]] std::shared_ptr<Text> mutableCopy() const override { return std::make_shared<Text>(value_); }
};

TEST(TypedCopyingTest, CopiesAreTypedAndIndependent) {
  const Text source("abc");
  const std::shared_ptr<MutableText> editable = typedMutableCopy(source);
  EXPECT_EQ(editable->value(), "abc");
  editable->append("d");
  EXPECT_EQ(editable->value(), "abcd");
  EXPECT_EQ(source.value(), "abc");
  const std::shared_ptr<Text> copy = typedCopy(source);
  EXPECT_EQ(copy->value(), "abc");
  EXPECT_NE(copy.get(), &source);
}

TEST(TypedCopyingDeathTest, ACopyOfTheWrongClassStops) {
  const BrokenText broken("x");
  EXPECT_DEATH((void)typedMutableCopy(broken), "Force cast failed: expected MutableText, got Text: file .*TypedCopyingTests");
}

}  // namespace
}  // namespace lx::foundation
