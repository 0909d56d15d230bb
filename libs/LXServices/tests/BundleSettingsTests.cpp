#include "LXServices/BundleSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/OperatingSystemVersion.h"

namespace lx::services {
namespace {

using platform::foundation::Bundle;
using platform::foundation::OperatingSystemVersion;
using platform::foundation::PropertyListValue;
using Dictionary = PropertyListValue::Dictionary;
using Array = PropertyListValue::Array;

Dictionary documentType(const std::string& name) {
  return Dictionary{{"CFBundleTypeExtensions", Array{"txt", "md"}},
                    {"CFBundleTypeName", name},
                    {"CFBundleTypeRole", "Editor"},
                    {"LSHandlerRank", "Alternate"},
                    {"LSItemContentTypes", Array{"public.plain-text"}}};
}

Dictionary validInfo() {
  return Dictionary{
      {"CFBundleIdentifier", "com.example.writer"},
      {"CFBundleName", "Writer"},
      {"CFBundleVersion", "1234"},
      {"CFBundleShortVersionString", "1.2"},
      {"Lexivolta",
       Dictionary{{"lx-app-group", "group.example"},
                  {"lx-keychain-access-group", "keychain.example"},
                  {"lx-host-bundle-id", "com.example.host"},
                  {"lx-kb-extension-bundle-id", "com.example.keyboard"},
                  {"lx-lexivolta-url-scheme", "writer-scheme"},
                  {"lx-mobile-spell-version", "7"}}},
      {"Adjust", Dictionary{{"AppToken", "adjust-token"}}},
      {"CFBundleDocumentTypes", Array{documentType("Text"), documentType("Markdown")}},
  };
}

foundation::Result<BundleDefaultSettings> read(std::optional<Dictionary> info) {
  return BundleDefaultSettings::make(*Bundle::make("/nonexistent/Writer.app", std::move(info)));
}

Dictionary& lexivolta(Dictionary& info) {
  return const_cast<Dictionary&>(*info.at("Lexivolta").asDictionary());
}

// Reading the bundle from its Info.json on disk keeps the JSON kinds, so a number where a
// text belongs is "present but of the wrong type".
TEST(BundleDefaultSettingsTest, ReadsEveryValueFromTheBundleFolder) {
  char pattern[] = "/tmp/lx-bundle-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::filesystem::path root(pattern);
  const auto bundleFolder = root / "Writer.app";
  std::filesystem::create_directories(bundleFolder / "Contents");
  const auto infoText = PropertyListValue(validInfo()).toJSONText();
  std::ofstream(bundleFolder / "Contents" / "Info.json") << infoText;

  auto bundle = Bundle::open(bundleFolder);
  ASSERT_NE(bundle, nullptr);
  auto settings = BundleDefaultSettings::make(*bundle);
  ASSERT_TRUE(settings) << settings.error()->base().debugDescription();
  const BundleSettings& read = settings.get();
  EXPECT_EQ(read.currentBundleID(), "com.example.writer");
  EXPECT_EQ(read.currentBundleName(), "Writer");
  EXPECT_EQ(read.currentBundleVersion(), "1234");
  EXPECT_EQ(read.currentBundleShortVersion(), "1.2");
  EXPECT_EQ(read.appGroup(), "group.example");
  EXPECT_EQ(read.keychainAccessGroup(), "keychain.example");
  EXPECT_EQ(read.containerAppBundleID(), "com.example.host");
  EXPECT_EQ(read.keyboardExtensionBundleID(), "com.example.keyboard");
  EXPECT_EQ(read.lexivoltaURLScheme(), "writer-scheme");
  EXPECT_EQ(read.mobileSpellVersion(), std::optional<std::string>("7"));
  EXPECT_EQ(read.adjustSettings(), AdjustSettings("adjust-token"));
  ASSERT_EQ(read.supportedDocumentTypes().size(), 2U);
  EXPECT_EQ(read.supportedDocumentTypes()[0].bundleTypeName, "Text");
  EXPECT_EQ(read.supportedDocumentTypes()[1].bundleTypeName, "Markdown");
  EXPECT_EQ(read.supportedDocumentTypes()[0].documentExtensions, (std::vector<std::string>{"txt", "md"}));
  EXPECT_FALSE(read.isAppstoreVariation());

  // The same file with the version written as a JSON number.
  auto json = nlohmann::json::parse(infoText);
  json["CFBundleVersion"] = 1234;
  std::ofstream(bundleFolder / "Contents" / "Info.json", std::ios::trunc) << json.dump();
  auto numbered = BundleDefaultSettings::make(*Bundle::open(bundleFolder));
  ASSERT_FALSE(numbered);
  EXPECT_TRUE(numbered.error()->matches(BundleSettingsError::empty("Missing currentBundleVersion")));

  std::filesystem::remove_all(root);
}

TEST(BundleDefaultSettingsTest, TheMemberwiseConstructorStoresEachValueUnderItsName) {
  BundleDefaultSettings settings("id", "name", "version", "short", "host", "keyboard", "group", "keychain", "spell",
                                 "scheme", AdjustSettings("token"), {});
  EXPECT_EQ(settings.containerAppBundleID(), "host");
  EXPECT_EQ(settings.keyboardExtensionBundleID(), "keyboard");
  EXPECT_EQ(settings.appGroup(), "group");
  EXPECT_EQ(settings.keychainAccessGroup(), "keychain");
  EXPECT_EQ(settings.mobileSpellVersion(), std::optional<std::string>("spell"));
  EXPECT_EQ(settings.lexivoltaURLScheme(), "scheme");
}

struct FailureCase {
  const char* name;
  std::function<void(Dictionary&)> change;
  std::optional<std::string> message;  // none: unexpectedNilError
};

TEST(BundleDefaultSettingsTest, FailsWithTheFirstMissingValueInReadingOrder) {
  const FailureCase cases[] = {
      {"no Lexivolta before any top-level key",
       [](Dictionary& info) { info = Dictionary{{"Adjust", Dictionary{{"AppToken", "t"}}}}; },
       "Missing lexivoltaSettings"},
      {"Lexivolta as text", [](Dictionary& info) { info["Lexivolta"] = "settings"; }, "Missing lexivoltaSettings"},
      {"no Adjust", [](Dictionary& info) { info.erase("Adjust"); }, "Missing adjustInfo"},
      {"Adjust holding a number",
       [](Dictionary& info) { info["Adjust"] = Dictionary{{"AppToken", "t"}, {"Other", 3}}; }, "Missing adjustInfo"},
      {"Adjust before the identifier",
       [](Dictionary& info) {
         info.erase("Adjust");
         info.erase("CFBundleIdentifier");
       },
       "Missing adjustInfo"},
      {"no identifier", [](Dictionary& info) { info.erase("CFBundleIdentifier"); }, "Missing currentBundleID"},
      {"name as number", [](Dictionary& info) { info["CFBundleName"] = 5; }, "Missing currentBundleName"},
      {"version as number", [](Dictionary& info) { info["CFBundleVersion"] = 1234; }, "Missing currentBundleVersion"},
      {"no short version", [](Dictionary& info) { info.erase("CFBundleShortVersionString"); },
       "Missing currentBundleShortVersion"},
      {"app group only at the top level",
       [](Dictionary& info) {
         lexivolta(info).erase("lx-app-group");
         info["lx-app-group"] = "group.example";
       },
       "Missing appGroup"},
      {"no keychain group", [](Dictionary& info) { lexivolta(info).erase("lx-keychain-access-group"); },
       "Missing keychainAccessGroup"},
      {"host id as Boolean", [](Dictionary& info) { lexivolta(info)["lx-host-bundle-id"] = true; },
       "Missing containerAppBundleID"},
      {"no keyboard id", [](Dictionary& info) { lexivolta(info).erase("lx-kb-extension-bundle-id"); },
       "Missing keyboardExtensionBundleID"},
      {"scheme missing and no AppToken",
       [](Dictionary& info) {
         lexivolta(info).erase("lx-lexivolta-url-scheme");
         info["Adjust"] = Dictionary{{"Other", "x"}};
       },
       "Missing lexivoltaURLScheme"},
      {"no AppToken after every lx- key", [](Dictionary& info) { info["Adjust"] = Dictionary{{"Other", "x"}}; },
       std::nullopt},
      {"second document type without rank",
       [](Dictionary& info) {
         Dictionary second = documentType("Markdown");
         second.erase("LSHandlerRank");
         info["CFBundleDocumentTypes"] = Array{documentType("Text"), second};
       },
       "Missing LSHandlerRank"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Dictionary info = validInfo();
    testCase.change(info);
    auto result = read(info);
    ASSERT_FALSE(result);
    const auto* error = result.error()->as<BundleSettingsError>();
    ASSERT_NE(error, nullptr);
    if (testCase.message) {
      EXPECT_EQ(error->value(), BundleSettingsError::Case::empty);
      EXPECT_EQ(error->message(), *testCase.message);
    } else {
      EXPECT_EQ(error->value(), BundleSettingsError::Case::unexpectedNilError);
      EXPECT_EQ(error->message(), "");
    }
  }
}

TEST(BundleDefaultSettingsTest, WithoutAnInformationDictionaryFails) {
  auto result = read(std::nullopt);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error()->matches(BundleSettingsError::empty("Missing infoDictionary")));
}

TEST(BundleDefaultSettingsTest, OptionalValuesOfTheWrongKindReadAsAbsent) {
  Dictionary info = validInfo();
  lexivolta(info)["lx-mobile-spell-version"] = 7;
  Dictionary iconAsList = documentType("Text");
  iconAsList["CFBundleTypeIconFile"] = Array{"icon.png"};
  iconAsList["CFBundleTypeIconFiles"] = Array{"a.png", 3};
  info["CFBundleDocumentTypes"] = Array{iconAsList};
  auto settings = read(info);
  ASSERT_TRUE(settings) << settings.error()->base().debugDescription();
  EXPECT_EQ(settings.get().mobileSpellVersion(), std::nullopt);
  ASSERT_EQ(settings.get().supportedDocumentTypes().size(), 1U);
  EXPECT_EQ(settings.get().supportedDocumentTypes()[0].iconFileName, std::nullopt);
  EXPECT_EQ(settings.get().supportedDocumentTypes()[0].iconFiles, std::nullopt);
}

TEST(BundleDefaultSettingsTest, DocumentTypesThatAreNoListOfDictionariesGiveNone) {
  const std::pair<const char*, std::optional<PropertyListValue>> cases[] = {
      {"absent", std::nullopt},
      {"a dictionary", PropertyListValue(documentType("Text"))},
      {"a list with a text", PropertyListValue(Array{documentType("Text"), "Markdown"})},
      {"a text", PropertyListValue("Text")},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    Dictionary info = validInfo();
    info.erase("CFBundleDocumentTypes");
    if (value) info["CFBundleDocumentTypes"] = *value;
    auto settings = read(info);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings.get().supportedDocumentTypes().empty());
  }
}

TEST(InfoPlistSupportedDocumentTypeTest, RequiredKeysFailInOrder) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"CFBundleTypeExtensions", "CFBundleTypeName"}, "Missing CFBundleTypeExtensions"},
      {{"CFBundleTypeName", "LSItemContentTypes"}, "Missing CFBundleTypeName"},
      {{"CFBundleTypeRole"}, "Missing CFBundleTypeRole"},
      {{"LSHandlerRank"}, "Missing LSHandlerRank"},
      {{"LSItemContentTypes"}, "Missing LSItemContentTypes"},
  };
  for (const auto& [removed, message] : cases) {
    SCOPED_TRACE(message);
    Dictionary info = documentType("Text");
    for (const auto& key : removed) info.erase(key);
    auto result = InfoPlistSupportedDocumentType::make(info);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error()->matches(BundleSettingsError::empty(message)));
  }
  Dictionary mixedExtensions = documentType("Text");
  mixedExtensions["CFBundleTypeExtensions"] = Array{"txt", 1};
  EXPECT_FALSE(InfoPlistSupportedDocumentType::make(mixedExtensions));
}

