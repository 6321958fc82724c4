-- Books of the address parts of the demo region: the region and the
-- abbreviations of the types as the flat address texts write them.
INSERT INTO REGION_TBL (CODE, NAME) VALUES ('65', 'Зареченская область');
INSERT INTO DISTRICT_TYPE_TBL (CODE, NAME) VALUES ('Р-Н', 'Район');
INSERT INTO DISTRICT_TYPE_TBL (CODE, NAME) VALUES ('М.Р-Н', 'Муниципальный район');
INSERT INTO DISTRICT_TYPE_TBL (CODE, NAME) VALUES ('Г.О.', 'Городской округ');
INSERT INTO CITY_TYPE_TBL (CODE, NAME) VALUES ('Г', 'Город');
INSERT INTO CITY_TYPE_TBL (CODE, NAME) VALUES ('ПГТ', 'Посёлок городского типа');
INSERT INTO SETTLEMENT_TYPE_TBL (CODE, NAME) VALUES ('С', 'Село');
INSERT INTO SETTLEMENT_TYPE_TBL (CODE, NAME) VALUES ('Д', 'Деревня');
INSERT INTO SETTLEMENT_TYPE_TBL (CODE, NAME) VALUES ('П', 'Посёлок');
INSERT INTO STREET_TYPE_TBL (CODE, NAME) VALUES ('УЛ', 'Улица');
INSERT INTO STREET_TYPE_TBL (CODE, NAME) VALUES ('ПР-КТ', 'Проспект');
INSERT INTO STREET_TYPE_TBL (CODE, NAME) VALUES ('ПЕР', 'Переулок');
INSERT INTO STREET_TYPE_TBL (CODE, NAME) VALUES ('ПЛ', 'Площадь');
COMMIT;
