-- A code the format check met, named by the user in its results.
insert into TAXPAYER_STATUS_TBL (CODE, NAME) values (:CODE, :NAME)
