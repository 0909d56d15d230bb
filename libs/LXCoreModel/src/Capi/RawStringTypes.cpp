#include "LXCoreModel/Capi/RawStringTypes.h"

namespace lx::coremodel {

#define LX_RAW_TEXT_CONSTANT(Type, name, text) \
  const Type& Type::name() {                   \
    static const Type value(text);             \
    return value;                              \
  }

LX_RAW_TEXT_CONSTANT(OccasionalPromotion, locked, "locked")
LX_RAW_TEXT_CONSTANT(OccasionalPromotion, unlocked, "unlocked")
LX_RAW_TEXT_CONSTANT(OccasionalPromotion, uphook, "uphook")
LX_RAW_TEXT_CONSTANT(OccasionalPromotion, inline_, "inline")

LX_RAW_TEXT_CONSTANT(PremiumYellowFooterVariant, premium, "premium")
LX_RAW_TEXT_CONSTANT(PremiumYellowFooterVariant, trial, "trial")

LX_RAW_TEXT_CONSTANT(UphookSubvariant, unknown, "_UNKNOWN")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, confidence, "CONFIDENCE")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, shine, "SHINE")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtImpact, "WT_IMPACT")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtNfGW, "WT_NF_GW")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtApply, "WT_APPLY")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtMSI, "WT_MSI")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtSnH, "WT_SN_H")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtMWE, "WT_MWE")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtCwA, "WT_CW_A")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtSO, "WT_SO")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtCCTds, "WT_CC_TDS")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtCPPTds, "WT_CPP_TDS")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtCCCs, "WT_CC_CS")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtCPPCs, "WT_CPP_CS")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtTurnInRp, "WT_TURN_IN_RP")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtPtIRp, "WT_PT_I_RP")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtTurnInAe, "WT_TURN_IN_AE")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtPtIAe, "WT_PT_I_AE")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtExpress, "WT_EXPRESS")
LX_RAW_TEXT_CONSTANT(UphookSubvariant, wtJustRight, "WT_JUST_RIGHT")

#undef LX_RAW_TEXT_CONSTANT

std::vector<UphookSubvariant>& UphookSubvariant::allCases() {
  static std::vector<UphookSubvariant> all = {
      unknown(),  confidence(), shine(),    wtImpact(),   wtNfGW(),  wtApply(),   wtMSI(),
      wtSnH(),    wtMWE(),      wtCwA(),    wtSO(),       wtCCTds(), wtCPPTds(),  wtCCCs(),
      wtCPPCs(),  wtTurnInRp(), wtPtIRp(),  wtTurnInAe(), wtPtIAe(), wtExpress(), wtJustRight(),
  };
  return all;
}

}  // namespace lx::coremodel
