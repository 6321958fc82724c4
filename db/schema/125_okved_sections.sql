-- The sections of the ОКВЭД classifier: a letter over a fixed range of two-digit classes. A code's
-- class is its first two characters; code "0" (not determined) lies in no section.
CREATE TABLE OKVED_SECTION_TBL (
  ID          D_ID NOT NULL,
  CODE        CHAR(1) NOT NULL,
  CLASS_FROM  CHAR(2) NOT NULL,
  CLASS_TO    CHAR(2) NOT NULL,
  NAME        D_NAME,
  CONSTRAINT PK_OKVED_SECTION PRIMARY KEY (ID),
  CONSTRAINT UNQ_OKVED_SECTION_CODE UNIQUE (CODE),
  CONSTRAINT CHK_OKVED_SECTION_RANGE CHECK (CLASS_FROM <= CLASS_TO)
);
COMMIT;

SET TERM ^ ;
CREATE TRIGGER OKVED_SECTION_BI FOR OKVED_SECTION_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
SET TERM ; ^
COMMIT;

GRANT SELECT ON OKVED_SECTION_TBL TO ROLE OPERATOR;

INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('A', '01', '03', 'Сельское, лесное хозяйство, охота, рыболовство и рыбоводство');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('B', '05', '09', 'Добыча полезных ископаемых');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('C', '10', '33', 'Обрабатывающие производства');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('D', '35', '35', 'Обеспечение электрической энергией, газом и паром; кондиционирование воздуха');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('E', '36', '39', 'Водоснабжение; водоотведение, организация сбора и утилизации отходов, деятельность по ликвидации загрязнений');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('F', '41', '43', 'Строительство');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('G', '45', '47', 'Торговля оптовая и розничная; ремонт автотранспортных средств и мотоциклов');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('H', '49', '53', 'Транспортировка и хранение');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('I', '55', '56', 'Деятельность гостиниц и предприятий общественного питания');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('J', '58', '63', 'Деятельность в области информации и связи');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('K', '64', '66', 'Деятельность финансовая и страховая');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('L', '68', '68', 'Деятельность по операциям с недвижимым имуществом');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('M', '69', '75', 'Деятельность профессиональная, научная и техническая');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('N', '77', '82', 'Деятельность административная и сопутствующие дополнительные услуги');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('O', '84', '84', 'Государственное управление и обеспечение военной безопасности; социальное обеспечение');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('P', '85', '85', 'Образование');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('Q', '86', '88', 'Деятельность в области здравоохранения и социальных услуг');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('R', '90', '93', 'Деятельность в области культуры, спорта, организации досуга и развлечений');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('S', '94', '96', 'Предоставление прочих видов услуг');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('T', '97', '98', 'Деятельность домашних хозяйств как работодателей; недифференцированная деятельность частных домашних хозяйств по производству товаров и оказанию услуг для собственного потребления');
INSERT INTO OKVED_SECTION_TBL (CODE, CLASS_FROM, CLASS_TO, NAME) VALUES ('U', '99', '99', 'Деятельность экстерриториальных организаций и органов');
COMMIT;
