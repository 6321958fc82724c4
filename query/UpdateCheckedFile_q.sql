-- A registered file that passed the check again: only where it lies changes, so a loaded file keeps its
-- resource and load figures.
update VETLAN_FILE_TBL
set NAME = :NAME, FOLDER = :FOLDER, CRC32 = :CRC32
where ID = :ID
