execute block (PATTERN varchar(20) = :PATTERN)
as
begin
  -- Percents of a territory outside the region would keep it in the book.
  delete from PERCENTS_TBL
  where BUDGET_RECIPIENT_ID in (select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE not like :PATTERN);
  delete from BUDGET_RECIPIENT_TBL where OKTMO_CODE not like :PATTERN;
end
