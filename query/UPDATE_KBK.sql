-- The load keys its sums by the code with characters 14-17 (the subtype of the
-- income) zeroed: a code entered in full form is brought to that form, unless
-- the book already holds it so.
UPDATE KBK_TBL K
SET K.CODE = SUBSTRING(K.CODE FROM 1 FOR 13) || '0000' || SUBSTRING(K.CODE FROM 18 FOR 3)
WHERE CHAR_LENGTH(K.CODE) = 20
  AND SUBSTRING(K.CODE FROM 14 FOR 4) <> '0000'
  AND NOT EXISTS (
    SELECT 1 FROM KBK_TBL Z
    WHERE Z.CODE = SUBSTRING(K.CODE FROM 1 FOR 13) || '0000' || SUBSTRING(K.CODE FROM 18 FOR 3));
