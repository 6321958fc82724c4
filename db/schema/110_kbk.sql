-- Budget classification codes (КБК). The load keys its sums by the code with
-- characters 14-17 zeroed, so the book holds codes in that form.
CREATE TABLE KBK_TBL (
  ID         D_ID NOT NULL,
  CODE       D_CODE NOT NULL,
  NAME       D_NAME,
  IS_ACTIVE  D_FLAG,
  CONSTRAINT PK_KBK PRIMARY KEY (ID),
  CONSTRAINT UNQ_KBK_CODE UNIQUE (CODE)
);
COMMIT;

SET TERM ^ ;
-- An unchecked box or an empty XML value arrives as a null flag.
CREATE TRIGGER KBK_BIU FOR KBK_TBL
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

GRANT SELECT, INSERT, UPDATE, DELETE ON KBK_TBL TO ROLE OPERATOR;

-- Code "0" stands for an unknown code; a fixed ID keeps it the same row in
-- every installation, so that exchanged lists match it.
INSERT INTO KBK_TBL (ID, CODE, NAME, IS_ACTIVE)
VALUES ('00000000000000000000000000000000', '0', 'Не определен', 1);
COMMIT;