TEST(InfoPlistSupportedDocumentTypeTest, JSONWritesIconsOnlyWhenPresent) {
  InfoPlistSupportedDocumentType type{{"txt"}, std::nullopt, std::nullopt, "Text", "Editor", "Owner", {"public.text"}};
  nlohmann::json json = type;
  EXPECT_EQ(json, nlohmann::json::parse(R"({"documentExtensions":["txt"],"bundleTypeName":"Text",
      "bundleTypeRole":"Editor","handlerRank":"Owner","itemContentTypes":["public.text"]})"));
  EXPECT_EQ(json.get<InfoPlistSupportedDocumentType>(), type);

  type.iconFileName = "icon.icns";
  type.iconFiles = std::vector<std::string>{"a.png", "b.png"};
  nlohmann::json withIcons = type;
  EXPECT_EQ(withIcons["iconFileName"], "icon.icns");
  EXPECT_EQ(withIcons.get<InfoPlistSupportedDocumentType>(), type);

  json["iconFileName"] = nullptr;
  EXPECT_EQ(json.get<InfoPlistSupportedDocumentType>().iconFileName, std::nullopt);
}

TEST(InfoPlistSupportedDocumentTypeTest, JSONMissingOrMistypedRequiredKeysFail) {
  const char* cases[] = {
      R"({"bundleTypeName":"Text","bundleTypeRole":"Editor","handlerRank":"Owner","itemContentTypes":[]})",
      R"({"documentExtensions":["txt"],"bundleTypeName":3,"bundleTypeRole":"Editor","handlerRank":"Owner","itemContentTypes":[]})",
      R"({"documentExtensions":["txt"],"bundleTypeName":"Text","bundleTypeRole":"Editor","handlerRank":"Owner","itemContentTypes":[1]})",
      R"({"documentExtensions":["txt"],"iconFiles":"a.png","bundleTypeName":"Text","bundleTypeRole":"Editor","handlerRank":"Owner","itemContentTypes":[]})",
      R"(["not an object"])",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW((void)nlohmann::json::parse(text).get<InfoPlistSupportedDocumentType>(), foundation::Error);
  }
}

