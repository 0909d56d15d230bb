#include "LXFoundation/Foundation/UserDefaultsProtocol.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lx::foundation {
namespace {

using platform::foundation::PropertyListValue;

// A substitute store that records the calls made on it.
class RecordingDefaults final : public UserDefaultsProtocol {
 public:
  [[nodiscard]] std::optional<PropertyListValue> object(const std::string& key) const override {
    calls.push_back("object " + key);
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
  }
  [[nodiscard]] std::optional<std::string> string(const std::string& key) const override {
    calls.push_back("string " + key);
    return std::nullopt;
  }
  [[nodiscard]] std::optional<PropertyListValue::Dictionary> dictionary(const std::string& key) const override {
    calls.push_back("dictionary " + key);
    return std::nullopt;
  }
  [[nodiscard]] std::optional<platform::foundation::Data> data(const std::string& key) const override {
    calls.push_back("data " + key);
    return std::nullopt;
  }
  [[nodiscard]] bool bool_(const std::string& key) const override {
    calls.push_back("bool " + key);
    const auto found = values.find(key);
    return found != values.end() && found->second.boolValue().value_or(false);
  }
  void set(std::optional<PropertyListValue> value, const std::string& key) override {
    calls.push_back("set " + (value ? value->toJSONText() : std::string("nil")) + " " + key);
    if (value) {
      values[key] = *value;
    } else {
      values.erase(key);
    }
  }
  void removeObject(const std::string& key) override {
    calls.push_back("remove " + key);
    values.erase(key);
  }
  bool synchronize() override {
    calls.push_back("synchronize");
    return false;  // the answer is ignored
  }

  std::map<std::string, PropertyListValue> values;
  mutable std::vector<std::string> calls;
};

TEST(UserDefaultsProtocolTest, FirstOccurrenceReadsMarksAndSynchronizesOnce) {
  RecordingDefaults defaults;
  EXPECT_TRUE(isFirstOccurrence(defaults, "welcome"));
  EXPECT_EQ(defaults.calls, (std::vector<std::string>{"bool welcome", "set true welcome", "synchronize"}));

  defaults.calls.clear();
  EXPECT_FALSE(isFirstOccurrence(defaults, "welcome"));
  EXPECT_FALSE(isFirstOccurrence(defaults, "welcome"));
  EXPECT_EQ(defaults.calls, (std::vector<std::string>{"bool welcome", "bool welcome"}));

  defaults.removeObject("welcome");
  EXPECT_TRUE(isFirstOccurrence(defaults, "welcome"));
  EXPECT_TRUE(isFirstOccurrence(defaults, "other"));
}

}  // namespace
}  // namespace lx::foundation
