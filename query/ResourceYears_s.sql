select distinct FOR_YEAR
from RESOURCE_TBL
order by FOR_YEAR desc
