#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/SessionStartMessages.h"
#include "LXFoundation/Logging/MemoryLogSender.h"

namespace lx::coreapi {
namespace {

using foundation::Logger;
using foundation::LogLevel;
using foundation::MemoryLogSender;
using foundation::ScopedLogSender;

class SessionStartMessagesTests : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryLogSender> log = std::make_shared<MemoryLogSender>(LogLevel::trace);
  ScopedLogSender installed{log};
  Logger logger{Logger::Name::capi()};
};

TEST_F(SessionStartMessagesTests, MinimalStartMessageIsByteExactAndValidJSON) {
  StartMessageFields fields;
  fields.clientVersion = "2.3+1.7";
  const std::string text = getStartMessage(fields, 0, logger);
  EXPECT_EQ(text,
            "{\n    \n    \n\n    \"client\":\"mobile_ios\",\n    \n    \"protocolVersion\":\"1.0\",\n"
            "    \"clientVersion\":\"2.3+1.7\",\n    \"clientSupports\":[],\n    \"action\":\"start\",\n"
            "    \"dialect\":\"american\",\n    \"isDemoDoc\":\"false\",    \"id\":0\n}");
  const auto json = nlohmann::json::parse(text);
  EXPECT_EQ(json["action"], "start");
  EXPECT_EQ(json["id"], 0);
  EXPECT_TRUE(log->entries().empty());
}

TEST_F(SessionStartMessagesTests, FullStartMessageIsByteExactAndValidJSON) {
  StartMessageFields fields;
  fields.docID = "doc-1";
  fields.isDocIDTransient = true;
  fields.client = CapiClient::tarnak;
  fields.clientSubType = ClientSubType::retail;
  fields.clientVersion = "2.3";
  fields.supportedFeatures = {CapiFeature{"b"}, CapiFeature{"a"}, CapiFeature::tiravel()};
  fields.dialect = coremodel::CapiDialect::british;
  fields.isDemoDoc = true;
  fields.interfaceContext = CapiInterfaceContext{"com.example.mail", "Mail", "example.com", "Title"};
  fields.sduiFeatures = SDUIFeatures{{{"protocol", 2}}};
  fields.mode = StartSessionMessage::Mode::readOnly;
  fields.initialDocumentContext =
      coremodel::CapiDocumentContext::make(coremodel::CapiDocumentContext::Domain::email(), std::nullopt,
                                           std::nullopt, coremodel::CapiDocumentContext::Style::formal());
  const std::string text = getStartMessage(fields, 5, logger);
  EXPECT_EQ(text,
            "{\n    \"docid\":\"doc-1\",\n    \"docIdIsTransient\":\"true\",\n\n    \"client\":\"tarnak_editor\",\n"
            "    \"clientSubtype\":\"retail_demo\",\n    \"protocolVersion\":\"1.0\",\n    \"clientVersion\":\"2.3\",\n"
            "    \"clientSupports\":[\"a\", \"b\", \"tiravel:13.0.2\"],\n    \"action\":\"start\",\n"
            "    \"dialect\":\"british\",\n    \"isDemoDoc\":\"true\",    \"applicationId\": \"com.example.mail\","
            "    \"extDomain\": \"example.com\",\"sdui\":{\"protocol\":2},\"mode\":\"read_only\","
            "\"documentContext\":{\"domain\":\"mail\",\"style\":\"formal\"},    \"id\":5\n}");
  const auto json = nlohmann::json::parse(text);
  EXPECT_FALSE(json.contains("applicationName"));
  EXPECT_FALSE(json.contains("title"));
}

TEST_F(SessionStartMessagesTests, ClientKindsModesAndContextWithoutDomain) {
  const std::pair<CapiClient, std::string> clients[] = {{CapiClient::iOS, "mobile_ios"},
                                                        {CapiClient::tarnak, "tarnak_editor"},
                                                        {CapiClient::macOSExtension, "extension_mac"},
                                                        {CapiClient::editor, "ios_native_editor"}};
  for (const auto& [client, wire] : clients) {
    StartMessageFields fields;
    fields.client = client;
    fields.mode = StartSessionMessage::Mode::staticOnly;
    fields.interfaceContext = CapiInterfaceContext{"app", "App", std::nullopt, std::nullopt};
    const auto json = nlohmann::json::parse(getStartMessage(fields, 1, logger));
    EXPECT_EQ(json["client"], wire);
    EXPECT_EQ(json["mode"], "static_only");
    EXPECT_EQ(json["applicationId"], "app");
    EXPECT_FALSE(json.contains("extDomain"));
    EXPECT_FALSE(json.contains("clientSubtype"));
  }
}

// Every inserted text is escaped: a quote in any of them must not add or change keys.
TEST_F(SessionStartMessagesTests, InsertedTextsAreEscapedSoTheMessageStaysValidJSON) {
  StartMessageFields fields;
  fields.docID = "a\",\"action\":\"evil";
  fields.clientVersion = "1\\2\n";
  fields.supportedFeatures = {CapiFeature{"x\",\"injected"}, CapiFeature{"tab\there"}};
  fields.interfaceContext = CapiInterfaceContext{"app\"\x01", "", "d\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\r\n", std::nullopt};
  const std::string text = getStartMessage(fields, 2, logger);
  const auto json = nlohmann::json::parse(text);
  EXPECT_EQ(json["docid"], "a\",\"action\":\"evil");
  EXPECT_EQ(json["action"], "start");
  EXPECT_EQ(json["clientVersion"], "1\\2\n");
  EXPECT_EQ(json["clientSupports"], (nlohmann::json{"tab\there", "x\",\"injected"}));
  EXPECT_EQ(json["applicationId"], "app\"\x01");
  EXPECT_EQ(json["extDomain"], "d\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\r\n");
  EXPECT_NE(text.find(R"("docid":"a\",\"action\":\"evil",)"), std::string::npos);
}

TEST_F(SessionStartMessagesTests, UnencodableSDUIFeaturesAreLeftOutAndLogged) {
  StartMessageFields fields;
  fields.sduiFeatures = SDUIFeatures{{{"dslSchema", "bad\xFF"}}};
  const std::string text = getStartMessage(fields, 3, logger);
  const auto json = nlohmann::json::parse(text);
  EXPECT_FALSE(json.contains("sdui"));
  EXPECT_EQ(json["id"], 3);
  const auto entries = log->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LogLevel::error);
  EXPECT_EQ(entries[0].message, "Error encoding SDUI features");
  EXPECT_NE(entries[0].function.find("getStartMessage"), std::string::npos);
}

TEST_F(SessionStartMessagesTests, ContainerIdentifierOptionIsByteExactAndEscaped) {
  EXPECT_EQ(containerIDOptionText(1, "c-1"),
            "{\n    \"id\":1,\n    \"action\":\"option\",\n    \"name\":\"trelk_containerId\",\n    \"value\":\"c-1\"\n}");
  const auto json = nlohmann::json::parse(containerIDOptionText(0, "q\"\\\n"));
  EXPECT_EQ(json["value"], "q\"\\\n");
  EXPECT_EQ(json["name"], "trelk_containerId");
}

}  // namespace
}  // namespace lx::coreapi
