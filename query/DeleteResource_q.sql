delete from RESOURCE_TBL where ID = :RESOURCE_ID
