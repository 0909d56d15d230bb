#include "RichDelta/Delta.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"
#include "RichDelta/DeltaCoding.h"

namespace lx::delta {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Result;

bool isWellFormedUTF16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

namespace detail {

std::string quotedDebugText(std::u16string_view text) {
  const std::string utf8 = foundation::toUTF8(text);
  std::string result = "\"";
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': result += "\\\""; break;
      case '\\': result += "\\\\"; break;
      case '\n': result += "\\n"; break;
      case '\r': result += "\\r"; break;
      case '\t': result += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
          result += escaped;
        } else {
          result += c;
        }
    }
  }
  return result + "\"";
}

Result<void> checkJSONLimits(std::string_view text, const JSONInputLimits& limits) {
  if (text.size() > limits.maxBytes) {
    return DecodingError::dataCorrupted(CodingContext{{}, "JSON text is larger than the allowed " +
                                                              std::to_string(limits.maxBytes) + " bytes"});
  }
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limits.maxDepth) {
        return DecodingError::dataCorrupted(CodingContext{{}, "JSON text is nested deeper than the allowed " +
                                                                  std::to_string(limits.maxDepth) + " levels"});
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return Result<void>::success();
}

Result<nlohmann::json> parseJSON(std::string_view text) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    return DecodingError::dataCorrupted(CodingContext{{}, "The given data was not valid JSON."});
  }
  return json;
}

}  // namespace detail

Result<nlohmann::json> DeltaTraitsStandard::EmbeddedObject::encode() const {
  return nlohmann::json{{kind_ == Kind::image ? "image" : "video", url_.absoluteString()}};
}

Result<DeltaTraitsStandard::EmbeddedObject> DeltaTraitsStandard::EmbeddedObject::decode(
    const nlohmann::json& json, std::vector<std::string> codingPath) {
  if (!json.is_object()) {
    return DecodingError::typeMismatch("Dictionary",
                                       CodingContext{codingPath, "Expected to decode an embedded object."});
  }
  const bool hasImage = json.contains("image");
  const bool hasVideo = json.contains("video");
  if (!hasImage && !hasVideo) {
    return DecodingError::dataCorrupted(CodingContext{codingPath, "Cannot identify embedded object's kind"});
  }
  if (hasImage && hasVideo) {
    return DecodingError::dataCorrupted(CodingContext{codingPath, "Ambiguous embedded object's kind"});
  }
  const char* key = hasImage ? "image" : "video";
  const nlohmann::json& value = json.at(key);
  auto valuePath = detail::appending(codingPath, key);
  if (value.is_null()) return DecodingError::valueNotFound("URL", CodingContext{valuePath, "Expected URL but found null."});
  if (!value.is_string()) {
    return DecodingError::typeMismatch("String", CodingContext{valuePath, "Expected to decode String but found another kind of value."});
  }
  auto url = platform::foundation::URL::fromString(value.get_ref<const std::string&>());
  if (!url) return DecodingError::dataCorrupted(CodingContext{valuePath, "Invalid URL string."});
  return EmbeddedObject(hasImage ? Kind::image : Kind::video, std::move(*url));
}

const Delta& emptyDocumentDelta() {
  static const Delta delta = Delta::withInsert(u"\n");
  return delta;
}

}  // namespace lx::delta

template class lx::delta::GenericContent<lx::delta::DeltaTraitsStandard>;
template class lx::delta::GenericOperation<lx::delta::DeltaTraitsStandard>;
template class lx::delta::GenericDelta<lx::delta::DeltaTraitsStandard>;
