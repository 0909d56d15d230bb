#include "Foundation/PropertyListSerialization.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace platform::foundation {
namespace {

// Assembles a binary property list from raw objects: the header, the objects, the offset
// table and the trailer, with sizes and counts that a test may falsify.
struct BinaryPlist {
  std::vector<Data> objects;
  std::uint8_t offsetSize = 2;
  std::uint8_t refSize = 1;
  std::uint64_t top = 0;
  std::optional<std::uint64_t> objectCount;   // default: objects.size()
  std::optional<std::uint64_t> tableOffset;   // default: where the table is
  std::vector<std::uint64_t> extraOffsets;    // appended to the table as they are

  Data build() const {
    Data data(kMagic.begin(), kMagic.end());
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
      offsets.push_back(data.size());
      data.insert(data.end(), object.begin(), object.end());
    }
    for (auto extra : extraOffsets) offsets.push_back(extra);
    const std::uint64_t table = data.size();
    for (auto offset : offsets) append(data, offset, offsetSize);
    Data trailer(6, 0);
    trailer.push_back(offsetSize);
    trailer.push_back(refSize);
    append(trailer, objectCount.value_or(objects.size()), 8);
    append(trailer, top, 8);
    append(trailer, tableOffset.value_or(table), 8);
    data.insert(data.end(), trailer.begin(), trailer.end());
    return data;
  }
  static void append(Data& data, std::uint64_t value, std::size_t size) {
    for (std::size_t i = size; i-- > 0;) data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  static constexpr std::string_view kMagic = "bplist00";
};

Data arrayOf(std::vector<std::uint8_t> refs) {
  Data object;
  if (refs.size() < 15) {
    object.push_back(static_cast<std::uint8_t>(0xA0 | refs.size()));
  } else {
    object = {0xAF, 0x10, static_cast<std::uint8_t>(refs.size())};
  }
  object.insert(object.end(), refs.begin(), refs.end());
  return object;
}

PropertyListValue sample() {
  return PropertyListValue::Dictionary{
      {"flag", true},
      {"no", false},
      {"count", std::int64_t{-42}},
      {"big", std::numeric_limits<std::int64_t>::max()},
      {"ratio", 0.1},
      {"name", "caf\xc3\xa9 \xe2\x9c\x93 <&> text"},
      {"when", Date::fromTimeIntervalSinceReferenceDate(123456789.25)},
      {"before", Date::fromTimeIntervalSinceReferenceDate(-1000.5)},
      {"bytes", Data{0, 1, 2, 250, 255}},
      {"empty", Data{}},
      {"list", PropertyListValue::Array{1, "two", PropertyListValue::Array{}, PropertyListValue::Dictionary{}}},
      {"nested", PropertyListValue::Dictionary{{"inner", PropertyListValue::Dictionary{{"deeper", 3.5}}}}},
  };
}

TEST(PropertyListSerializationTest, BothFormatsRoundTripEveryKind) {
  for (auto format : {PropertyListFormat::binary, PropertyListFormat::xml}) {
    auto written = PropertyListSerialization::dataFromPropertyList(sample(), format);
    ASSERT_TRUE(written.data) << written.error;
    if (format == PropertyListFormat::binary) {
      EXPECT_EQ(std::string(written.data->begin(), written.data->begin() + 8), "bplist00");
    } else {
      EXPECT_NE(stringFromData(*written.data).find("<plist version=\"1.0\">"), std::string::npos);
    }
    auto read = PropertyListSerialization::propertyListFromData(*written.data);
    ASSERT_TRUE(read.value) << read.error;
    EXPECT_EQ(read.format, format);
    auto expected = *sample().asDictionary();
    if (format == PropertyListFormat::xml) {
      // The XML format writes dates in whole seconds.
      expected["when"] = Date::fromTimeIntervalSinceReferenceDate(123456789);
      expected["before"] = Date::fromTimeIntervalSinceReferenceDate(-1000);
    }
    EXPECT_EQ(*read.value, PropertyListValue(expected)) << read.value->toJSONText();
  }
}

TEST(PropertyListSerializationTest, ValuesTheWriterCannotKeepAreErrors) {
  const PropertyListValue unwritable[] = {
      PropertyListValue(std::string("a\0b", 3)),
      PropertyListValue(std::string("\xff")),
      PropertyListValue(PropertyListValue::Dictionary{{std::string("\xc0\x80"), 1}}),
      PropertyListValue(Date::distantFuture()),
  };
  for (const auto& value : unwritable) {
    auto written = PropertyListSerialization::dataFromPropertyList(value, PropertyListFormat::binary);
    EXPECT_FALSE(written.data);
    EXPECT_FALSE(written.error.empty());
  }
  PropertyListValue deep = 1;
  for (int i = 0; i < PropertyListSerialization::maximumDepth + 2; ++i) deep = PropertyListValue::Array{deep};
  EXPECT_FALSE(PropertyListSerialization::dataFromPropertyList(deep, PropertyListFormat::xml).data);
}

TEST(PropertyListSerializationTest, XMLFromOtherWritersReads) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>a</key>
	<array>
		<integer>-3</integer>
		<real>2.5</real>
		<true/>
		<date>2001-01-01T00:01:00Z</date>
		<data>AAH/</data>
		<dict/>
	</array>
</dict>
</plist>
)";
  auto read = PropertyListSerialization::propertyListFromData(dataFromString(xml));
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_EQ(read.format, PropertyListFormat::xml);
  EXPECT_EQ(*read.value, PropertyListValue(PropertyListValue::Dictionary{
                             {"a", PropertyListValue::Array{std::int64_t{-3}, 2.5, true,
                                                            Date::fromTimeIntervalSinceReferenceDate(60), Data{0, 1, 255},
                                                            PropertyListValue::Dictionary{}}}}));
}

