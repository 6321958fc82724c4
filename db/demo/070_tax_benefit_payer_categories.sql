-- Categories of payers with local tax benefits in the demo.
INSERT INTO TAX_BENEFIT_PAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('1', 'Инвалиды I и II групп', 1);
INSERT INTO TAX_BENEFIT_PAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('2', 'Многодетные семьи', 1);
INSERT INTO TAX_BENEFIT_PAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('3', 'Ветераны боевых действий', 1);
INSERT INTO TAX_BENEFIT_PAYER_CATEGORY_TBL (CODE, NAME, IS_ACTIVE) VALUES ('4', 'Организации, реализующие приоритетные инвестиционные проекты', 1);
COMMIT;
