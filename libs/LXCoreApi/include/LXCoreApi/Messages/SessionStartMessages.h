#pragma once

// The two frames that open a checking session: `start` and the container-identifier
// `option`. Both are assembled from fixed text pieces, so their key order and whitespace never
// change; every inserted text is escaped as JSON string contents, so both stay valid JSON.
//
// - The builders take the message id and do not advance any counter: the caller raises its
//   id by one after each message.
// - An SDUI feature set or document context that cannot be encoded is left out of `start`
//   (logged at error level on the given logger); the message is still built.
//
//   containerIDOptionText(1, "abc")
//   // {\n    "id":1,\n    "action":"option",\n    "name":"trelk_containerId",\n    "value":"abc"\n}

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "LXCoreApi/CapiSettings.h"
#include "LXCoreApi/Messages/StartSessionMessage.h"
#include "LXCoreModel/CapiDialect.h"
#include "LXCoreModel/CapiDocumentContext.h"
#include "LXFoundation/Logging/Logger.h"

namespace lx::coreapi {

// What the engine announces in `start`.
struct StartMessageFields {
  std::optional<std::string> docID;
  std::optional<bool> isDocIDTransient;
  CapiClient client = CapiClient::iOS;
  std::optional<ClientSubType> clientSubType;
  // The client version text, inserted unchanged (escaped).
  std::string clientVersion;
  std::set<CapiFeature> supportedFeatures;
  coremodel::CapiDialect dialect = coremodel::CapiDialect::american;
  bool isDemoDoc = false;
  // Only `application` and `domain` are sent.
  std::optional<CapiInterfaceContext> interfaceContext;
  std::optional<SDUIFeatures> sduiFeatures;
  std::optional<StartSessionMessage::Mode> mode;
  std::optional<coremodel::CapiDocumentContext> initialDocumentContext;
};

// "read_only" or "static_only".
[[nodiscard]] std::string_view wireText(StartSessionMessage::Mode mode);

// The `start` message with identifier `id`. Features go out sorted by raw value.
[[nodiscard]] std::string getStartMessage(const StartMessageFields& fields, std::int64_t id,
                                           const foundation::Logger& logger);

// The option message handing the installation's container identifier to the service.
[[nodiscard]] std::string containerIDOptionText(std::int64_t id, std::string_view containerID);

}  // namespace lx::coreapi
