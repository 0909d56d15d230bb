#pragma once

// The incoming message models of the checking protocol, read from the top level of the
// message object.
//
// Guarantees:
// - decode() reads a parsed message object; a missing required key fails with keyNotFound,
//   null with valueNotFound, a value of another kind (or an integer outside 64 bits, or a
//   float) with typeMismatch. Nothing throws.
// - Messages that are handed on whole keep the message object as received in `json`.
//
//   auto pong = PongMessage::decode(message);
//   if (pong) use(pong.get().id);

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "LXFoundation/Tasks/Result.h"

namespace lx::coreapi {

namespace incoming_detail {
// The object itself, or typeMismatch when the message is no object.
[[nodiscard]] foundation::Result<nlohmann::json> requireObject(const nlohmann::json& json);
}  // namespace incoming_detail

// The reply to a ping.
struct PongMessage {
  std::int64_t id = 0;

  [[nodiscard]] static foundation::Result<PongMessage> decode(const nlohmann::json& json);
};

// The reply to `start`.
struct StartedMessage {
  // The largest frame the service accepts; none when the reply names no limit.
  std::optional<std::int64_t> maxWsMessageSize;
  nlohmann::json json;

  [[nodiscard]] static foundation::Result<StartedMessage> decode(const nlohmann::json& json);
};

// The reply to a submitted changeset: the revision it acknowledges.
struct FinishedMessage {
  std::int64_t rev = 0;
  nlohmann::json json;

  [[nodiscard]] static foundation::Result<FinishedMessage> decode(const nlohmann::json& json);
};

// A message handed whole to the owner's callbacks; decoding only checks that it is an object.
template <class Tag>
struct WholeIncomingMessage {
  nlohmann::json json;

  [[nodiscard]] static foundation::Result<WholeIncomingMessage> decode(const nlohmann::json& json) {
    auto object = incoming_detail::requireObject(json);
    if (object.isFailure()) return *object.error();
    return WholeIncomingMessage{std::move(object).get()};
  }
  friend bool operator==(const WholeIncomingMessage&, const WholeIncomingMessage&) = default;
};

using FeedbackResultMessage = WholeIncomingMessage<struct FeedbackResultMessageTag>;
using SnippetsListMessage = WholeIncomingMessage<struct SnippetsListMessageTag>;
using SDUIAddMessage = WholeIncomingMessage<struct SDUIAddMessageTag>;
using SDUIRemoveMessage = WholeIncomingMessage<struct SDUIRemoveMessageTag>;
using SDUIUpdateMessage = WholeIncomingMessage<struct SDUIUpdateMessageTag>;
using UpdateContextInfoFinishedMessage = WholeIncomingMessage<struct UpdateContextInfoFinishedMessageTag>;
using StorageMessageGet = WholeIncomingMessage<struct StorageMessageGetTag>;
using StorageMessageClear = WholeIncomingMessage<struct StorageMessageClearTag>;
using StorageMessageSave = WholeIncomingMessage<struct StorageMessageSaveTag>;
using AsyncCheckProgressMessage = WholeIncomingMessage<struct AsyncCheckProgressMessageTag>;
using AsyncCheckFinishedMessage = WholeIncomingMessage<struct AsyncCheckFinishedMessageTag>;
using ShowSurveyMessage = WholeIncomingMessage<struct ShowSurveyMessageTag>;
using AvailableActionMessage = WholeIncomingMessage<struct AvailableActionMessageTag>;
// Incoming generative-assistant messages, handed on whole.
using TiravelIncomingSetContext = WholeIncomingMessage<struct TiravelIncomingSetContextTag>;
using TiravelMessageChunk = WholeIncomingMessage<struct TiravelMessageChunkTag>;
using TiravelIncomingResult = WholeIncomingMessage<struct TiravelIncomingResultTag>;
using TiravelMessageUpdateState = WholeIncomingMessage<struct TiravelMessageUpdateStateTag>;
using TiravelMessageError = WholeIncomingMessage<struct TiravelMessageErrorTag>;

}  // namespace lx::coreapi
