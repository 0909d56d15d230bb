#include "LXUtils/Persistence/UserDefaultsStorage.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "LXUtils/Persistence/UserDefaultsCodable.h"

namespace lx::utils {
namespace {

using platform::foundation::Data;
using platform::foundation::Date;
using platform::foundation::PropertyListValue;
using platform::foundation::URL;
using platform::foundation::UserDefaults;

enum class Feed { stable, beta };

struct Dialect {
  std::string code;
  friend bool operator==(const Dialect&, const Dialect&) = default;
};

struct Record {
  std::string path;
  std::int64_t count = 0;
  Date when = Date::fromTimeIntervalSinceReferenceDate(0);
  friend bool operator==(const Record&, const Record&) = default;
};

void to_json(nlohmann::json& json, const Record& record) {
  json = {{"zPath", record.path}, {"count", record.count}, {"when", jsonFromDate(record.when)}};
}
void from_json(const nlohmann::json& json, Record& record) {
  record.path = json.at("zPath").get<std::string>();
  record.count = json.at("count").get<std::int64_t>();
  record.when = dateFromJSON(json.at("when")).value();
}

// A plain JSON type that does not declare UserDefaultsCodable; stored through UDCodableWrapper.
struct Mode {
  std::string name;
  friend bool operator==(const Mode&, const Mode&) = default;
};
void to_json(nlohmann::json& json, const Mode& mode) { json = {{"name", mode.name}}; }
void from_json(const nlohmann::json& json, Mode& mode) { mode.name = json.at("name").get<std::string>(); }

}  // namespace

template <>
struct UserDefaultsRawRepresentation<Feed> {
  using RawValue = std::string;
  static std::string rawValue(Feed feed) { return feed == Feed::stable ? "stable" : "beta"; }
  static std::optional<Feed> fromRawValue(const std::string& raw) {
    if (raw == "stable") return Feed::stable;
    if (raw == "beta") return Feed::beta;
    return std::nullopt;
  }
};

template <>
struct UserDefaultsStringConversion<Dialect> {
  static std::string description(const Dialect& dialect) { return "dialect:" + dialect.code; }
  static std::optional<Dialect> fromDescription(std::string_view text) {
    if (!text.starts_with("dialect:")) return std::nullopt;
    return Dialect{std::string(text.substr(8))};
  }
};

template <>
inline constexpr bool enableUserDefaultsCodable<Record> = true;

namespace {

static_assert(UserDefaultsStoreable<std::optional<std::vector<std::map<std::string, std::int64_t>>>>);
static_assert(UserDefaultsPrimitive<std::vector<std::map<std::string, Date>>>);
static_assert(!UserDefaultsPrimitive<URL>);
static_assert(!UserDefaultsStoreable<std::vector<URL>>);
static_assert(!UserDefaultsStoreable<Mode>);
static_assert(UserDefaultsStoreable<UDCodableWrapper<Mode>>);

// Points the defaults folder at a fresh temporary folder before the store is opened.
class UserDefaultsStorageTest : public ::testing::Test {
 protected:
  UserDefaultsStorageTest() : root_(makeRoot()), defaults_("storage-test") {}
  ~UserDefaultsStorageTest() override {
    UserDefaults::setRootDirectory(std::nullopt);
    std::filesystem::remove_all(root_);
  }

  static std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lx-utils-defaults-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    UserDefaults::setRootDirectory(pattern);
    return pattern;
  }

