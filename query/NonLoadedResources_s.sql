-- The resources of revenue loads that never finished: flag 0 and the file links or work rows that
-- only a revenue load writes. A debtor load's resource, which keeps flag 0, has neither.
select r.ID
from RESOURCE_TBL r
where r.IS_LOADED = 0
  and (exists (select 1 from VETLAN_FILE_TBL f where f.RESOURCE_ID = r.ID)
       or exists (select 1 from CONTENTS_TMP_TBL t where t.RESOURCE_ID = r.ID))
