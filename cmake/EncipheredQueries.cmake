# The query sources that the installation stores enciphered, as paths under the source tree; each is
# enciphered with the build's own key into the same path of the installation tree instead of being
# copied plain. This list is the one place that says which files those are: add a file here when the
# program keeps it enciphered (and reads it with the decipher flag or DecryptSqlText).
set(VETLAN_ENCIPHERED_QUERIES
  # Proves that the installation's key matches its query files.
  query/CheckSqlKey_s.sql
  query/GetFilesReports_s.sql
  # The finishing steps of a load.
  query/UpdateContentSumList_q.sql
  query/UpdateContentTmpSumList_q.sql
  query/InsertContentsFromTmp_q.sql
  # The contents of one resource, as the resources viewer shows them.
  query/ResourceContents_s.sql
  # The summaries by КБК.
  query/SvodChargeEnterKBK_s.sql
  query/SvodChargeEnterMRGO_KBK_s.sql
  query/SvodChargeEnterMRGO_KBK_Ex_s.sql
  query/SvodMonitoringKBK_s.sql
  query/SvodChargeEnterKBK_OKVED_s.sql
  query/SvodChargeEnterKBK_Status_s.sql
  query/SvodChargeEnterKBK_Category_s.sql
  query/SvodChargeEnterKBK_R_OKVED_s.sql
  query/SvodChargeEnterKBK_PR_OKVED_s.sql
  query/SvodChargeEnterKBK_OKVED_R_s.sql
  query/SvodChargeEnterKBK_OKVED_PR_s.sql
  # The structures of charges and of receipts, and the debts, by КБК as the charges and receipts are.
  query/SvodChargeStructureKBK_s.sql
  query/SvodChargeStructureMRGO_KBK_s.sql
  query/SvodChargeStructureKBK_OKVED_s.sql
  query/SvodChargeStructureMRGO_KBK_Ex_s.sql
  query/SvodEnterStructureKBK_s.sql
  query/SvodEnterStructureMRGO_KBK_s.sql
  query/SvodEnterStructureKBK_OKVED_s.sql
  query/SvodEnterStructureMRGO_KBK_Ex_s.sql
  query/SvodDebtsKBK_s.sql
  query/SvodDebtsMRGO_KBK_s.sql
  query/SvodDebtsKBK_OKVED_s.sql
  query/SvodDebtsMRGO_KBK_Ex_s.sql
  # The summary by the settlements of a district.
  query/SvodMonitoringSP_s.sql
  # The summaries by taxpayer status and by category, and the monitoring selections of districts.
  query/SvodStatus_MO_Full_s.sql
  query/SvodStatus_MO_KBK_Full_s.sql
  query/SvodStatus_MO_R_OKVED_Full_s.sql
  query/SvodStatus_MO_PR_OKVED_Full_s.sql
  query/SvodMonitoringStatus_s.sql
  query/SvodCategory_MO_Full_s.sql
  query/SvodCategory_MO_KBK_Full_s.sql
  query/SvodCategory_MO_R_OKVED_Full_s.sql
  query/SvodCategory_MO_PR_OKVED_Full_s.sql
  query/SvodMonitoringCategory_s.sql
  query/SvodMonitoringMR_s.sql
  query/SvodMonitoringGO_s.sql
  query/SvodMonitoringGP_s.sql
  query/SvodTaxCategoryMRGO_Ex_s.sql
  # The summaries by ОКВЭД.
  query/SvodChargeEnterOKVED_s.sql
  query/SvodChargeEnterR_OKVED_s.sql
  query/SvodChargeEnterPR_OKVED_s.sql
  query/SvodChargeEnterR_OKVED_R_s.sql
  query/SvodChargeEnterR_OKVED_KBK_R_s.sql
  query/SvodChargeEnterR_OKVED_Status_R_s.sql
  query/SvodChargeEnterR_OKVED_Category_R_s.sql
  query/SvodChargeEnterR_OKVED_PR_s.sql
  query/SvodChargeEnterR_OKVED_KBK_PR_s.sql
  query/SvodChargeEnterR_OKVED_Status_PR_s.sql
  query/SvodChargeEnterR_OKVED_Category_PR_s.sql
  query/SvodChargeEnterOKVED_KBK_s.sql
  query/SvodChargeEnterOKVED_MRGO_s.sql
  query/SvodChargeEnterR_OKVED_MRGO_R_s.sql
  query/SvodChargeEnterR_OKVED_MRGO_PR_s.sql
  query/SvodMonitoringOKVED_s.sql
  # The summaries of the resource alone: cross selections, by territory, ratings.
  query/CrossMRGO_KBK_Total_s.sql
  query/CrossMRGO_KBK_Group_s.sql
  query/CrossMRGO_KBK_All_s.sql
  query/CrossMRGO_OKVEDFields_s.sql
  query/CrossMRGO_OKVEDSubFields_s.sql
  query/CrossKBK_OKVEDFields_s.sql
  query/CrossKBK_OKVEDSubFields_s.sql
  query/CrossKBK_Statuses_s.sql
  query/CrossKBK_Categories_s.sql
  query/CrossPGS_KBK_Group_s.sql
  query/CrossPGS_KBK_Total_s.sql
  query/CrossPGS_KBK_All_s.sql
  query/CrossPGS_OKVEDFields_s.sql
  query/CrossPGS_OKVEDSubFields_s.sql
  query/CrossOKVEDFields_KBKMRGO_s.sql
  query/CrossOKVEDSubFields_KBKMRGO_s.sql
  query/CrossCategories_KBKMRGO_s.sql
  query/CrossOKVED_KBKMRGO_s.sql
  query/SvodChargeEnterMRGO_KBK_Svod_s.sql
  query/SvodChargeEnterMRGO_KBK_Ex_Svod_s.sql
  query/SvodChargeEnterR_OKVED_MRGO_s.sql
  query/SvodChargeEnterR_OKVED_MRGO_Ex_s.sql
  query/SvodTaxStatusMRGO_s.sql
  query/SvodTaxStatusMRGO_Ex_s.sql
  query/SvodTaxCategoryMRGO_s.sql
  query/SvodEnterRatingKBK_s.sql
  query/SvodEnterRatingMRGO_KBK_s.sql
  query/SvodEnterRatingOKVEDField_s.sql
  query/SvodEnterRatingMRGO_OKVEDField_s.sql
  query/Svod_DEB_URF_s.sql
  query/Svod_DEB_FIF_s.sql
  # The analytic documents of the installation.
  "Reports/mon_Поступления по КБК за месяц.sql"
  "Reports/mon_Сравнение с предыдущим месяцем.sql"
  "Reports/mon_Рейтинг поселений района.sql"
)