TEST(BundleSettingsTest, AppstoreVariationComparesTheWholeIdentifier) {
  const std::pair<const char*, bool> cases[] = {
      {"com.lexivolta.keyboard", true},
      {"com.lexivolta.keyboard.extension", false},
      {"com.lexivolta.keyboar", false},
      {"COM.LEXIVOLTA.KEYBOARD", false},
  };
  for (const auto& [identifier, expected] : cases) {
    BundleDefaultSettings settings(identifier, "n", "v", "s", "h", "k", "g", "c", std::nullopt, "u",
                                   AdjustSettings("t"), {});
    EXPECT_EQ(settings.isAppstoreVariation(), expected) << identifier;
  }
}

TEST(BundleSettingsTest, PreferredUserAgentWritesAllThreeVersionNumbers) {
  BundleDefaultSettings settings("id", "Writer", "99", "1.2", "h", "k", "g", "c", std::nullopt, "u",
                                 AdjustSettings("t"), {});
  EXPECT_EQ(settings.preferredUserAgent(FixedOperatingSystemVersionProvider({14, 4, 1})),
            "Writer/1.2 (Mac; macOS 14.4.1)");
  EXPECT_EQ(settings.preferredUserAgent(FixedOperatingSystemVersionProvider({15, 0, 0})),
            "Writer/1.2 (Mac; macOS 15.0.0)");
  // By default the running system's version, read on each call.
  const auto running = platform::foundation::ProcessInfo::processInfo().operatingSystemVersion();
  EXPECT_EQ(settings.preferredUserAgent(), "Writer/1.2 (Mac; macOS " + foundation::versionString(running) + ")");
}

}  // namespace
}  // namespace lx::services
