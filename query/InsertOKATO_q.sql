execute block (OKTMO_CODE varchar(14) = :OKTMO_CODE, OKATO_CODE varchar(14) = :OKATO_CODE,
               NAME varchar(2000) = :NAME)
as
begin
  insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE, SETTLEMENT_NAME)
  select ID, :OKATO_CODE, :NAME from BUDGET_RECIPIENT_TBL where OKTMO_CODE = :OKTMO_CODE;
end
