-- Taxpayer categories of the demo (codes invented).
INSERT INTO TAXPAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('1', 'Организации', 1);
INSERT INTO TAXPAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('2', 'Физические лица', 1);
INSERT INTO TAXPAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('3', 'Индивидуальные предприниматели', 1);
COMMIT;
