insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE)
select r.ID, r.OKATO_CODE
from BUDGET_RECIPIENT_TBL r
where r.OKATO_CODE is not null and r.OKATO_CODE <> ''
  and not exists (select 1 from OKATO_OKTMO_TBL l
                  where l.BUDGET_RECIPIENT_ID = r.ID and l.OKATO_CODE = r.OKATO_CODE)
