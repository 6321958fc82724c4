-- A settlement of the territory with this Œ “ÃŒ code. A code the book does not have leaves the territory
-- null, which the table refuses: the settlement is never lost without a word.
insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE, SETTLEMENT_NAME)
values ((select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE = :OKTMO_CODE), :OKATO_CODE, :NAME)
