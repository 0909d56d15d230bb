#include "LXUtils/WebArchive/WebArchive.h"

#include <gtest/gtest.h>

#include "Foundation/PropertyListSerialization.h"

namespace lx::utils {
namespace {

using platform::foundation::Data;
using platform::foundation::PropertyListFormat;
using platform::foundation::PropertyListSerialization;
using platform::foundation::PropertyListValue;

WebResource resource(std::string url) {
  return WebResource{Data{'<', 'p', '>'}, "text/html", std::move(url), std::nullopt, std::nullopt};
}

PropertyListValue::Dictionary topLevel(const WebArchive& archive) {
  auto data = archive.makeData();
  EXPECT_TRUE(data);
  auto read = PropertyListSerialization::propertyListFromData(data.get());
  EXPECT_EQ(read.format, PropertyListFormat::binary);
  return *read.value->asDictionary();
}

TEST(WebArchiveTest, OptionalListsAreWrittenOnlyWhenPresentAndReadBackAsTheyWere) {
  const WebArchive bare{resource("https://a.example/")};
  const auto bareKeys = topLevel(bare);
  EXPECT_EQ(bareKeys.size(), 1u);
  const auto mainKeys = *bareKeys.at("WebMainResource").asDictionary();
  EXPECT_EQ(mainKeys.size(), 3u);  // no frame name, no encoding name
  auto back = WebArchive::fromData(bare.makeData().get());
  ASSERT_TRUE(back);
  EXPECT_FALSE(back.get().subresources);
  EXPECT_FALSE(back.get().subframeArchives);

  WebArchive empty{resource("https://a.example/"), std::vector<WebResource>{}, std::nullopt};
  EXPECT_EQ(topLevel(empty).at("WebSubresources"), PropertyListValue(PropertyListValue::Array{}));
  EXPECT_EQ(WebArchive::fromData(empty.makeData().get()).get(), empty);
}

TEST(WebArchiveTest, NestedArchivesRoundTripInBinaryAndReadFromXML) {
  WebResource styled = resource("not a url");
  styled.frameName = "frame";
  styled.textEncodingName = "utf-8";
  const WebArchive inner{resource("https://frame.example/"), std::vector<WebResource>{styled}, std::nullopt};
  const WebArchive archive{resource("https://a.example/"), std::vector<WebResource>{styled},
                           std::vector<WebArchive>{inner, WebArchive{resource("https://b.example/")}}};
  EXPECT_FALSE(styled.url());
  EXPECT_EQ(resource("https://a.example/").url()->absoluteString(), "https://a.example/");

  auto binary = archive.makeData();
  ASSERT_TRUE(binary);
  EXPECT_EQ(std::string(binary.get().begin(), binary.get().begin() + 8), "bplist00");
  EXPECT_EQ(WebArchive::fromData(binary.get()).get(), archive);

  auto xml = PropertyListSerialization::dataFromPropertyList(propertyListValue(archive), PropertyListFormat::xml);
  ASSERT_TRUE(xml.data);
  EXPECT_EQ(WebArchive::fromData(*xml.data).get(), archive);
}

TEST(WebArchiveTest, MissingKeysWrongTypesAndBadBytesFailTheWholeRead) {
  auto encode = [](PropertyListValue value) {
    return *PropertyListSerialization::dataFromPropertyList(value, PropertyListFormat::binary).data;
  };
  const WebArchive archive{resource("https://a.example/"), std::nullopt,
                           std::vector<WebArchive>{WebArchive{resource("https://b.example/")}}};
  auto deepMissingURL = *propertyListValue(archive).asDictionary();
  auto frames = *deepMissingURL.at("WebSubframeArchives").asArray();
  auto frame = *frames[0].asDictionary();
  auto frameMain = *frame.at("WebMainResource").asDictionary();
  frameMain.erase("WebResourceURL");
  frame["WebMainResource"] = frameMain;
  frames[0] = frame;
  deepMissingURL["WebSubframeArchives"] = frames;

  auto wrongType = *propertyListValue(archive).asDictionary();
  wrongType["WebSubresources"] = "text";
  auto extraKeys = *propertyListValue(archive).asDictionary();
  extraKeys["Other"] = 1;

  struct Case {
    const char* name;
    Data data;
    std::int64_t code;
  };
  const Case cases[] = {
      {"missing URL at depth", encode(deepMissingURL), 4865},
      {"missing main resource", encode(PropertyListValue::Dictionary{}), 4865},
      {"list of the wrong type", encode(wrongType), 4864},
      {"top level not a dictionary", encode(PropertyListValue::Array{}), 4864},
      {"not a property list", Data{'x', 'y'}, 3840},
  };
  for (const auto& c : cases) {
    auto read = WebArchive::fromData(c.data);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error()->base().errorDomain(), "NSCocoaErrorDomain") << c.name;
    EXPECT_EQ(read.error()->base().errorCode(), c.code) << c.name;
  }
  EXPECT_EQ(WebArchive::fromData(encode(extraKeys)).get(), archive);
}

}  // namespace
}  // namespace lx::utils
