-- A new row of a สมส's percents for a territory by its ฮสาฬฮ code (null: all territories). A สมส or a
-- territory the books lack is passed on as it stands, for the keys to refuse it: it must never become
-- all territories.
execute block (KBK_CODE varchar(20) = :KBK_CODE, OKTMO_CODE varchar(14) = :OKTMO_CODE,
  RF numeric(9,4) = :RF, SRF numeric(9,4) = :SRF, MB_VGT_GFZ numeric(9,4) = :MB_VGT_GFZ,
  GP numeric(9,4) = :GP, SP numeric(9,4) = :SP, VGT_GOZ numeric(9,4) = :VGT_GOZ,
  TFOMS numeric(9,4) = :TFOMS, FFOMS numeric(9,4) = :FFOMS, FSSRF numeric(9,4) = :FSSRF,
  PFRF numeric(9,4) = :PFRF, AO numeric(9,4) = :AO, OTHER numeric(9,4) = :OTHER,
  IS_ACTIVE smallint = :IS_ACTIVE
)
as
  declare KBK_ID char(32);
  declare RECIPIENT_ID char(32);
begin
  KBK_ID = coalesce((select ID from KBK_TBL where CODE = :KBK_CODE), :KBK_CODE);
  if (OKTMO_CODE is not null) then
    RECIPIENT_ID = coalesce((select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE = :OKTMO_CODE), :OKTMO_CODE);
  insert into PERCENTS_TBL (KBK_ID, BUDGET_RECIPIENT_ID, RF_PERCENT, SRF_PERCENT, MB_VGT_GFZ_PERCENT,
    GP_PERCENT, SP_PERCENT, VGT_GOZ_PERCENT, TFOMS_PERCENT, FFOMS_PERCENT, FSSRF_PERCENT, PFRF_PERCENT,
    AO_PERCENT, OTHER_PERCENT, IS_ACTIVE)
  values (:KBK_ID, :RECIPIENT_ID, :RF, :SRF, :MB_VGT_GFZ, :GP, :SP, :VGT_GOZ, :TFOMS, :FFOMS, :FSSRF, :PFRF,
    :AO, :OTHER, :IS_ACTIVE);
end
