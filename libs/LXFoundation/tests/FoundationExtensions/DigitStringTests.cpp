#include "LXFoundation/FoundationExtensions/DigitString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "Foundation/FoundationLog.h"

namespace lx::foundation {
namespace {

class DigitStringTests : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::foundation::setLogHandler([this](platform::foundation::LogLevel, std::string_view message) {
      std::lock_guard guard(mutex_);
      logged_.emplace_back(message);
    });
  }
  void TearDown() override { platform::foundation::setLogHandler(previous_); }
  std::vector<std::string> logged() {
    std::lock_guard guard(mutex_);
    return logged_;
  }

  const std::vector<std::string> decimal_{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const std::vector<std::string> hex_{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"};

 private:
  platform::foundation::LogHandler previous_;
  std::mutex mutex_;
  std::vector<std::string> logged_;
};

TEST_F(DigitStringTests, writesValuesInTheRadixOfTheDigitList) {
  EXPECT_EQ(stringWithDigits(255, std::span<const std::string>(hex_)), "FF");
  EXPECT_EQ(stringWithDigits(0, std::span<const std::string>(hex_)), "0");
  EXPECT_EQ(stringWithDigits(-5, std::vector<std::string>{"0", "1"}), "-101");
  EXPECT_EQ(stringWithDigits(std::uint64_t{1234567890123}, std::span<const std::string>(decimal_)), "1234567890123");
  EXPECT_EQ(stringWithDigits(std::numeric_limits<std::int64_t>::min(), std::span<const std::string>(decimal_)),
            "-9223372036854775808");
  EXPECT_EQ(stringWithDigits(std::int8_t{-128}, std::span<const std::string>(hex_)), "-80");
  EXPECT_EQ(stringWithDigits(6, std::vector<std::string>{"zero", "one"}), "oneonezero");
  EXPECT_EQ(stringWithDigitsIn(5, ClosedRange(U'0', U'1')), "101");
  EXPECT_EQ(stringWithDigitsIn(2, ClosedRange(U'\uD7FF', U'\uE000')), "\uE000\uD7FF");  // surrogates are no digits
  EXPECT_TRUE(logged().empty());
}

TEST_F(DigitStringTests, unusableDigitListsGiveNoneAndOneLogLine) {
  EXPECT_EQ(stringWithDigits(3, std::vector<std::string>{"0", "0"}), std::nullopt);
  EXPECT_EQ(stringWithDigits(3, std::vector<std::string>{"\u00E9", "e\u0301"}), std::nullopt);  // canonically equal
  EXPECT_EQ(stringWithDigits(3, std::vector<std::string>{"0"}), std::nullopt);
  EXPECT_EQ(stringWithDigits(3, std::vector<std::string>{}), std::nullopt);
  EXPECT_EQ(logged(), (std::vector<std::string>{"Fatal error: `digits` must consists of unique values",
                                                "Fatal error: `digits` must consists of unique values",
                                                "Fatal error: radix(`digits.count`) must be greater or equal 2",
                                                "Fatal error: radix(`digits.count`) must be greater or equal 2"}));
}

}  // namespace
}  // namespace lx::foundation