  std::filesystem::path root_;
  UserDefaults defaults_;
};

TEST_F(UserDefaultsStorageTest, ThePrefixGoesInFrontOfEveryKeyAndOnlyOnce) {
  UserDefaultsStorage experiments(defaults_, "experiments.");
  experiments.setValue(true, "heartbeat");

  EXPECT_EQ(defaults_.object("experiments.heartbeat"), PropertyListValue(true));
  EXPECT_TRUE(experiments.isValueSet("heartbeat"));
  EXPECT_FALSE(experiments.isValueSet("experiments.heartbeat"));
  EXPECT_EQ(experiments.storedKey("x"), "experiments.x");

  UserDefaultsStorage plain(defaults_, "");
  plain.setValue(std::string("v"), "heartbeat");
  EXPECT_EQ(defaults_.object("heartbeat"), PropertyListValue("v"));
  EXPECT_EQ(plain.getValue<bool>("experiments.heartbeat"), true);

  experiments.removeValue("heartbeat");
  experiments.removeValue("never-stored");
  EXPECT_FALSE(experiments.isValueSet("heartbeat"));
  EXPECT_TRUE(plain.isValueSet("heartbeat"));
}

TEST_F(UserDefaultsStorageTest, SharedKeysUseTheirRawValues) {
  UserDefaultsStorage storage(defaults_, "");
  storage.setValue(std::string("C-1"), UserDefaultsKey::containerId);
  EXPECT_EQ(defaults_.string("com.lexivolta.containerId"), "C-1");
  EXPECT_EQ(storage.getValue<std::string>(UserDefaultsKey::containerId), "C-1");
  EXPECT_FALSE(storage.isValueSet(UserDefaultsKey::wasTerminatedNormally));
  storage.setValue(std::optional<bool>(false), UserDefaultsKey::wasTerminatedNormally);
  EXPECT_EQ(storage.getValue<std::optional<bool>>(UserDefaultsKey::wasTerminatedNormally), std::optional<bool>(false));
  storage.removeValue(UserDefaultsKey::wasTerminatedNormally);
  EXPECT_FALSE(storage.isValueSet(UserDefaultsKey::wasTerminatedNormally));

  UserDefaultsStorage prefixed(defaults_, "p.");
  prefixed.setValue(std::int64_t{3}, UserDefaultsKey::user);
  EXPECT_TRUE(defaults_.object("p.user"));
}

TEST(UserDefaultsKeyTest, RawValuesRoundTripExactly) {
  const std::vector<std::pair<UserDefaultsKey, std::string_view>> table{
      {UserDefaultsKey::containerId, "com.lexivolta.containerId"},
      {UserDefaultsKey::user, "user"},
      {UserDefaultsKey::referralContainerId, "referralContainerId"},
      {UserDefaultsKey::backendEnvironment, "backendEnvironment"},
      {UserDefaultsKey::wasTerminatedNormally, "wasTerminatedNormally"},
      {UserDefaultsKey::restartTavroAfterCrash, "restartTavroAfterCrash"},
      {UserDefaultsKey::uninstallerShouldPerformCleanupTasks, "uninstallerShouldPerformCleanupTasks"},
  };
  ASSERT_EQ(table.size(), allUserDefaultsKeys.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(allUserDefaultsKeys[i], table[i].first);
    EXPECT_EQ(rawValue(table[i].first), table[i].second);
    EXPECT_EQ(userDefaultsKey(table[i].second), table[i].first);
  }
  for (std::string_view other : {"", "User", "USER", "com.lexivolta.containerid", "user "}) {
    EXPECT_FALSE(userDefaultsKey(other)) << other;
  }
  EXPECT_EQ(userDefaultsKeyDomain, "com.lexivolta.ProjectTavro");
}

TEST_F(UserDefaultsStorageTest, NumbersAndFlagsAreAbsentOnlyWhenNothingIsStored) {
  UserDefaultsStorage storage(defaults_, "");
  EXPECT_FALSE(storage.getValue<std::int64_t>("n"));
  EXPECT_FALSE(storage.getValue<bool>("n"));
  EXPECT_FALSE(storage.getValue<double>("n"));

  struct Row {
    PropertyListValue stored;
    std::int64_t integer;
    bool flag;
    double number;
  };
  const std::vector<Row> rows{
      {PropertyListValue("12"), 12, true, 12.0},
      {PropertyListValue("YES"), 0, true, 0.0},
      {PropertyListValue("no"), 0, false, 0.0},
      {PropertyListValue("text"), 0, false, 0.0},
      {PropertyListValue(2.75), 2, true, 2.75},
      {PropertyListValue(true), 1, true, 1.0},
      {PropertyListValue(Data{1}), 0, false, 0.0},
  };
  for (const auto& row : rows) {
    defaults_.set(row.stored, "n");
    EXPECT_EQ(storage.getValue<std::int64_t>("n"), row.integer) << row.stored.toJSONText();
    EXPECT_EQ(storage.getValue<bool>("n"), row.flag) << row.stored.toJSONText();
    EXPECT_EQ(storage.getValue<double>("n"), row.number) << row.stored.toJSONText();
  }
}

TEST_F(UserDefaultsStorageTest, EveryPrimitiveReadsBackWhatWasWritten) {
  UserDefaultsStorage storage(defaults_, "k.");
  const Date when = Date::fromTimeIntervalSinceReferenceDate(1234.5);
  storage.setValue(std::string("a/b"), "text");
  storage.setValue(std::int64_t{-7}, "int");
  storage.setValue(0.5, "double");
  storage.setValue(when, "date");
  storage.setValue(Data{0, 255}, "data");
  storage.setValue(*URL::fromString("https://example.com/a?b=1"), "url");
  storage.setValue(std::vector<std::string>{"x", "y"}, "strings");
  storage.setValue(std::map<std::string, std::vector<double>>{{"a", {1.5}}}, "map");

  EXPECT_EQ(storage.getValue<std::string>("text"), "a/b");
  EXPECT_EQ(storage.getValue<std::int64_t>("int"), -7);
  EXPECT_EQ(storage.getValue<double>("double"), 0.5);
  EXPECT_EQ(storage.getValue<Date>("date"), when);
  EXPECT_EQ(storage.getValue<Data>("data"), (Data{0, 255}));
  EXPECT_EQ(storage.getValue<URL>("url")->absoluteString(), "https://example.com/a?b=1");
  EXPECT_EQ(storage.getValue<std::vector<std::string>>("strings"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ((storage.getValue<std::map<std::string, std::vector<double>>>("map")),
            (std::map<std::string, std::vector<double>>{{"a", {1.5}}}));

  // Other kinds: text reads numbers as text; dates, bytes and URLs need their own kind.
  EXPECT_EQ(storage.getValue<std::string>("int"), "-7");
  EXPECT_FALSE(storage.getValue<std::string>("data"));
  EXPECT_FALSE(storage.getValue<Date>("text"));
  EXPECT_FALSE(storage.getValue<Data>("text"));
  EXPECT_FALSE(storage.getValue<std::vector<std::string>>("text"));
  defaults_.set(PropertyListValue("not a url"), "k.badURL");
  EXPECT_FALSE(storage.getValue<URL>("badURL"));
}

TEST_F(UserDefaultsStorageTest, CollectionsAreAbsentWhenAnyElementHasAnotherKind) {
  UserDefaultsStorage storage(defaults_, "");
  defaults_.set(PropertyListValue(PropertyListValue::Array{"a", 1, "b"}), "mixed");
  EXPECT_FALSE(storage.getValue<std::vector<std::string>>("mixed"));
  EXPECT_FALSE(storage.getValue<std::set<std::string>>("mixed"));

  defaults_.set(PropertyListValue(PropertyListValue::Array{1, 2.0, true}), "numbers");
  EXPECT_EQ(storage.getValue<std::vector<std::int64_t>>("numbers"), (std::vector<std::int64_t>{1, 2, 1}));
  defaults_.set(PropertyListValue(PropertyListValue::Array{1, 2.5}), "fraction");
  EXPECT_FALSE(storage.getValue<std::vector<std::int64_t>>("fraction"));
  defaults_.set(PropertyListValue(PropertyListValue::Array{"1"}), "textNumbers");
  EXPECT_FALSE(storage.getValue<std::vector<std::int64_t>>("textNumbers"));
  defaults_.set(PropertyListValue(PropertyListValue::Array{0, 1, 2}), "flags");
  EXPECT_FALSE(storage.getValue<std::vector<bool>>("flags"));

  defaults_.set(PropertyListValue(PropertyListValue::Dictionary{{"a", "x"}, {"b", 2}}), "dict");
  EXPECT_FALSE((storage.getValue<std::map<std::string, std::string>>("dict")));
  EXPECT_FALSE(storage.getValue<std::vector<std::string>>("dict"));
}

TEST_F(UserDefaultsStorageTest, SetsAreStoredAsArraysAndCollapseDuplicates) {
  UserDefaultsStorage storage(defaults_, "");
  storage.setValue(std::unordered_set<std::string>{"b", "a"}, "set");
  const auto stored = defaults_.array("set");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 2U);
  EXPECT_EQ(storage.getValue<std::set<std::string>>("set"), (std::set<std::string>{"a", "b"}));

  defaults_.set(PropertyListValue(PropertyListValue::Array{"b", "a", "b"}), "dupes");
  EXPECT_EQ(storage.getValue<std::unordered_set<std::string>>("dupes"), (std::unordered_set<std::string>{"a", "b"}));
}

TEST_F(UserDefaultsStorageTest, OptionalsRemoveTheKeyAndHaveOneLevelOfAbsence) {
  UserDefaultsStorage storage(defaults_, "");
  EXPECT_EQ(storage.getValue<std::optional<std::string>>("o"), std::nullopt);

  storage.setValue(std::optional<std::string>("v"), "o");
  EXPECT_EQ(storage.getValue<std::optional<std::string>>("o"), std::optional<std::optional<std::string>>("v"));

  storage.setValue(std::optional<std::string>(), "o");
  EXPECT_FALSE(storage.isValueSet("o"));
  EXPECT_FALSE(storage.getValue<std::optional<std::string>>("o").has_value());

  // A stored value of the wrong kind is absent too, not a present none.
  defaults_.set(PropertyListValue("x"), "d");
  EXPECT_FALSE(storage.getValue<std::optional<Date>>("d").has_value());
}

TEST_F(UserDefaultsStorageTest, RawAndTextFormsGoThroughTheirOwnStoredForm) {
  UserDefaultsStorage storage(defaults_, "");
  storage.setValue(Feed::beta, "feed");
  EXPECT_EQ(defaults_.object("feed"), PropertyListValue("beta"));
  EXPECT_EQ(storage.getValue<Feed>("feed"), Feed::beta);
  defaults_.set(PropertyListValue("nightly"), "feed");
  EXPECT_FALSE(storage.getValue<Feed>("feed"));
  EXPECT_TRUE(storage.isValueSet("feed"));

  storage.setValue(Dialect{"en-GB"}, "dialect");
  EXPECT_EQ(defaults_.object("dialect"), PropertyListValue("dialect:en-GB"));
  EXPECT_EQ(storage.getValue<Dialect>("dialect"), Dialect{"en-GB"});
  defaults_.set(PropertyListValue("en-GB"), "dialect");
  EXPECT_FALSE(storage.getValue<Dialect>("dialect"));
}

TEST_F(UserDefaultsStorageTest, CodableValuesAreOneLineOfSortedJSONText) {
  UserDefaultsStorage storage(defaults_, "");
  const Record record{"a/b", 3, Date::fromTimeIntervalSinceReferenceDate(10.5)};
  storage.setValue(record, "record");
  EXPECT_EQ(defaults_.object("record"), PropertyListValue(R"({"count":3,"when":10.5,"zPath":"a/b"})"));
  EXPECT_EQ(storage.getValue<Record>("record"), record);

  // Bytes stored by another writer read equally; text that does not decode is absent and stays.
  defaults_.set(PropertyListValue(platform::foundation::dataFromString(R"({"zPath":"p","count":1,"when":0})")), "bytes");
  EXPECT_EQ(storage.getValue<Record>("bytes"), (Record{"p", 1, Date::fromTimeIntervalSinceReferenceDate(0)}));
  defaults_.set(PropertyListValue(R"({"zPath":1})"), "bad");
  EXPECT_FALSE(storage.getValue<Record>("bad"));
  defaults_.set(PropertyListValue("{not json"), "bad");
  EXPECT_FALSE(storage.getValue<Record>("bad"));
  EXPECT_EQ(defaults_.object("bad"), PropertyListValue("{not json"));

  // Text that is not UTF-8 cannot be encoded: nothing is written, the old value stays.
  storage.setValue(Record{std::string("\xff\xfe"), 1, Date::fromTimeIntervalSinceReferenceDate(0)}, "record");
  EXPECT_EQ(storage.getValue<Record>("record"), record);
}

TEST_F(UserDefaultsStorageTest, TheWrapperEncodesExactlyAsItsObject) {
  UserDefaultsStorage storage(defaults_, "");
  using Wrapped = UDCodableWrapper<Mode>;
  storage.setValue(std::optional<Wrapped>(Wrapped(Mode{"focus"})), "mode");
  EXPECT_EQ(defaults_.string("mode"), R"({"name":"focus"})");
  EXPECT_EQ(storage.getValue<std::optional<Wrapped>>("mode"), std::optional<std::optional<Wrapped>>(Wrapped(Mode{"focus"})));
  storage.setValue(std::optional<Wrapped>(), "mode");
  EXPECT_FALSE(storage.isValueSet("mode"));
}

}  // namespace
}  // namespace lx::utils
