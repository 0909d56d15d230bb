#pragma once

// SessionUUID: the client's own identifier of a session (not one the service assigns). A
// text (see RawTextValue.h): any text is accepted and kept; JSON is one string.
//
//   SessionUUID::random().rawValue;   // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"

#include "LXCoreModel/Capi/RawTextValue.h"

namespace lx::coremodel {

struct SessionUUID : RawTextValue<SessionUUID> {
  using RawTextValue::RawTextValue;

  // A new identifier: a random (version 4) UUID written as 32 upper-case hexadecimal digits
  // in groups of 8-4-4-4-12.
  [[nodiscard]] static SessionUUID random();
};

}  // namespace lx::coremodel
