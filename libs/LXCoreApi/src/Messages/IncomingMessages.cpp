#include "LXCoreApi/Messages/IncomingMessages.h"

#include <limits>
#include <string_view>

#include "LXFoundation/FoundationExtensions/CodingErrors.h"

namespace lx::coreapi {

using foundation::CodingContext;
using foundation::DecodingError;
using foundation::Result;

namespace incoming_detail {

Result<nlohmann::json> requireObject(const nlohmann::json& json) {
  if (!json.is_object()) {
    return DecodingError::typeMismatch("Dictionary", CodingContext{{}, "Expected to decode a dictionary."});
  }
  return json;
}

}  // namespace incoming_detail

namespace {

// A required or optional 64-bit integer member of a message object.
Result<std::optional<std::int64_t>> readInt(const nlohmann::json& object, std::string_view key, bool required) {
  const std::string name(key);
  const auto found = object.find(name);
  if (found == object.end()) {
    if (!required) return std::optional<std::int64_t>();
    return DecodingError::keyNotFound(name, CodingContext{{}, "No value associated with key " + name + "."});
  }
  if (found->is_null()) {
    if (!required) return std::optional<std::int64_t>();
    return DecodingError::valueNotFound("Int", CodingContext{{name}, "Expected Int value but found null instead."});
  }
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(value));
    }
  } else if (found->is_number_integer()) {
    return std::optional<std::int64_t>(found->get<std::int64_t>());
  }
  return DecodingError::typeMismatch("Int", CodingContext{{name}, "Expected to decode Int."});
}

}  // namespace

Result<PongMessage> PongMessage::decode(const nlohmann::json& json) {
  const auto object = LX_TRY(incoming_detail::requireObject(json));
  const auto id = LX_TRY(readInt(object, "id", true));
  return PongMessage{*id};
}

Result<StartedMessage> StartedMessage::decode(const nlohmann::json& json) {
  auto object = LX_TRY(incoming_detail::requireObject(json));
  auto size = LX_TRY(readInt(object, "maxWsMessageSize", false));
  return StartedMessage{size, std::move(object)};
}

Result<FinishedMessage> FinishedMessage::decode(const nlohmann::json& json) {
  auto object = LX_TRY(incoming_detail::requireObject(json));
  const auto rev = LX_TRY(readInt(object, "rev", true));
  return FinishedMessage{*rev, std::move(object)};
}

}  // namespace lx::coreapi
