#include "LXCoreModel/Capi/SessionUUID.h"

#include "Foundation/UUID.h"

namespace lx::coremodel {

SessionUUID SessionUUID::random() { return SessionUUID(platform::foundation::UUID().uuidString()); }

}  // namespace lx::coremodel
