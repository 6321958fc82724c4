select ID, CODE, NAME from CITY_TYPE_TBL order by CODE
