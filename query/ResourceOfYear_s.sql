-- The finished revenue resources of a year that have contents: each month once per resource, so that a
-- debtor resource of the same period neither adds a month nor hides one.
select r.ID, r.STATE_DATE, r.ADM_FORMING_TIME, r.FOR_YEAR, r.FOR_MONTH
from RESOURCE_TBL r
where r.FOR_YEAR = :FOR_YEAR
  and r.IS_LOADED = 1
  and exists (select 1 from CONTENTS_TBL c where c.RESOURCE_ID = r.ID)
order by r.FOR_MONTH, r.STATE_DATE, r.ID
