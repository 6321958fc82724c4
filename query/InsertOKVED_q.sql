-- A code a check met, named by the user in its results; the parent is given by its code (null: a root).
insert into OKVED_TBL (CODE, NAME, PARENT_ID)
values (:CODE, :NAME, (select ID from OKVED_TBL where CODE = :PARENT_CODE))
