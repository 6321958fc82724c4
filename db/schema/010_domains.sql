-- Column types shared by the tables.

-- Record identifier: a GUID written as 32 upper-case hex digits.
CREATE DOMAIN D_ID AS CHAR(32);

-- In-force flag. SMALLINT rather than BOOLEAN: lists filter "IS_ACTIVE = 1"
-- and several statements pass 1/0. NOT NULL is checked after the BEFORE
-- triggers, which turn a null into 1 on insert.
CREATE DOMAIN D_FLAG AS SMALLINT DEFAULT 1 NOT NULL CHECK (VALUE IN (0, 1));

-- Money: exact ten-thousandths, never floating point.
CREATE DOMAIN D_AMOUNT AS NUMERIC(18, 4);

-- Share of a revenue in percent; a negative or over-100 share is refused here
-- whatever the client computed.
CREATE DOMAIN D_PERCENT AS NUMERIC(9, 4) CHECK (VALUE IS NULL OR VALUE BETWEEN 0 AND 100);

-- Codes of the classifier books (a  ¡  is 20 characters).
CREATE DOMAIN D_CODE AS VARCHAR(20);

-- Œ “ÃŒ and Œ ¿“Œ codes, kept as "NN NNN NNN"; room for 11 digits with blanks.
CREATE DOMAIN D_OKTMO AS VARCHAR(14);

-- Names in the books;  ¡  names run to several hundred characters.
CREATE DOMAIN D_NAME AS VARCHAR(2000);

-- Short free texts (people, phones, e-mail addresses).
CREATE DOMAIN D_TEXT AS VARCHAR(255);

-- Counters summed over many files.
CREATE DOMAIN D_COUNT AS INTEGER DEFAULT 0;

COMMIT;
