-- A row of the percents given the shares of its pair; the สมส and the territory are those its lookup
-- found it by.
execute block (KBK_CODE varchar(20) = :KBK_CODE, OKTMO_CODE varchar(14) = :OKTMO_CODE,
  RF numeric(9,4) = :RF, SRF numeric(9,4) = :SRF, MB_VGT_GFZ numeric(9,4) = :MB_VGT_GFZ,
  GP numeric(9,4) = :GP, SP numeric(9,4) = :SP, VGT_GOZ numeric(9,4) = :VGT_GOZ,
  TFOMS numeric(9,4) = :TFOMS, FFOMS numeric(9,4) = :FFOMS, FSSRF numeric(9,4) = :FSSRF,
  PFRF numeric(9,4) = :PFRF, AO numeric(9,4) = :AO, OTHER numeric(9,4) = :OTHER,
  IS_ACTIVE smallint = :IS_ACTIVE, ID char(32) = :ID)
as
begin
  update PERCENTS_TBL set RF_PERCENT = :RF, SRF_PERCENT = :SRF, MB_VGT_GFZ_PERCENT = :MB_VGT_GFZ,
    GP_PERCENT = :GP, SP_PERCENT = :SP, VGT_GOZ_PERCENT = :VGT_GOZ, TFOMS_PERCENT = :TFOMS,
    FFOMS_PERCENT = :FFOMS, FSSRF_PERCENT = :FSSRF, PFRF_PERCENT = :PFRF, AO_PERCENT = :AO,
    OTHER_PERCENT = :OTHER, IS_ACTIVE = :IS_ACTIVE
  where ID = :ID;
end
