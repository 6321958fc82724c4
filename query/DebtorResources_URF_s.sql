-- The months holding debtors of the kind, whichever of their resources holds them: one row a month,
-- under the month's first resource that holds some.
select min(r.ID) as ID, r.FOR_MONTH, r.FOR_YEAR
from RESOURCE_TBL r
where exists (select 1 from DEB_URF_TBL d where d.RESOURCE_ID = r.ID)
group by r.FOR_YEAR, r.FOR_MONTH
order by r.FOR_YEAR desc, r.FOR_MONTH desc
