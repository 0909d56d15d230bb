#include "LXCoreApi/backend/InnerCAPIAction.h"

namespace lx::coreapi {

namespace {

constexpr std::array<std::string_view, innerCAPIActionCount> kWireValues = {
    "pong",
    "start",
    "finished",
    "alert",
    "remove",
    "error",
    "feedback",
    "synonym",
    "plagiarism",
    "option",
    "submit_ot",
    "emotions",
    "get_snippets_list_response",
    "sdui_add",
    "sdui_remove",
    "sdui_update",
    "debug_report",
    "user_action",
    "update_context_info",
    "update_context_info_finished",
    "ml_taps_event",
    "tiravel:setContext",
    "tiravel:chunk",
    "tiravel:result",
    "tiravel:updateState",
    "tiravel:error",
    "storage:get",
    "storage:clear",
    "storage:save",
    "toggle_checks",
    "async_check_progress",
    "async_check_finished",
    "show_survey",
    "available_action",
    "trigger_quick_fix",
    "quick_fix_action",
};

constexpr std::array<InnerCAPIAction, innerCAPIActionCount> makeAll() {
  std::array<InnerCAPIAction, innerCAPIActionCount> all{};
  for (std::size_t i = 0; i < innerCAPIActionCount; ++i) all[i] = static_cast<InnerCAPIAction>(i);
  return all;
}

constexpr std::array<InnerCAPIAction, innerCAPIActionCount> kAll = makeAll();

}  // namespace

std::string_view wireValue(InnerCAPIAction action) { return kWireValues.at(static_cast<std::size_t>(action)); }

std::optional<InnerCAPIAction> innerCAPIActionFromWireValue(std::string_view text) {
  for (std::size_t i = 0; i < innerCAPIActionCount; ++i) {
    if (kWireValues[i] == text) return static_cast<InnerCAPIAction>(i);
  }
  return std::nullopt;
}

const std::array<InnerCAPIAction, innerCAPIActionCount>& allInnerCAPIActions() { return kAll; }

bool hasPayload(InnerCAPIAction action) {
  switch (action) {
    case InnerCAPIAction::updateContextInfo:
    case InnerCAPIAction::synonym:
    case InnerCAPIAction::plagiarism:
    case InnerCAPIAction::option:
    case InnerCAPIAction::submitot:
    case InnerCAPIAction::debugReport:
    case InnerCAPIAction::userAction:
    case InnerCAPIAction::coreMLTapsEvent:
    case InnerCAPIAction::toggleChecks:
    case InnerCAPIAction::triggerQuickFix:
    case InnerCAPIAction::quickFixAction:
      return false;
    default:
      return true;
  }
}

}  // namespace lx::coreapi
