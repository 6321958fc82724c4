-- Every user but SYSDBA connects in this role; it must exist before the
-- table scripts grant their rights to it.
CREATE ROLE OPERATOR;
COMMIT;
