#pragma once

// MuteType: whether and how the service mutes one alert ("muted" of an alert), and
// UserMuteScopeType: the scope the client names when the user mutes a kind of suggestion.
//
// Both are open word sets (see RawTextValue.h): a word without a constant here is kept
// exactly as the service sent it and equals no constant. The constants are built once, on
// first use, safely from any thread.
//
//   auto muted = MuteType::decode(json);               // "MUTED_BY_USER"
//   muted.get() == MuteType::mutedByUser();            // true

#include "LXCoreModel/Capi/RawTextValue.h"

namespace lx::coremodel {

struct MuteType : RawTextValue<MuteType> {
  using RawTextValue::RawTextValue;

  [[nodiscard]] static const MuteType& notMuted();              // "NOT_MUTED"
  [[nodiscard]] static const MuteType& mutedByUser();           // "MUTED_BY_USER"
  [[nodiscard]] static const MuteType& mutedBySnippet();        // "MUTED_BY_SNIPPET"
  [[nodiscard]] static const MuteType& mutedByUserInQuotes();   // "MUTED_BY_USER_IN_QUOTES"
  [[nodiscard]] static const MuteType& hiddenFromUser();        // "HIDDEN_FROM_USER"
  [[nodiscard]] static const MuteType& notEligibleForInline();  // "NOT_ELIGIBLE_FOR_INLINE"
};

struct UserMuteScopeType : RawTextValue<UserMuteScopeType> {
  using RawTextValue::RawTextValue;

  [[nodiscard]] static const UserMuteScopeType& global();  // "GLOBAL"
};

}  // namespace lx::coremodel