TEST(PropertyListSerializationTest, HostileBinaryListsAreRefused) {
  const Data okString{0x51, 'x'};
  std::vector<std::pair<std::string, Data>> cases;

  BinaryPlist good;
  good.objects = {arrayOf({1}), okString};
  ASSERT_TRUE(PropertyListSerialization::propertyListFromData(good.build()).value);

  BinaryPlist selfCycle;
  selfCycle.objects = {arrayOf({0})};
  cases.emplace_back("array holding itself", selfCycle.build());

  BinaryPlist cycle;
  cycle.objects = {arrayOf({1}), arrayOf({2}), arrayOf({0})};
  cases.emplace_back("three-object cycle", cycle.build());

  BinaryPlist badRef;
  badRef.objects = {arrayOf({7})};
  cases.emplace_back("reference past the objects", badRef.build());

  BinaryPlist badOffset;
  badOffset.objects = {arrayOf({1})};
  badOffset.extraOffsets = {0xFFFF};
  cases.emplace_back("object offset past the table", badOffset.build());

  BinaryPlist offsetIntoHeader;
  offsetIntoHeader.objects = {arrayOf({1})};
  offsetIntoHeader.extraOffsets = {2};
  cases.emplace_back("object offset inside the header", offsetIntoHeader.build());

  BinaryPlist hugeCount;
  hugeCount.objects = {okString};
  hugeCount.objectCount = std::numeric_limits<std::uint64_t>::max();
  cases.emplace_back("object count of 2^64-1", hugeCount.build());

  BinaryPlist hugeArray;
  hugeArray.objects = {Data{0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}, okString};
  cases.emplace_back("array claiming 2^63 elements", hugeArray.build());

  BinaryPlist hugeString;
  hugeString.objects = {Data{0x5F, 0x13, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 'a'}};
  cases.emplace_back("string longer than the data", hugeString.build());

  BinaryPlist badTable;
  badTable.objects = {okString};
  badTable.tableOffset = 1u << 30;
  cases.emplace_back("offset table past the end", badTable.build());

  BinaryPlist badTop;
  badTop.objects = {okString};
  badTop.top = 5;
  cases.emplace_back("top object past the objects", badTop.build());

  BinaryPlist badSizes;
  badSizes.objects = {okString};
  badSizes.refSize = 0;
  cases.emplace_back("reference size 0", badSizes.build());

  BinaryPlist badMarker;
  badMarker.objects = {Data{0x70}};
  cases.emplace_back("unknown marker", badMarker.build());

  // Each array holds the next one: deeper than the cap.
  BinaryPlist deep;
  deep.refSize = 2;
  deep.offsetSize = 4;
  const int levels = PropertyListSerialization::maximumDepth + 10;
  for (int i = 0; i < levels; ++i) {
    const int next = i + 1;
    deep.objects.push_back(Data{0xA1, static_cast<std::uint8_t>(next >> 8), static_cast<std::uint8_t>(next)});
  }
  deep.objects.push_back(okString);
  cases.emplace_back("nesting past the cap", deep.build());

  // 40 levels of arrays that hold the next level twice expand to 2^40 values.
  BinaryPlist laughs;
  for (int i = 0; i < 40; ++i) {
    laughs.objects.push_back(arrayOf({static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)}));
  }
  laughs.objects.push_back(okString);
  cases.emplace_back("shared objects expanding to 2^40 values", laughs.build());

  BinaryPlist nanDate;
  nanDate.objects = {Data{0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}};
  cases.emplace_back("date that is not a number", nanDate.build());

  BinaryPlist farDate;
  farDate.objects = {Data{0x33, 0x7E, 0x37, 0xE4, 0x3C, 0x88, 0x00, 0x75, 0x9C}};  // 1e300 seconds
  cases.emplace_back("date past 32-bit seconds", farDate.build());

  BinaryPlist bigInteger;
  bigInteger.objects = {Data{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  cases.emplace_back("unsigned integer past 2^63", bigInteger.build());

  BinaryPlist numberKey;
  numberKey.objects = {Data{0xD1, 1, 2}, Data{0x10, 5}, okString};
  cases.emplace_back("dictionary key that is a number", numberKey.build());

  cases.emplace_back("magic only", dataFromString("bplist00"));
  Data truncated = good.build();
  truncated.resize(truncated.size() - 5);
  cases.emplace_back("truncated trailer", truncated);

  for (const auto& [name, data] : cases) {
    auto read = PropertyListSerialization::propertyListFromData(data);
    EXPECT_FALSE(read.value) << name;
    EXPECT_FALSE(read.error.empty()) << name;
  }
}

TEST(PropertyListSerializationTest, MalformedXMLIsRefused) {
  std::string deep = "<plist version=\"1.0\">";
  for (int i = 0; i < 100000; ++i) deep += "<array>";
  const std::string inputs[] = {"", "not a plist", "<plist version=\"1.0\"><dict><key>a</key><foo/></dict></plist>",
                                deep};
  for (const auto& input : inputs) {
    auto read = PropertyListSerialization::propertyListFromData(dataFromString(input));
    EXPECT_FALSE(read.value) << input.substr(0, 60);
    EXPECT_FALSE(read.error.empty());
  }
}

// Python's plistlib is an independent reader and writer of both formats.
TEST(PropertyListSerializationTest, PythonPlistlibAgreesWithTheBinaryFormat) {
  if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const auto folder = std::filesystem::temp_directory_path() / ("lx-plist-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto written = PropertyListSerialization::dataFromPropertyList(sample(), PropertyListFormat::binary);
  ASSERT_TRUE(written.data);
  std::ofstream(folder / "ours.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(written.data->data()), static_cast<std::streamsize>(written.data->size()));

  // Python reads ours and checks every value, then writes its own binary form back.
  const std::string script = R"(
import plistlib, sys, datetime
d = plistlib.load(open(sys.argv[1] + '/ours.plist', 'rb'))
ref = datetime.datetime(2001, 1, 1)
ok = (d['flag'] is True and d['no'] is False and d['count'] == -42 and d['big'] == 2**63 - 1
      and d['ratio'] == 0.1 and d['name'] == 'caf\u00e9 \u2713 <&> text'
      and d['when'] == ref + datetime.timedelta(seconds=123456789.25)
      and d['before'] == ref + datetime.timedelta(seconds=-1000.5)
      and d['bytes'] == bytes([0, 1, 2, 250, 255]) and d['empty'] == b''
      and d['list'] == [1, 'two', [], {}] and d['nested'] == {'inner': {'deeper': 3.5}})
plistlib.dump(d, open(sys.argv[1] + '/theirs.plist', 'wb'), fmt=plistlib.FMT_BINARY)
sys.exit(0 if ok else 3)
)";
  std::ofstream(folder / "check.py") << script;
  const int status = std::system(("python3 " + (folder / "check.py").string() + " " + folder.string()).c_str());
  EXPECT_EQ(status, 0);

  std::ifstream in(folder / "theirs.plist", std::ios::binary);
  const Data theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto read = PropertyListSerialization::propertyListFromData(theirs);
  ASSERT_TRUE(read.value) << read.error;
  EXPECT_EQ(*read.value, sample()) << read.value->toJSONText();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::foundation
