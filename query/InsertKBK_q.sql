-- A code the format check met, named by the user in its results.
insert into KBK_TBL (CODE, NAME) values (:CODE, :NAME)
