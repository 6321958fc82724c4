-- ОКВЭД 2 codes of the demo (real codes), parents before children.
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES (NULL, '01', 'Растениеводство и животноводство, охота и предоставление соответствующих услуг в этих областях', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '01'), '01.1', 'Выращивание однолетних культур', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '01.1'), '01.11', 'Выращивание зерновых (кроме риса), зернобобовых культур и семян масличных культур', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '01'), '01.4', 'Животноводство', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '01.4'), '01.41', 'Разведение молочного крупного рогатого скота, производство сырого молока', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES (NULL, '10', 'Производство пищевых продуктов', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '10'), '10.5', 'Производство молочной продукции', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '10.5'), '10.51', 'Производство молока (кроме сырого) и молочной продукции', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '10'), '10.7', 'Производство хлебобулочных и мучных кондитерских изделий', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '10.7'), '10.71', 'Производство хлеба и хлебобулочных изделий; производство мучных кондитерских изделий, тортов и пирожных недлительного хранения', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES (NULL, '47', 'Торговля розничная, кроме торговли автотранспортными средствами и мотоциклами', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '47'), '47.1', 'Торговля розничная в неспециализированных магазинах', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '47.1'), '47.11', 'Торговля розничная преимущественно пищевыми продуктами, включая напитки, и табачными изделиями в неспециализированных магазинах', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES (NULL, '84', 'Деятельность органов государственного управления по обеспечению военной безопасности, обязательному социальному обеспечению', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '84'), '84.1', 'Деятельность органов государственного управления и местного самоуправления по вопросам общего и социально-экономического характера', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '84.1'), '84.11', 'Деятельность органов государственного управления и местного самоуправления по вопросам общего характера', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES (NULL, '85', 'Образование', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '85'), '85.1', 'Образование общее', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '85.1'), '85.11', 'Образование дошкольное', 1);
INSERT INTO OKVED_TBL (PARENT_ID, CODE, NAME, IS_ACTIVE)
VALUES ((SELECT ID FROM OKVED_TBL WHERE CODE = '85.1'), '85.14', 'Образование среднее общее', 1);
COMMIT;
