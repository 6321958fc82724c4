-- A file of a finished load with the same »ƒ‘¿…À under another name or content.
select f.NAME, f.FOLDER
from VETLAN_FILE_TBL f
join RESOURCE_TBL r on r.ID = f.RESOURCE_ID and r.IS_LOADED = 1
where f.FILE_IDENT = :FILE_IDENT and not (f.NAME = :NAME and f.CRC32 = :CRC32)
