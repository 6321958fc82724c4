-- A registered file that failed the check; a loaded one is never removed.
delete from VETLAN_FILE_TBL
where ID = :ID and RESOURCE_ID is null
