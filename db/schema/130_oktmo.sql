-- Municipal territories (Œ “ÃŒ book). OKTMO_CODE is kept as "NN NNN NNN"
-- (a region NN 000 000, a municipal district NN NNN 000) and found by exact
-- comparison, so it is unique. No code "0" row: a record without a territory
-- goes to the configured own territory instead.
CREATE TABLE BUDGET_RECIPIENT_TBL (
  ID              D_ID NOT NULL,
  OKTMO_CODE      D_OKTMO NOT NULL,
  OKTMO_CTRL_NUM  VARCHAR(5),
  KTMOV_CODE      D_CODE,
  NAME            D_NAME,
  OKATO_CODE      D_OKTMO,
  ADM_ADDRESS     VARCHAR(1000),
  -- Row of the structured address; its table and foreign key come with the
  -- address book.
  ADDRESS_ID      D_ID,
  EMAIL           D_TEXT,
  ADM_INN         VARCHAR(20),
  ADM_KPP         VARCHAR(20),
  ADM_OGRN        VARCHAR(20),
  -- Holds the finance body's Œ “ÃŒ code despite its name.
  FIN_OKATO_CODE  D_OKTMO,
  IS_ACTIVE       D_FLAG,
  CONSTRAINT PK_BUDGET_RECIPIENT PRIMARY KEY (ID),
  CONSTRAINT UNQ_BUDGET_RECIPIENT_OKTMO UNIQUE (OKTMO_CODE)
);
COMMIT;

SET TERM ^ ;
CREATE TRIGGER BUDGET_RECIPIENT_BIU FOR BUDGET_RECIPIENT_TBL
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING AND (NEW.ID IS NULL OR NEW.ID = '')) THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
  IF (NEW.IS_ACTIVE IS NULL) THEN
    NEW.IS_ACTIVE = IIF(INSERTING, 1, OLD.IS_ACTIVE);
END^
SET TERM ; ^
COMMIT;

GRANT SELECT, INSERT, UPDATE, DELETE ON BUDGET_RECIPIENT_TBL TO ROLE OPERATOR;
COMMIT;

-- Settlements (populated places) of a territory by Œ ¿“Œ code; a row without
-- a name is the territory's own Œ ¿“Œ entry. The rows belong to their
-- territory and go with it.
CREATE TABLE OKATO_OKTMO_TBL (
  ID                   D_ID NOT NULL,
  BUDGET_RECIPIENT_ID  D_ID NOT NULL,
  OKATO_CODE           D_OKTMO NOT NULL,
  SETTLEMENT_NAME      D_NAME,
  CONSTRAINT PK_OKATO_OKTMO PRIMARY KEY (ID),
  CONSTRAINT FK_OKATO_OKTMO_RECIPIENT FOREIGN KEY (BUDGET_RECIPIENT_ID)
    REFERENCES BUDGET_RECIPIENT_TBL (ID) ON DELETE CASCADE
);
COMMIT;

-- The Œ ¿“Œ index. A plain index on purpose: the start-up switches it
-- inactive and active again to rebuild it, which an index behind a
-- constraint would refuse.
CREATE INDEX IDX_OKATO_OKTMO_OKATO_CODE ON OKATO_OKTMO_TBL (OKATO_CODE);
COMMIT;

SET TERM ^ ;
-- Settlement rows come from statements that pass no ID.
CREATE TRIGGER OKATO_OKTMO_BI FOR OKATO_OKTMO_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
SET TERM ; ^
COMMIT;

GRANT SELECT, INSERT, UPDATE, DELETE ON OKATO_OKTMO_TBL TO ROLE OPERATOR;
COMMIT;
