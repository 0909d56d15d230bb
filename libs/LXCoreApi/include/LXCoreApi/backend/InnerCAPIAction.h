#pragma once

// InnerCAPIAction: the closed list of incoming message actions the engine recognises.
//
// Guarantees:
// - fromWireValue() is an exact, case-sensitive match with the wire values; anything else
//   gives none.
// - allInnerCAPIActions() lists the 36 actions in their declaration order.
// - hasPayload() is false for the eleven actions whose message carries nothing besides the
//   action.
//
//   if (auto action = innerCAPIActionFromWireValue(text)) route(*action);

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lx::coreapi {

enum class InnerCAPIAction {
  pong,
  start,
  finished,
  alert,
  remove,
  error,
  feedback,
  synonym,
  plagiarism,
  option,
  submitot,
  emotions,
  snippets,
  sduiAdd,
  sduiRemove,
  sduiUpdate,
  debugReport,
  userAction,
  updateContextInfo,
  updateContextInfoFinished,
  coreMLTapsEvent,
  tiravelSetContext,
  tiravelChunk,
  tiravelResult,
  tiravelUpdateState,
  tiravelError,
  storageGet,
  storageClear,
  storageSave,
  toggleChecks,
  asyncCheckProgress,
  asyncCheckFinished,
  showSurvey,
  availableAction,
  triggerQuickFix,
  quickFixAction,
};

inline constexpr std::size_t innerCAPIActionCount = 36;

[[nodiscard]] std::string_view wireValue(InnerCAPIAction action);
[[nodiscard]] std::optional<InnerCAPIAction> innerCAPIActionFromWireValue(std::string_view text);
[[nodiscard]] const std::array<InnerCAPIAction, innerCAPIActionCount>& allInnerCAPIActions();
// False for the actions received without payload (option, submit_ot, toggle_checks, ...).
[[nodiscard]] bool hasPayload(InnerCAPIAction action);

}  // namespace lx::coreapi
