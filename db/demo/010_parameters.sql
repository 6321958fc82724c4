-- Demo installation: the fictional Зареченская область, region code 65,
-- configured for the whole region (territory level 0).
INSERT INTO PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE)
VALUES ('REGION_NAME', 'Наименование текущего региона', 'string', '65 Зареченская область');
INSERT INTO PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE)
VALUES ('REGION_CODE', 'Код текущего региона', 'string', '65');
INSERT INTO PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE)
VALUES ('OKTMO_CODE', 'Код муниципального образования', 'string', '65 000 000');
INSERT INTO PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE)
VALUES ('OKTMO_NAME', 'Наименование муниципального образования', 'string', 'Зареченская область');
COMMIT;
