#include "LXCoreApi/backend/InnerCAPIAction.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace lx::coreapi {
namespace {

TEST(InnerCAPIActionTests, EveryActionRoundTripsThroughItsDistinctWireValue) {
  std::set<std::string_view> seen;
  std::size_t index = 0;
  for (const auto action : allInnerCAPIActions()) {
    EXPECT_EQ(static_cast<std::size_t>(action), index++);
    const auto wire = wireValue(action);
    EXPECT_TRUE(seen.insert(wire).second) << wire;
    EXPECT_EQ(innerCAPIActionFromWireValue(wire), action) << wire;
  }
  EXPECT_EQ(seen.size(), 36u);
  EXPECT_EQ(wireValue(InnerCAPIAction::submitot), "submit_ot");
  EXPECT_EQ(wireValue(InnerCAPIAction::snippets), "get_snippets_list_response");
  EXPECT_EQ(wireValue(InnerCAPIAction::coreMLTapsEvent), "ml_taps_event");
  EXPECT_EQ(wireValue(InnerCAPIAction::tiravelUpdateState), "tiravel:updateState");
}

TEST(InnerCAPIActionTests, OnlyExactWireValuesAreRecognised) {
  for (const char* text : {"", "Pong", "PONG", "submitot", "submit-ot", " pong", "pong ", "tiravel:setcontext",
                           "storage", "snippets", "get_snippets_list"}) {
    EXPECT_FALSE(innerCAPIActionFromWireValue(text).has_value()) << text;
  }
}

TEST(InnerCAPIActionTests, ElevenActionsCarryNoPayload) {
  const std::set<InnerCAPIAction> payloadFree = {
      InnerCAPIAction::updateContextInfo, InnerCAPIAction::synonym,        InnerCAPIAction::plagiarism,
      InnerCAPIAction::option,            InnerCAPIAction::submitot,       InnerCAPIAction::debugReport,
      InnerCAPIAction::userAction,        InnerCAPIAction::coreMLTapsEvent, InnerCAPIAction::toggleChecks,
      InnerCAPIAction::triggerQuickFix,   InnerCAPIAction::quickFixAction};
  for (const auto action : allInnerCAPIActions()) {
    EXPECT_EQ(hasPayload(action), !payloadFree.contains(action)) << wireValue(action);
  }
}

}  // namespace
}  // namespace lx::coreapi
