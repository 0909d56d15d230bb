#include "LXCoreApi/CAPIMessageSizeLimiter.h"

#include "LXFoundation/Foundation/GenericError.h"

namespace lx::coreapi {

JSONEncoder plainJSONEncoder() {
  return [](const nlohmann::json& value) -> foundation::Result<std::string> {
    try {
      return value.dump();
    } catch (const nlohmann::json::exception&) {
      return foundation::Error(foundation::GenericError("The value cannot be written as JSON"));
    }
  };
}

}  // namespace lx::coreapi
