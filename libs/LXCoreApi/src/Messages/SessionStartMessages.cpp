#include "LXCoreApi/Messages/SessionStartMessages.h"

#include <source_location>

#include <nlohmann/json.hpp>

#include "LXCoreApi/Messages/JSONStringEscaping.h"
#include "LXFoundation/Foundation/GenericError.h"
#include "LXFoundation/Logging/JSONLogExtra.h"

namespace lx::coreapi {

std::string_view wireText(CapiClient client) {
  switch (client) {
    case CapiClient::iOS: return "mobile_ios";
    case CapiClient::tarnak: return "tarnak_editor";
    case CapiClient::macOSExtension: return "extension_mac";
    case CapiClient::editor: return "ios_native_editor";
  }
  return "mobile_ios";
}

std::string_view wireText(StartSessionMessage::Mode mode) {
  return mode == StartSessionMessage::Mode::readOnly ? "read_only" : "static_only";
}

namespace {

std::string_view boolText(bool value) { return value ? "true" : "false"; }

// The JSON text of `value`, or none (logged with `failureText`) when it cannot be encoded.
template <class T>
std::optional<std::string> encodedObject(const T& value, const char* failureText, const foundation::Logger& logger,
                                         std::source_location where) {
  try {
    nlohmann::json json;
    if constexpr (std::is_same_v<T, SDUIFeatures>) {
      json = value.object;
    } else {
      json = value;
    }
    return json.dump();
  } catch (const nlohmann::json::exception& exception) {
    // The exception text may quote the offending bytes: only its id reaches the log.
    const foundation::Error error(
        foundation::GenericError("JSON encoding failed with code " + std::to_string(exception.id)));
    logger.error(failureText, [&] {
      return std::make_shared<foundation::JSONLogExtra>(nlohmann::json{{"error", error.sanitizedDescription()}});
    }, where);
    return std::nullopt;
  }
}

}  // namespace

std::string getStartMessage(const StartMessageFields& fields, std::int64_t id, const foundation::Logger& logger) {
  // Failures are logged as this function's.
  const auto here = std::source_location::current();
  std::string text;
  text.reserve(512);
  text += "{\n    ";
  if (fields.docID) {
    text += "\"docid\":\"";
    appendJSONStringContents(text, *fields.docID);
    text += "\",";
  }
  text += "\n    ";
  if (fields.isDocIDTransient) {
    text += "\"docIdIsTransient\":\"";
    text += boolText(*fields.isDocIDTransient);
    text += "\",";
  }
  text += "\n\n    \"client\":\"";
  text += wireText(fields.client);
  text += "\",\n    ";
  if (fields.clientSubType == ClientSubType::retail) text += "\"clientSubtype\":\"retail_demo\",";
  text += "\n    \"protocolVersion\":\"1.0\",\n    \"clientVersion\":\"";
  appendJSONStringContents(text, fields.clientVersion);
  text += "\",\n    \"clientSupports\":[";
  bool first = true;
  for (const auto& feature : fields.supportedFeatures) {
    if (!first) text += ", ";
    first = false;
    text += '"';
    appendJSONStringContents(text, feature.rawValue);
    text += '"';
  }
  text += "],\n    \"action\":\"start\",\n    \"dialect\":\"";
  appendJSONStringContents(text, coremodel::description(fields.dialect));
  text += "\",\n    \"isDemoDoc\":\"";
  text += boolText(fields.isDemoDoc);
  text += "\",";
  if (fields.interfaceContext) {
    text += "    \"applicationId\": \"";
    appendJSONStringContents(text, fields.interfaceContext->application);
    text += "\",";
    if (fields.interfaceContext->domain) {
      text += "    \"extDomain\": \"";
      appendJSONStringContents(text, *fields.interfaceContext->domain);
      text += "\",";
    }
  }
  if (fields.sduiFeatures) {
    if (auto json = encodedObject(*fields.sduiFeatures, "Error encoding SDUI features", logger, here)) {
      text += "\"sdui\":";
      text += *json;
      text += ',';
    }
  }
  if (fields.mode) {
    text += "\"mode\":\"";
    text += wireText(*fields.mode);
    text += "\",";
  }
  if (fields.initialDocumentContext) {
    if (auto json = encodedObject(*fields.initialDocumentContext, "Error encoding Document context", logger, here)) {
      text += "\"documentContext\":";
      text += *json;
      text += ',';
    }
  }
  text += "    \"id\":";
  text += std::to_string(id);
  text += "\n}";
  return text;
}

std::string containerIDOptionText(std::int64_t id, std::string_view containerID) {
  std::string text = "{\n    \"id\":";
  text += std::to_string(id);
  text += ",\n    \"action\":\"option\",\n    \"name\":\"trelk_containerId\",\n    \"value\":\"";
  appendJSONStringContents(text, containerID);
  text += "\"\n}";
  return text;
}

}  // namespace lx::coreapi
