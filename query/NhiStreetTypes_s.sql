select ID, CODE, NAME from STREET_TYPE_TBL order by CODE
