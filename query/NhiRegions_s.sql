select ID, CODE, NAME from REGION_TBL order by CODE
