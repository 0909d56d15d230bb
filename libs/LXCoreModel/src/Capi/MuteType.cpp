#include "LXCoreModel/Capi/MuteType.h"

namespace lx::coremodel {

const MuteType& MuteType::notMuted() {
  static const MuteType value("NOT_MUTED");
  return value;
}
const MuteType& MuteType::mutedByUser() {
  static const MuteType value("MUTED_BY_USER");
  return value;
}
const MuteType& MuteType::mutedBySnippet() {
  static const MuteType value("MUTED_BY_SNIPPET");
  return value;
}
const MuteType& MuteType::mutedByUserInQuotes() {
  static const MuteType value("MUTED_BY_USER_IN_QUOTES");
  return value;
}
const MuteType& MuteType::hiddenFromUser() {
  static const MuteType value("HIDDEN_FROM_USER");
  return value;
}
const MuteType& MuteType::notEligibleForInline() {
  static const MuteType value("NOT_ELIGIBLE_FOR_INLINE");
  return value;
}

const UserMuteScopeType& UserMuteScopeType::global() {
  static const UserMuteScopeType value("GLOBAL");
  return value;
}

}  // namespace lx::coremodel
