-- A code the format check met, named by the user in its results.
insert into TAXPAYER_CATEGORY_TBL (CODE, NAME) values (:CODE, :NAME)
