select distinct BUDGET_RECIPIENT_ID
from OKATO_OKTMO_TBL
where replace(OKATO_CODE, ' ', '') like cast(:OKATO as varchar(20))
