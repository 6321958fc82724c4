-- The resources of revenue loads that never finished: flag 0 and the file links that only a revenue
-- load writes (its work rows, temporary per connection, die with the load). A debtor load's resource,
-- which keeps flag 0, has none.
select r.ID
from RESOURCE_TBL r
where r.IS_LOADED = 0
  and exists (select 1 from VETLAN_FILE_TBL f where f.RESOURCE_ID = r.ID)
