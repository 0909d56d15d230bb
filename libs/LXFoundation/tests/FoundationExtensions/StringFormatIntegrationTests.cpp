#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Foundation/Bundle.h"
#include "LXFoundation/FoundationExtensions/StringFormat.h"

namespace lx::foundation {
namespace {

namespace fs = std::filesystem;

class StringFormatIntegrationTests : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("lx-strings-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Contents" / "Resources" / "en.lproj");
    platform::foundation::Bundle::setMain(platform::foundation::Bundle::make(root_, std::nullopt));
  }
  void TearDown() override {
    platform::foundation::Bundle::setMain(nullptr);
    fs::remove_all(root_);
  }
  void writeTable(const std::string& bytes) {
    std::ofstream(root_ / "Contents" / "Resources" / "en.lproj" / "Localizable.strings", std::ios::binary) << bytes;
  }

  fs::path root_;
};

TEST_F(StringFormatIntegrationTests, readsTheMainBundlesTable) {
  writeTable(
      "/* A comment */\n"
      "\"greeting %@\" = \"Hello, %@!\";\n"
      "// another comment\n"
      "\"count\" = \"%d \\\"items\\\"\\n\";\n"
      "\"unicode\" = \"caf\\U00E9\";\n");
  EXPECT_EQ(NSLocalizedStringFormat("greeting %@", "Greets", "Ann"), "Hello, Ann!");
  EXPECT_EQ(NSLocalizedStringFormat("count", "", 2), "2 \"items\"\n");
  EXPECT_EQ(localizedString("unicode", ""), "caf\u00E9");
  EXPECT_EQ(localizedString("missing", ""), "missing");
}

TEST_F(StringFormatIntegrationTests, readsUTF16TablesAndKeepsEntriesBeforeAMalformedOne) {
  const std::u16string text = u"\"a\" = \"\u00E9\";\n\"b\" = \"ok\";\n\"c\" = broken";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  writeTable(bytes);
  EXPECT_EQ(localizedString("a", ""), "\u00E9");
  EXPECT_EQ(localizedString("b", ""), "ok");
  EXPECT_EQ(localizedString("c", ""), "c");
}

}  // namespace
}  // namespace lx::foundation
