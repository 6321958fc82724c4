-- A file counts as loaded only through a resource whose load finished: the link an interrupted
-- load left behind is no link.
select f.ID, r.ID as RESOURCE_ID
from VETLAN_FILE_TBL f
left join RESOURCE_TBL r on r.ID = f.RESOURCE_ID and r.IS_LOADED = 1
where f.NAME = :FILE_NAME and f.CRC32 = :CRC
