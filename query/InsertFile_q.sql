-- A file that passed the format check; the trigger gives it its ID.
insert into VETLAN_FILE_TBL (ID, NAME, FOLDER, CRC32)
values (:ID, :NAME, :FOLDER, :CRC32)
