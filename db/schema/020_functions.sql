-- STRREPLACE(S, A, B): S with every A replaced by B. The สมส lookups compare
-- codes with "/", "." and "_" removed by three nested calls, and stored query
-- texts call it by this name, so it stays a function of the schema.
SET TERM ^ ;
CREATE FUNCTION STRREPLACE (
  S VARCHAR(8191) CHARACTER SET WIN1251,
  A VARCHAR(8191) CHARACTER SET WIN1251,
  B VARCHAR(8191) CHARACTER SET WIN1251)
RETURNS VARCHAR(8191) CHARACTER SET WIN1251
DETERMINISTIC
AS
BEGIN
  RETURN REPLACE(S, A, B);
END^
SET TERM ; ^
COMMIT;

GRANT EXECUTE ON FUNCTION STRREPLACE TO ROLE OPERATOR;
COMMIT;
