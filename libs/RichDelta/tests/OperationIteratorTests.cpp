
#include <gtest/gtest.h>

#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/MemoryLogSender.h"
#include "RichDelta/Delta.h"
#include "RichDelta/OperationIterator.h"

namespace lx::delta {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using Attribute = Attributes::Attribute;
using Iterator = OperationIterator<DeltaTraitsStandard>;

const Attributes kBold{Attribute::bold(true)};
IndexOffset n(std::int64_t value) { return IndexOffset(value); }
Operation ins(std::u16string text, std::optional<Attributes> attributes = std::nullopt) {
  return Operation::insert(Content::text(std::move(text)), std::move(attributes));
}

class OperationIteratorTest : public ::testing::Test {
 protected:
  std::shared_ptr<foundation::MemoryLogSender> recorder_ = std::make_shared<foundation::MemoryLogSender>(LogLevel::error);
  foundation::ScopedLogSender installed_{recorder_};
};

TEST_F(OperationIteratorTest, EmptyListIsAnEndlessRetain) {
  Iterator it({});
  EXPECT_EQ(it.peek(), nullptr);
  EXPECT_EQ(it.peekLength(), IndexOffset::max());
  EXPECT_FALSE(it.hasNext());
  EXPECT_EQ(it.next(), std::nullopt);
  EXPECT_TRUE(it.rest().empty());
  EXPECT_FALSE(it.failedCut());
}

TEST_F(OperationIteratorTest, HandsOutPiecesOfTheRequestedLength) {
  Iterator it({ins(u"abcdef", kBold), Operation::retain(n(5), kBold), Operation::delete_(n(2))});
  EXPECT_EQ(it.next(n(2)), ins(u"ab", kBold));
  EXPECT_EQ(it.peekLength(), n(4));
  EXPECT_EQ(*it.peek(), ins(u"abcdef", kBold));
  EXPECT_EQ(it.next(n(2)), ins(u"cd", kBold));
  EXPECT_EQ(it.next(), ins(u"ef", kBold));
  EXPECT_EQ(it.index(), 1);
  EXPECT_EQ(it.offset(), n(0));
  EXPECT_EQ(it.next(n(7)), Operation::retain(n(5), kBold));  // never longer than the remainder
  EXPECT_EQ(it.next(n(1)), Operation::delete_(n(1)));
  EXPECT_EQ(it.next(n(1)), Operation::delete_(n(1)));
  EXPECT_FALSE(it.hasNext());
  EXPECT_EQ(it.next(n(1)), std::nullopt);
  EXPECT_TRUE(recorder_->texts().empty());
}

TEST_F(OperationIteratorTest, ZeroLengthsAndObjects) {
  const Operation picture =
      Operation::insert(Content::object(DeltaTraitsStandard::EmbeddedObject::image(
                            *platform::foundation::URL::fromString("https://a.example/p"))),
                        kBold);
  Iterator it({ins(u"ab"), picture, Operation::retain(n(0)), ins(u"")});
  EXPECT_EQ(it.next(n(0)), ins(u""));
  EXPECT_EQ(it.index(), 0);
  EXPECT_EQ(it.next(), ins(u"ab"));
  EXPECT_EQ(it.next(n(0)), picture);  // an object is never cut
  EXPECT_EQ(it.index(), 1);
  EXPECT_EQ(it.next(n(1)), picture);
  EXPECT_TRUE(it.hasNext());  // a zero-length operation is still there
  EXPECT_EQ(it.next(n(3)), Operation::retain(n(0)));
  EXPECT_EQ(it.next(n(3)), ins(u""));
  EXPECT_FALSE(it.hasNext());
}

TEST_F(OperationIteratorTest, CutInsideSurrogatePairIsReportedNotHidden) {
  Iterator it({ins(u"\U0001F600"), Operation::retain(n(1))});
  EXPECT_EQ(it.next(n(1)), std::nullopt);
  EXPECT_TRUE(it.failedCut());
  EXPECT_TRUE(it.hasNext());
  EXPECT_EQ(it.next(), std::nullopt);
  EXPECT_EQ(it.index(), 1);
  EXPECT_EQ(it.next(), Operation::retain(n(1)));
  const auto entries = recorder_->texts();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0],
            "System: Failed to convert sliced text to string due to invalid indexes passed to Delta operation");

  Iterator whole({ins(u"\U0001F600")});
  EXPECT_EQ(whole.next(), ins(u"\U0001F600"));
  EXPECT_FALSE(whole.failedCut());
}

TEST_F(OperationIteratorTest, NegativeMaximumIsRefusedWithoutMoving) {
  Iterator it({ins(u"abc")});
  EXPECT_EQ(it.next(n(-1)), std::nullopt);
  EXPECT_TRUE(it.failedCut());
  EXPECT_EQ(it.index(), 0);
  EXPECT_EQ(it.offset(), n(0));
  EXPECT_EQ(recorder_->texts().size(), 1u);
  EXPECT_EQ(it.next(), ins(u"abc"));
}

TEST_F(OperationIteratorTest, RestGivesWhatIsLeft) {
  const std::vector<Operation> operations = {ins(u"hello"), Operation::retain(n(3))};
  Iterator untouched(operations);
  EXPECT_EQ(untouched.rest(), operations);
  EXPECT_EQ(untouched.index(), 0);

  Iterator it(operations);
  ASSERT_TRUE(it.next(n(2)));
  EXPECT_EQ(it.rest(), (std::vector<Operation>{ins(u"llo"), Operation::retain(n(3))}));
  EXPECT_EQ(it.index(), 1);
  EXPECT_EQ(it.offset(), n(0));
}

}  // namespace
}  // namespace lx::delta
