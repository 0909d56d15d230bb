#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LXFoundation/Logging/Logger.h"
#include "LXFoundation/Logging/MemoryLogSender.h"

namespace lx::foundation {
namespace {

TEST(MemoryLogSenderTest, KeepsEntriesFromItsLevelOnWithTheirPlace) {
  const auto log = std::make_shared<MemoryLogSender>(LogLevel::warn);
  {
    ScopedLogSender installed(log);
    const Logger logger(Logger::Name::system());
    logger.log(LogLevel::info, "not kept");
    logger.log(LogLevel::warn, "kept");
    logger.log(LogLevel::error, "also kept");
  }
  EXPECT_EQ(log->texts(), (std::vector<std::string>{"System: kept", "System: also kept"}));
  const auto entries = log->entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].level, LogLevel::error);
  EXPECT_NE(entries[1].file.find("MemoryLogSenderTests.cpp"), std::string::npos);
  EXPECT_GT(entries[1].line, 0u);
  log->clear();
  EXPECT_TRUE(log->entries().empty());
}

TEST(MemoryLogSenderTest, ScopedSenderPutsThePreviousOneBack) {
  const auto outer = std::make_shared<MemoryLogSender>();
  ScopedLogSender installedOuter(outer);
  {
    const auto inner = std::make_shared<MemoryLogSender>();
    ScopedLogSender installedInner(inner);
    EXPECT_EQ(Logger::logSender(), inner);
  }
  EXPECT_EQ(Logger::logSender(), outer);
}

}  // namespace
}  // namespace lx::foundation
