#pragma once

// The open word sets of an alert's premium presentation: how an occasional premium
// suggestion is promoted (OccasionalPromotion), which premium footer its card shows
// (PremiumYellowFooterVariant) and which upgrade-hook variant it is (UphookSubvariant).
//
// Each holds one text (see RawTextValue.h): any text is accepted and kept, equality and
// hashing go by the text, JSON is one string. The constants (and UphookSubvariant::allCases())
// are built once, on first use, safely from any thread.
//
//   OccasionalPromotion("uphook") == OccasionalPromotion::uphook();   // true

#include <vector>

#include "LXCoreModel/Capi/RawTextValue.h"

namespace lx::coremodel {

struct OccasionalPromotion : RawTextValue<OccasionalPromotion> {
  using RawTextValue::RawTextValue;

  [[nodiscard]] static const OccasionalPromotion& locked();    // "locked"
  [[nodiscard]] static const OccasionalPromotion& unlocked();  // "unlocked"
  [[nodiscard]] static const OccasionalPromotion& uphook();    // "uphook"
  [[nodiscard]] static const OccasionalPromotion& inline_();   // "inline"
};

struct PremiumYellowFooterVariant : RawTextValue<PremiumYellowFooterVariant> {
  using RawTextValue::RawTextValue;

  [[nodiscard]] static const PremiumYellowFooterVariant& premium();  // "premium"
  [[nodiscard]] static const PremiumYellowFooterVariant& trial();    // "trial"
};

struct UphookSubvariant : RawTextValue<UphookSubvariant> {
  using RawTextValue::RawTextValue;

  [[nodiscard]] static const UphookSubvariant& unknown();      // "_UNKNOWN"
  [[nodiscard]] static const UphookSubvariant& confidence();   // "CONFIDENCE"
  [[nodiscard]] static const UphookSubvariant& shine();        // "SHINE"
  [[nodiscard]] static const UphookSubvariant& wtImpact();     // "WT_IMPACT"
  [[nodiscard]] static const UphookSubvariant& wtNfGW();       // "WT_NF_GW"
  [[nodiscard]] static const UphookSubvariant& wtApply();      // "WT_APPLY"
  [[nodiscard]] static const UphookSubvariant& wtMSI();        // "WT_MSI"
  [[nodiscard]] static const UphookSubvariant& wtSnH();        // "WT_SN_H"
  [[nodiscard]] static const UphookSubvariant& wtMWE();        // "WT_MWE"
  [[nodiscard]] static const UphookSubvariant& wtCwA();        // "WT_CW_A"
  [[nodiscard]] static const UphookSubvariant& wtSO();         // "WT_SO"
  [[nodiscard]] static const UphookSubvariant& wtCCTds();      // "WT_CC_TDS"
  [[nodiscard]] static const UphookSubvariant& wtCPPTds();     // "WT_CPP_TDS"
  [[nodiscard]] static const UphookSubvariant& wtCCCs();       // "WT_CC_CS"
  [[nodiscard]] static const UphookSubvariant& wtCPPCs();      // "WT_CPP_CS"
  [[nodiscard]] static const UphookSubvariant& wtTurnInRp();   // "WT_TURN_IN_RP"
  [[nodiscard]] static const UphookSubvariant& wtPtIRp();      // "WT_PT_I_RP"
  [[nodiscard]] static const UphookSubvariant& wtTurnInAe();   // "WT_TURN_IN_AE"
  [[nodiscard]] static const UphookSubvariant& wtPtIAe();      // "WT_PT_I_AE"
  [[nodiscard]] static const UphookSubvariant& wtExpress();    // "WT_EXPRESS"
  [[nodiscard]] static const UphookSubvariant& wtJustRight();  // "WT_JUST_RIGHT"

  // The 21 values above, in that order. Callers may replace the list; it is not locked, so
  // replace it only before other threads read it.
  [[nodiscard]] static std::vector<UphookSubvariant>& allCases();
};

}  // namespace lx::coremodel
