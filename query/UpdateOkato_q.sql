execute block (OKATO varchar(20) = :OKATO, RECIPIENT_ID char(32) = :RECIPIENT_ID)
as
begin
  if (not exists (select 1 from OKATO_OKTMO_TBL
                  where BUDGET_RECIPIENT_ID = :RECIPIENT_ID and replace(OKATO_CODE, ' ', '') = :OKATO)) then
    insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE) values (:RECIPIENT_ID, :OKATO);
end
