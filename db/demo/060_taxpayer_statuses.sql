-- Taxpayer statuses of the demo (codes invented).
INSERT INTO TAXPAYER_STATUS_TBL (CODE, NAME, IS_ACTIVE) VALUES ('1', 'Действующий налогоплательщик', 1);
INSERT INTO TAXPAYER_STATUS_TBL (CODE, NAME, IS_ACTIVE) VALUES ('2', 'Крупнейший налогоплательщик', 1);
INSERT INTO TAXPAYER_STATUS_TBL (CODE, NAME, IS_ACTIVE) VALUES ('3', 'Ликвидированный налогоплательщик', 1);
COMMIT;
