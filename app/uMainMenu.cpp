#include "app/uMainMenu.h"

#include "analysis/uSvods.h"
#include "intake/uIntakeMenu.h"
#include "refbooks/uRefbookMenu.h"

TMenuRows MainMenuRows(TVetlanState& state)
{
    TMenuRows rows;
    for (TMenuRows part : {RefbookMenuRows(state), IntakeMenuRows(state), SvodKbkMenuRows(state)})
        for (TMenuRow& row : part)
            rows.push_back(std::move(row));
    AddTerritoryRules(rows);
    return rows;
}

const QStringList& NotBuiltActions()
{
    static const QStringList names{"actReceiveFiles",
                                   "Act_LoadDolgniiki_UR",
                                   "Act_LoadDolgniiki_FI",
                                   "Act_DeleteDolgniiki_UR",
                                   "Act_DeleteDolgniiki_FI",
                                   "actUnloadOKTMO",
                                   "actTaxBenefits",
                                   "actUnloadTaxBenefits",
                                   "actSvodChargeEnterMRGO_KBK_Svod",
                                   "actSvodChargeEnterMRGO_KBK_Ex_Svod",
                                   "actSvodEnterRatingKBK",
                                   "actSvodEnterRatingMRGO_KBK",
                                   "actSvodOKVEDField",
                                   "actSvodChargeEnterOKVED",
                                   "actSvodChargeEnterOKVED_KBK",
                                   "actSvodChargeEnterOKVED_MRGO",
                                   "actSvodOKVEDFieldMGRO",
                                   "actSvodOKVEDFieldMRGO_Ex",
                                   "actSvodEnterRatingOKVEDField",
                                   "actSvodEnterRatingMRGO_OKVEDField",
                                   "actSvodTaxStatus",
                                   "actSvodTaxStatusMRGO",
                                   "actSvodTaxStatusMRGO_Ex",
                                   "actSvodTaxCategory",
                                   "actSvodTaxCategoryMRGO",
                                   "actSvodTaxCategoryMRGO_Ex",
                                   "actSvod_DEB_URF",
                                   "actSvod_DEB_FIF",
                                   "actCrossMRGO_KBK_Total",
                                   "actCrossMRGO_KBK_Group",
                                   "actCrossMRGO_KBK_All",
                                   "actCrossMRGO_OKVEDFields",
                                   "actCrossMRGO_OKVEDSubFields",
                                   "actCrossKBK_OKVEDFields",
                                   "actCrossKBK_OKVEDSubFields",
                                   "actCrossKBK_Statuses",
                                   "actCrossKBK_Categories",
                                   "actCrossPGS_KBK_Group",
                                   "actCrossPGS_KBK_Total",
                                   "actCrossPGS_KBK_All",
                                   "actCrossPGS_OKVEDFields",
                                   "actCrossPGS_OKVEDSubFields",
                                   "actCrossOKVEDFields_KBKMRGO",
                                   "actCrossOKVEDSubFields_KBKMRGO",
                                   "actCrossOKVED_KBKMRGO",
                                   "actCrossCategories_KBKMRGO",
                                   "actSvodMonitoringOKVED",
                                   "actSvodMonitoringStatus",
                                   "actSvodMonitoringCategory",
                                   "actSvodMonitoringMR",
                                   "actSvodMonitoringGO",
                                   "actSvodMonitoringGP",
                                   "actSvodMonitoringSP",
                                   "actSvodDynamics",
                                   "actDocMonitoring",
                                   "actNhiPercents",
                                   "actHlpContents"};
    return names;
}
