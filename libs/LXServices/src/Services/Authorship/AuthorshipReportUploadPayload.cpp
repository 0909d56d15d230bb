#include "LXServices/Services/Authorship/AuthorshipReportUploadPayload.h"

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "RichDelta/DeltaCoding.h"

namespace lx::services {

using Payload = AuthorshipReportUploadPayload;

namespace {

void putOptional(nlohmann::json& object, const char* key, const std::optional<std::string>& value) {
  if (value) object[key] = *value;
}

nlohmann::json encodeChar(const Payload::Char& character) {
  nlohmann::json object = {{"character", character.character},
                           {"timestamp", character.timestamp},
                           {"isSelfAuthored", character.isSelfAuthored}};
  putOptional(object, "sourceContentId", character.sourceContentID);
  return object;
}

foundation::Result<nlohmann::json> encodeEdit(const Payload::DeltaEdit& edit) {
  // Not inside the braced list: leaving a list half built through LX_TRY skips destructors.
  nlohmann::json delta = LX_TRY(edit.delta.encode());
  nlohmann::json object = {{"delta", std::move(delta)},
                           {"timestamp", edit.timestamp},
                           {"isSelfAuthored", edit.isSelfAuthored}};
  putOptional(object, "sourceContentId", edit.sourceContentID);
  if (edit.clientInfo) {
    object["clientInfo"] = {{"clientName", edit.clientInfo->clientName}, {"version", edit.clientInfo->version}};
  }
  return object;
}

nlohmann::json encodeSource(const Payload::SourcedContent& source) {
  nlohmann::json originals = nlohmann::json::array();
  for (const auto& original : source.originalSourceContentIDs) {
    originals.push_back(original ? nlohmann::json(*original) : nlohmann::json(nullptr));
  }
  nlohmann::json object = {{"id", source.id},
                           {"url", source.url},
                           {"sourceName", source.sourceName},
                           {"text", source.text},
                           {"timestamps", source.timestamps},
                           {"isSelfAuthoredTags", source.isSelfAuthoredTags},
                           {"originalSourceContentIds", std::move(originals)}};
  putOptional(object, "prompt", source.prompt);
  return object;
}

}  // namespace

foundation::Result<platform::foundation::Data> encodeUploadBody(const Payload& payload) {
  nlohmann::json chars = nlohmann::json::array();
  for (const auto& character : payload.chars) chars.push_back(encodeChar(character));
  nlohmann::json edits = nlohmann::json::array();
  for (const auto& edit : payload.deltaEdits) edits.push_back(LX_TRY(encodeEdit(edit)));
  nlohmann::json object = {{"documentId", payload.documentID},
                           {"title", payload.title},
                           {"chars", std::move(chars)},
                           {"deltaEdits", std::move(edits)}};
  if (payload.sourcedContentStore) {
    nlohmann::json sources = nlohmann::json::array();
    for (const auto& source : payload.sourcedContentStore->data) sources.push_back(encodeSource(source));
    object["sourcedContentStore"] = {{"data", std::move(sources)}};
  }
  try {
    const std::string text = object.dump();
    return platform::foundation::Data(text.begin(), text.end());
  } catch (const nlohmann::json::exception&) {
    return foundation::EncodingError::invalidValue(foundation::CodingContext{{}, "Text is not UTF-8"});
  }
}

}  // namespace lx::services
