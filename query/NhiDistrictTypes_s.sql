select ID, CODE, NAME from DISTRICT_TYPE_TBL order by CODE
