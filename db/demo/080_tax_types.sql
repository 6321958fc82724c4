-- Tax types of the demo's tax benefits.
INSERT INTO TAX_TYPE_TBL (CODE, NAME, IS_ACTIVE) VALUES ('1', 'Земельный налог', 1);
INSERT INTO TAX_TYPE_TBL (CODE, NAME, IS_ACTIVE) VALUES ('2', 'Налог на имущество физических лиц', 1);
INSERT INTO TAX_TYPE_TBL (CODE, NAME, IS_ACTIVE) VALUES ('3', 'Транспортный налог', 1);
INSERT INTO TAX_TYPE_TBL (CODE, NAME, IS_ACTIVE) VALUES ('4', 'Налог на имущество организаций', 1);
COMMIT;
