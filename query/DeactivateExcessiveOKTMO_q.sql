update BUDGET_RECIPIENT_TBL set IS_ACTIVE = 0
where OKTMO_CODE not like cast(:PATTERN as varchar(20)) and IS_ACTIVE <> 0
