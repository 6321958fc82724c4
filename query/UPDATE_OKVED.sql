-- A code added without a parent (the file check adds them so) is put under the
-- code one level up, when the book has it: "01.11.1" under "01.11", "01.11"
-- under "01.1", "01.1" under "01". Top codes of two digits and "0" stay roots.
UPDATE OKVED_TBL C
SET C.PARENT_ID = (
  SELECT P.ID FROM OKVED_TBL P
  WHERE P.CODE = TRIM(TRAILING '.' FROM LEFT(C.CODE, CHAR_LENGTH(C.CODE) - 1)))
WHERE C.PARENT_ID IS NULL
  AND CHAR_LENGTH(C.CODE) > 2
  AND EXISTS (
    SELECT 1 FROM OKVED_TBL P
    WHERE P.CODE = TRIM(TRAILING '.' FROM LEFT(C.CODE, CHAR_LENGTH(C.CODE) - 1)));
