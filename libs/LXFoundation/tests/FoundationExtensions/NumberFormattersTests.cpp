#include "LXFoundation/FoundationExtensions/NumberFormatters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>


namespace lx::foundation {
namespace {

TEST(NumberFormattersTest, ThousandsSeparators) {
  struct Case {
    std::int64_t number;
    const char* comma;
    const char* space;
  };
  for (const Case& c : {Case{1234567, "1,234,567", "1 234 567"}, Case{999, "999", "999"}, Case{1000, "1,000", "1 000"},
                        Case{-1234, "-1,234", "-1 234"}, Case{0, "0", "0"}}) {
    EXPECT_EQ(string(commaDelimitedThousands(), c.number), c.comma);
    EXPECT_EQ(string(spaceDelimitedThousands(), c.number), c.space);
  }
  // Doubles are whole numbers in the default style, rounded half to even.
  EXPECT_EQ(string(commaDelimitedThousands(), 1234.5), "1,234");
  EXPECT_EQ(string(commaDelimitedThousands(), 1235.5), "1,236");
  EXPECT_EQ(string(commaDelimitedThousands(), -1234567.2), "-1,234,567");
  EXPECT_EQ(&commaDelimitedThousands(), &commaDelimitedThousands());  // made once, shared
}

TEST(NumberFormattersTest, DecimalStyleOfTheCurrentLocaleIsSharedAcrossThreads) {
  const std::string reference = string(decimal(), 1234.5678);
  EXPECT_FALSE(reference.empty());
  EXPECT_EQ(string(decimal(), std::int64_t{7}), "7");
  std::vector<std::string> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < 100; ++n) seen[i] = string(decimal(), 1234.5678);
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& text : seen) EXPECT_EQ(text, reference);
}

}  // namespace
}  // namespace lx::foundation
