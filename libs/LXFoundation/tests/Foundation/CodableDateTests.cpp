#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/DateFormatter.h"
#include "LXFoundation/Foundation/CodableDate.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::foundation {
namespace {

using nlohmann::json;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

struct DayFormat {
  static const DateFormatter& dateFormatter() {
    static const DateFormatter* formatter = [] {
      auto* made = new DateFormatter();
      made->setDateFormat("yyyy-MM-dd");
      made->setLocale(platform::foundation::Locale("en_US_POSIX"));
      made->setTimeZone(platform::foundation::TimeZone::gmt());
      return made;
    }();
    return *formatter;
  }
};

struct Record {
  std::string name;
  CodableDate<DayFormat> date;
};

void from_json(const json& value, Record& record) {
  record.name = value.at("name").get<std::string>();
  if (value.contains("date")) record.date = value.at("date").get<CodableDate<DayFormat>>();
}

void to_json(json& value, const Record& record) {
  value = json{{"name", record.name}};
  encode(value, "date", record.date);
}

// Collects ERROR entries while a test runs.
class ErrorRecorder final : public LogSender {
 public:
  bool isEnabled(LogLevel level) const override { return level == LogLevel::error; }
  void setUserID(std::optional<std::string>) override {}
  void setUser(std::optional<LogUser>) override {}
  void setContainerID(std::optional<std::string>) override {}
  void send(const Logger::Name& name, LogLevel, const Logger::Message& message, const Logger::Extra& extra,
            std::string_view, std::uint32_t, std::string_view) override {
    std::lock_guard lock(mutex_);
    entries_.push_back({name.rawValue, message.fullDescription(), extra != nullptr});
  }
  struct Entry {
    std::string category;
    std::string text;
    bool hasExtra;
  };
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class CodableDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Logger::logSender();
    Logger::setLogSender(recorder_);
  }
  void TearDown() override { Logger::setLogSender(previous_); }

  std::shared_ptr<ErrorRecorder> recorder_ = std::make_shared<ErrorRecorder>();

 private:
  std::shared_ptr<LogSender> previous_;
};

const Date kMay6 = Date::fromTimeIntervalSince1970(1714953600.0);  // 2024-05-06T00:00:00Z

TEST_F(CodableDateTest, ADateInTheProvidersFormatRoundTrips) {
  const auto record = json::parse(R"({"name": "a", "date": "2024-05-06"})").get<Record>();
  EXPECT_EQ(record.date.value, kMay6);
  EXPECT_EQ(json(record).at("date"), "2024-05-06");
  EXPECT_TRUE(recorder_->entries().empty());
}

TEST_F(CodableDateTest, ABadDateLeavesTheDateAbsentAndTheRecordDecoded) {
  const char* values[] = {"42", "null", R"("06/05/2024")", R"("2024-13-01")", "{}", "[]"};
  for (const char* value : values) {
    const std::string text = std::string(R"({"name": "a", "date": )") + value + "}";
    const auto record = json::parse(text).get<Record>();
    EXPECT_EQ(record.name, "a") << value;
    EXPECT_FALSE(record.date.value.has_value()) << value;
  }
  const auto entries = recorder_->entries();
  ASSERT_EQ(entries.size(), std::size(values));
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.category, "DataStorage");
    EXPECT_TRUE(entry.text.starts_with("Failed to parse date {Domain=")) << entry.text;
    EXPECT_FALSE(entry.hasExtra);
    // The text that failed is user data: the log shows only the error's kind.
    EXPECT_EQ(entry.text.find("2024-13-01"), std::string::npos) << entry.text;
  }
  EXPECT_EQ(entries[3].text, "Failed to parse date {Domain=LXFoundation.CodableDateError, Code=0, Case=failedToParseDate}");
}

TEST_F(CodableDateTest, AnAbsentDateLeavesItsKeyOut) {
  const Record record{"a", {}};
  const json encoded = record;
  EXPECT_EQ(encoded, json::parse(R"({"name": "a"})"));
  // Reading the record back logs nothing.
  EXPECT_FALSE(encoded.get<Record>().date.value.has_value());
  EXPECT_TRUE(recorder_->entries().empty());
  // On its own, an absent date can only be null.
  EXPECT_EQ(json(CodableDate<DayFormat>()), json(nullptr));
}

TEST_F(CodableDateTest, Equality) {
  EXPECT_EQ(CodableDate<DayFormat>(), CodableDate<DayFormat>());
  EXPECT_NE(CodableDate<DayFormat>(), CodableDate<DayFormat>(kMay6));
  EXPECT_EQ(CodableDate<DayFormat>(kMay6), CodableDate<DayFormat>(kMay6));
  EXPECT_NE(CodableDate<DayFormat>(kMay6), CodableDate<DayFormat>(kMay6 + 1));
}

TEST(CodableDateErrorTest, Texts) {
  const auto error = CodableDateError::failedToParseDate("2024-13-01", "yyyy-MM-dd");
  EXPECT_EQ(error.localizedDescription(), "Invalid date: `2024-13-01`, using format: yyyy-MM-dd");
  EXPECT_EQ(error.errorDescription(), std::nullopt);
  EXPECT_EQ(error.failureReason(), std::nullopt);
  EXPECT_EQ(error.recoverySuggestion(), std::nullopt);
  EXPECT_EQ(error.helpAnchor(), std::nullopt);
  EXPECT_EQ(Error(error).sanitizedDescription(), "{Domain=LXFoundation.CodableDateError, Code=0, Case=failedToParseDate}");
}

}  // namespace
}  // namespace lx::foundation
