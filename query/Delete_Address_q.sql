-- The address row a territory's save let go of, unless a territory still
-- refers to it. Rows without a referrer that a card being edited elsewhere
-- has just made are never touched here.
delete from ADDRESS_TBL a
where a.ID = :ADDRESS_ID
  and not exists (select 1 from BUDGET_RECIPIENT_TBL r where r.ADDRESS_ID = a.ID)
