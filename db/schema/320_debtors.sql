-- Debtor lists of a resource: legal entities and entrepreneurs (URF), persons (FIF). One column
-- per attribute code of the kind, the text as the file has it; the  ¡ , the Œ “ÃŒ (budget
-- recipient) and, for legal entities, the Œ ¬›ƒ as book IDs, which the load always finds (a row
-- with a code a book lacks is never stored). A resource that debtor rows refer to keeps its row
-- when its contents are deleted.
CREATE TABLE DEB_URF_TBL (
  ID                   D_ID NOT NULL,
  RESOURCE_ID          D_ID NOT NULL,
  C60400               D_NAME,
  C60500               D_NAME,
  C60600               D_NAME,
  KBK_ID               D_ID,
  BUDGET_RECIPIENT_ID  D_ID,
  OKVED_ID             D_ID,
  C70000               D_NAME,
  CONSTRAINT PK_DEB_URF PRIMARY KEY (ID),
  CONSTRAINT FK_DEB_URF_RESOURCE FOREIGN KEY (RESOURCE_ID) REFERENCES RESOURCE_TBL (ID),
  CONSTRAINT FK_DEB_URF_KBK FOREIGN KEY (KBK_ID) REFERENCES KBK_TBL (ID),
  CONSTRAINT FK_DEB_URF_RECIPIENT FOREIGN KEY (BUDGET_RECIPIENT_ID)
    REFERENCES BUDGET_RECIPIENT_TBL (ID),
  CONSTRAINT FK_DEB_URF_OKVED FOREIGN KEY (OKVED_ID) REFERENCES OKVED_TBL (ID)
);
CREATE TABLE DEB_FIF_TBL (
  ID                   D_ID NOT NULL,
  RESOURCE_ID          D_ID NOT NULL,
  C50500               D_NAME,
  C50700               D_NAME,
  KBK_ID               D_ID,
  BUDGET_RECIPIENT_ID  D_ID,
  C60000               D_NAME,
  C60100               D_NAME,
  C60200               D_NAME,
  C60300               D_NAME,
  CONSTRAINT PK_DEB_FIF PRIMARY KEY (ID),
  CONSTRAINT FK_DEB_FIF_RESOURCE FOREIGN KEY (RESOURCE_ID) REFERENCES RESOURCE_TBL (ID),
  CONSTRAINT FK_DEB_FIF_KBK FOREIGN KEY (KBK_ID) REFERENCES KBK_TBL (ID),
  CONSTRAINT FK_DEB_FIF_RECIPIENT FOREIGN KEY (BUDGET_RECIPIENT_ID)
    REFERENCES BUDGET_RECIPIENT_TBL (ID)
);
COMMIT;

-- The records of a debtor load that a book could not resolve, with the texts as read and the IDs
-- found (null where none was), for its error protocol. Temporary per connection: a load of
-- another client can neither empty nor print them, and a load that dies leaves none.
CREATE GLOBAL TEMPORARY TABLE DEB_URF_TMP_TBL (
  ID                   D_ID NOT NULL,
  RESOURCE_ID          D_ID,
  C60400               D_NAME,
  C60500               D_NAME,
  C60600               D_NAME,
  C60700               D_NAME,
  C60800               D_NAME,
  C60900               D_NAME,
  C70000               D_NAME,
  KBK_ID               D_ID,
  BUDGET_RECIPIENT_ID  D_ID,
  OKVED_ID             D_ID,
  CONSTRAINT PK_DEB_URF_TMP PRIMARY KEY (ID)
) ON COMMIT PRESERVE ROWS;
CREATE GLOBAL TEMPORARY TABLE DEB_FIF_TMP_TBL (
  ID                   D_ID NOT NULL,
  RESOURCE_ID          D_ID,
  C50500               D_NAME,
  C50700               D_NAME,
  C50800               D_NAME,
  C50900               D_NAME,
  C60000               D_NAME,
  C60100               D_NAME,
  C60200               D_NAME,
  C60300               D_NAME,
  KBK_ID               D_ID,
  BUDGET_RECIPIENT_ID  D_ID,
  CONSTRAINT PK_DEB_FIF_TMP PRIMARY KEY (ID)
) ON COMMIT PRESERVE ROWS;
COMMIT;

SET TERM ^ ;
CREATE TRIGGER DEB_URF_BI FOR DEB_URF_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
CREATE TRIGGER DEB_FIF_BI FOR DEB_FIF_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
CREATE TRIGGER DEB_URF_TMP_BI FOR DEB_URF_TMP_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
CREATE TRIGGER DEB_FIF_TMP_BI FOR DEB_FIF_TMP_TBL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID = '') THEN
    NEW.ID = UPPER(REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));
END^
SET TERM ; ^
COMMIT;

GRANT SELECT, INSERT, UPDATE, DELETE ON DEB_URF_TBL TO ROLE OPERATOR;
GRANT SELECT, INSERT, UPDATE, DELETE ON DEB_FIF_TBL TO ROLE OPERATOR;
GRANT SELECT, INSERT, UPDATE, DELETE ON DEB_URF_TMP_TBL TO ROLE OPERATOR;
GRANT SELECT, INSERT, UPDATE, DELETE ON DEB_FIF_TMP_TBL TO ROLE OPERATOR;
COMMIT;
