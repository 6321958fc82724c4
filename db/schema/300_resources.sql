-- Information resources: one loaded reporting month each. Columns in the
-- order of the resource insert statement's parameters. No unique period: a
-- month first made by the debtor load may get a second row from a revenue
-- load.
CREATE TABLE RESOURCE_TBL (
  ID                 D_ID NOT NULL,
  STATE_DATE         DATE NOT NULL,
  ADM_FORMING_TIME   TIMESTAMP,
  FOR_YEAR           SMALLINT NOT NULL,
  -- A number, so that "03" from the loads and "3" from the debtor load are
  -- the same month.
  FOR_MONTH          SMALLINT NOT NULL,
  -- 0 while a load runs, 1 once it has finished; rows left at 0 are removed
  -- by the next load.
  IS_LOADED          SMALLINT DEFAULT 0 NOT NULL,
  RECEIVER_FIO       D_TEXT,
  RECEIVER_JOBTITLE  D_TEXT,
  RECEIVER_PHONE     D_TEXT,
  RECEIVER_EMAIL     D_TEXT,
  CONSTRAINT PK_RESOURCE PRIMARY KEY (ID),
  CONSTRAINT CHK_RESOURCE_MONTH CHECK (FOR_MONTH BETWEEN 1 AND 12),
  CONSTRAINT CHK_RESOURCE_LOADED CHECK (IS_LOADED IN (0, 1))
);
COMMIT;

CREATE INDEX IDX_RESOURCE_PERIOD ON RESOURCE_TBL (FOR_YEAR, FOR_MONTH);
COMMIT;

SET TERM ^ ;
CREATE TRIGGER RESOURCE_BI FOR RESOURCE_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
SET TERM ; ^
COMMIT;

GRANT SELECT, INSERT, UPDATE, DELETE ON RESOURCE_TBL TO ROLE OPERATOR;
COMMIT;

-- Tax files registered by the format check, found by file name and CRC-32
-- (8 upper-case hex digits); RESOURCE_ID stays null until a load takes the
-- file. Columns after NAME in the order of the file update statement.
CREATE TABLE VETLAN_FILE_TBL (
  ID                D_ID NOT NULL,
  RESOURCE_ID       D_ID,
  NAME              VARCHAR(255) NOT NULL,
  -- The file's folder without the trailing separator.
  FOLDER            VARCHAR(1000),
  CRC32             VARCHAR(8) NOT NULL,
  -- Header values »ƒ‘¿…À, Õ¿»ÃŒ“œ– and  ŒÀƒŒ .
  FILE_IDENT        D_TEXT,
  SENDER_NAME       VARCHAR(1000),
  DOC_COUNT         INTEGER,
  -- Documents the load read, and the list of records it dropped.
  LOADED_DOC_COUNT  INTEGER,
  SKIPPED_RECORDS   BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_VETLAN_FILE PRIMARY KEY (ID),
  CONSTRAINT UNQ_VETLAN_FILE_NAME_CRC UNIQUE (NAME, CRC32),
  -- A deleted resource releases its files.
  CONSTRAINT FK_VETLAN_FILE_RESOURCE FOREIGN KEY (RESOURCE_ID)
    REFERENCES RESOURCE_TBL (ID) ON DELETE SET NULL
);
COMMIT;

SET TERM ^ ;
-- The format check registers a file without an ID.
CREATE TRIGGER VETLAN_FILE_BI FOR VETLAN_FILE_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
SET TERM ; ^
COMMIT;

GRANT SELECT, INSERT, UPDATE, DELETE ON VETLAN_FILE_TBL TO ROLE OPERATOR;
COMMIT;

-- One row that a load locks for its whole run: one load at a time per
-- database, whichever client runs it.
CREATE TABLE LOAD_LOCK_TBL (
  ID  INTEGER NOT NULL,
  CONSTRAINT PK_LOAD_LOCK PRIMARY KEY (ID)
);
COMMIT;

INSERT INTO LOAD_LOCK_TBL (ID) VALUES (1);
COMMIT;

GRANT SELECT, UPDATE ON LOAD_LOCK_TBL TO ROLE OPERATOR;
COMMIT;
